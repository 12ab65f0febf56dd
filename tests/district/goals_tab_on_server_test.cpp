// SPDX-License-Identifier: GPL-3.0-or-later
// The 目標 tab itself on a district's server (offscreen), as the window sets it up: the
// classes of the school's class lists, their boards, and the classes compared above them;
// no word of a missing school folder.

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>

#include "district/server_store.h"
#include "kiroku/goals_tab.h"
#include "kiroku/server_school.h"
#include "tests/district/district_server.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/generated_school_folder.h"

namespace kotopen::test {
namespace {

// Uploads a generated school folder, opens the server's store as one of its teachers and drives
// the real tab until it says it has been shown. The store, the school reader and the comparer must
// be set before Refresh, and the spy attached before it as well, so that the signal cannot be
// missed. The checks then read the tab's own widgets: the class picker, the board, the comparison
// and the text of its last label.
TEST_F(DistrictServer, GoalsTabShowsTheClassesOfTheListsOnTheServer) {
    KirokuApp();
    const std::string folder = MakeTempFolder("kotopen-goals-tab-server");
    SchoolFolderPlan plan;
    plan.grades = {5, 6};
    plan.pupilsPerClass = 12;
    plan.lessons = 3000;
    ASSERT_TRUE(GenerateSchoolFolder(folder, plan));
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    auto server = std::make_shared<district::ServerStore>(Service("a_teacher"));
    const query::Cancel never(false);
    server->Open({}, never);
    kiroku::Background background;
    kiroku::GoalsTab tab(&background);
    tab.SetStore(server, "");
    // The reader and the comparer each hold a copy of the shared pointer, so the store lives as
    // long as either of them.
    tab.SetSchoolReader([server](std::int64_t now, const query::Cancel& cancel) {
        return kiroku::ServerSchoolContext(*server, now, cancel);
    });
    tab.SetComparer([server, end = plan.lastEndUtc](const kiroku::GoalQuestion& question, const query::Cancel& cancel) {
        kiroku::ComparisonText text = kiroku::TextOf(
            kiroku::CompareOnServer(*server, question, end, cancel), question.idleDays);
        return kiroku::GoalsTab::Compared{std::move(text.headers), std::move(text.rows)};
    });
    // Today is taken from the plan's last lesson, not the clock, so the generated lessons stay
    // recent whatever day the test runs.
    tab.SetToday(kiroku::JapanDayOf(plan.lastEndUtc));
    QSignalSpy shown(&tab, &kiroku::GoalsTab::Shown);
    tab.Refresh();
    ASSERT_TRUE(shown.wait(30000));
    ASSERT_EQ(tab.Classes()->count(), 2);
    // The board shows one class at a time: 12 pupils, not the 24 of both classes.
    EXPECT_EQ(tab.Table()->rowCount(), 12);
    ASSERT_EQ(tab.Comparison()->rowCount(), 2);
    EXPECT_EQ(tab.Comparison()->item(0, 0)->text().toStdString(), tab.Classes()->itemText(0).toStdString());
    const std::string state = tab.findChildren<QLabel*>().back()->text().toStdString();
    EXPECT_EQ(state.find("学校のフォルダが見つかりません"), std::string::npos) << state;
    EXPECT_NE(state.find("kotopen.conf はサーバーにない"), std::string::npos) << state;
}

}  // namespace
}  // namespace kotopen::test
