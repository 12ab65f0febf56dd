// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/server_school.h"

namespace kotopen::kiroku {

SchoolContext ServerSchoolContext(district::ServerStore& store, std::int64_t nowUtc, const query::Cancel& cancel) {
    district::ServerStore::ClassLists lists = store.ReadClassLists(cancel);
    SchoolContext c;
    c.onServer = true;
    if (lists.failed) {
        c.notes.push_back("サーバーから名簿を読めません");
        return c;
    }
    if (!lists.held) {
        c.notes.push_back("このサーバーは名簿をもっていません (--init-server で新しくして、--upload で名簿を送ってください)");
        return c;
    }
    if (lists.bySchool.size() > 1) {
        c.notes.push_back("学校をえらぶと、その学校のクラスごとの目標が出ます");
        return c;
    }
    if (lists.bySchool.empty()) {
        c.notes.push_back("この学校の名簿はまだサーバーにありません (--upload で送られます)");
        return c;
    }
    c = SchoolContextOfLists(std::move(lists.bySchool.begin()->second), nowUtc);
    c.notes.push_back("学校の kotopen.conf はサーバーにないので、目標と級は決まりのものです");
    return c;
}

}  // namespace kotopen::kiroku
