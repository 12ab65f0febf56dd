// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/server_school.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

#include "catalogue/lesson_catalogue.h"
#include "goals/grade_goal.h"
#include "goals/terms.h"
#include "school/class_list.h"
#include "school/text_values.h"

namespace kotopen::kiroku {

// Turns the answers of a district's server into what a goals view needs: a school's class lists as
// a context, and a comparison of schools or classes. CompareOnServer asks the store for the
// pupils, groups them and counts every group into one row; TextOf then makes table texts from
// those rows without asking the store again. A failed read is passed on as Japanese text, in the
// context's notes or in Comparison::failed.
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
    // Past this return and the next one exactly one school is left, which begin() below relies on.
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

// Groups by school when the pupils found belong to more than one, otherwise by grade and class. A
// missing level test or a failed read returns with failed set and no rows; an empty answer is no
// failure and gives no rows either.
Comparison CompareOnServer(district::ServerStore& store, const GoalQuestion& question, std::int64_t nowUtc,
                           const query::Cancel& cancel) {
    Comparison out;
    const school::Settings settings = SchoolContext().SettingsFor();
    std::string why;
    const goals::DaySpan term = goals::TermsOf(settings, &why).SpanOf(question.today);
    // Both ends count: with today as day 100 and idleDays 14 the span is 87 to 100. Zero or less
    // is taken as 1, today alone.
    const goals::DaySpan idle{question.today - std::max(1, question.idleDays) + 1, question.today};
    const Lesson* test = LessonNamed(settings.Text("level-test"));
    if (test == nullptr) {
        out.failed = "級のテストのレッスンがありません";
        return out;
    }
    const auto listed = store.ListedPupils(school::SchoolYearOf(static_cast<std::time_t>(nowUtc)), test->number,
                                           test->kind == LessonKind::Timed, term.first, term.last, idle.first,
                                           idle.last, cancel);
    if (!listed) {
        out.failed = "サーバーから目標のくらべを読めません";
        return out;
    }
    std::map<std::string, std::string> names;
    for (const district::ServerStore::School& s : store.Schools()) names[s.code] = s.name.empty() ? s.code : s.name;
    std::set<std::string> schools;
    for (const auto& p : *listed) schools.insert(p.school);
    out.bySchool = schools.size() > 1;
    // The rows in the schools' order, or the classes' as the class picker has them.
    std::vector<std::string> order;
    // Holds pointers into listed, which must stay alive and unchanged until the rows are counted.
    std::map<std::string, std::vector<const district::ServerStore::ListedPupil*>> groups;
    if (out.bySchool) {
        for (const district::ServerStore::School& s : store.Schools())
            if (schools.count(s.code)) order.push_back(s.code);
        for (const auto& p : *listed) groups[p.school].push_back(&p);
    } else {
        std::vector<school::Pupil> classes;
        for (const auto& p : *listed) {
            school::Pupil c;
            c.grade = p.grade;
            c.classText = p.classText;
            classes.push_back(c);
            // Must be built the same way as the keys in order below, or the group is not found:
            // grade, a tab, then the class key.
            groups[std::to_string(p.grade) + "\t" + school::ClassKey(p.classText)].push_back(&p);
        }
        for (const ClassChoice& c : ClassesOf(classes)) {
            order.push_back(std::to_string(c.grade) + "\t" + c.classKey);
            names[order.back()] = ClassLabel(c);
        }
    }
    for (const std::string& key : order) {
        ComparisonRow row;
        row.label = names[key];
        row.atLevel.assign(out.ladder.Levels().size(), 0);
        std::int64_t sum = 0;
        for (const auto* p : groups[key]) {
            ++row.pupils;
            if (!p->practised) ++row.idle;
            // Without a test a pupil still counts in pupils and idle, but not towards the mean,
            // the goal or the levels.
            if (!p->bestTenths) continue;
            ++row.tested;
            sum += *p->bestTenths;
            const std::optional<int> goal = goals::GoalFor(settings, p->grade);
            // Bests are in tenths, goals in whole units: a goal of 40 needs 400, and 399 misses
            // it.
            if (goal && *p->bestTenths >= *goal * 10) ++row.atGoal;
            if (const int level = out.ladder.Reached(*p->bestTenths); level >= 0) ++row.atLevel[static_cast<size_t>(level)];
        }
        // Rounds to the nearest tenth, halves up: bests of 401 and 402 make 803, and (803 + 1) / 2
        // is 402. With nobody tested the mean stays empty.
        if (row.tested > 0) row.meanTenths = static_cast<int>((sum + row.tested / 2) / row.tested);
        out.rows.push_back(std::move(row));
    }
    return out;
}

ComparisonText TextOf(const Comparison& c, int idleDays) {
    ComparisonText t;
    if (!c.failed.empty()) {
        t.headers = {"学校とクラスのくらべ"};
        t.rows = {{c.failed}};
        return t;
    }
    t.headers = {c.bySchool ? "学校" : "クラス", "人数", "今学期テストした人", "目標に届いた人", "平均 (文字/分)",
                 "級 (今学期のベスト)", "さいごの " + std::to_string(idleDays) + " 日に練習していない人"};
    // 2 of 3 gives (200 + 1) / 3 = 67%. The percentage is left out when there is nobody to divide
    // by.
    auto share = [](int n, int of) {
        return std::to_string(n) + " 人" + (of > 0 ? " (" + std::to_string((n * 100 + of / 2) / of) + "%)" : "");
    };
    for (const ComparisonRow& r : c.rows) {
        std::string levels;
        for (size_t i = c.ladder.Levels().size(); i-- > 0;)
            if (r.atLevel[i] > 0) levels += (levels.empty() ? "" : "・") + c.ladder.Levels()[i].name + " " + std::to_string(r.atLevel[i]);
        const std::string mean =
            r.meanTenths ? std::to_string(*r.meanTenths / 10) + "." + std::to_string(*r.meanTenths % 10) : "—";
        t.rows.push_back({r.label, std::to_string(r.pupils) + " 人", share(r.tested, r.pupils), share(r.atGoal, r.tested),
                          mean, levels.empty() ? "—" : levels, share(r.idle, r.pupils)});
    }
    return t;
}

}  // namespace kotopen::kiroku
