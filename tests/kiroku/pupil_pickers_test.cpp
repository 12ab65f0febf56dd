// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window on a school folder: the grade, class and pupil pickers offer what
// the class list of each lesson's year places, each choice narrows the next picker and
// every tab's lessons, the table names each lesson's pupil, and the best five of a class
// come from the history of every machine by the records' own rule.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <ctime>
#include <fstream>
#include <functional>

#include "history/history_writer.h"
#include "kiroku/best_five_tab.h"
#include "kiroku/class_best_five.h"
#include "kiroku/goals_tab.h"
#include "kiroku/kiroku_window.h"
#include "kiroku/lessons_model.h"
#include "school/class_list.h"
#include "tests/kiroku/kiroku_app.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using kiroku::KirokuWindow;

QString U(const char* s) { return QString::fromUtf8(s); }

// 6 May 2026, 01:53 in Japan, in the school year whose class list School() writes.
constexpr std::int64_t kMay2026 = 1'778'000'000;

// 4年1組 7番 taro (5 lessons), 4年2組 3番 hanako (3), 3年1組 2番 jiro (2), and a guest
// in no list (4).
std::string School() {
    const std::string school = MakeTempFolder("kotopen-school");
    mkdir((school + "/history").c_str(), 0755);
    // The stream is a temporary, closed at the end of the statement, so the list is on disk before
    // a window opens the folder.
    std::ofstream(school + "/" + school::RosterFileName(2026))
        << school::ClassListText({{4, "1", 7, "山田 太郎", "やまだ たろう", "taro"},
                                  {4, "2", 3, "鈴木 花子", "すずき はなこ", "hanako"},
                                  {3, "1", 2, "佐藤 次郎", "さとう じろう", "jiro"}});
    struct Who {
        const char* login;
        const char* host;
        int lessons;
    };
    // Counts on across the four pupils, so each lesson has its own end time and result: taro 10 to
    // 14, hanako 15 to 17, jiro 18 and 19, the guest 20 to 23. The guest's last lesson is
    // therefore the latest of all, and taro's first the earliest.
    int n = 0;
    for (const Who& w : {Who{"taro", "pc-01", 5}, Who{"hanako", "pc-02", 3}, Who{"jiro", "pc-01", 2},
                         Who{"guest", "pc-03", 4}}) {
        HistoryWriter writer(school + "/history/" + w.login + "@" + w.host + ".sqlite3");
        for (int i = 0; i < w.lessons; ++i, ++n) {
            LessonRow r;
            r.endedUtc = kMay2026 + n * 600;
            r.utcOffsetMinutes = 540;
            r.host = w.host;
            r.mode = 2;
            r.problemSet = 2;
            r.lesson = 10;  // れんしゅう 2 の ひらがな: more points are better
            r.result = 10 + n;
            r.unit = "点";
            r.login = w.login;
            // Only the guest's lessons carry a full name, as no class list can supply it; the
            // pickers and the table show the guest by it. The others are named from the list
            // through their login.
            r.fullName = std::string(w.login) == "guest" ? "見学 さん" : "";
            writer.Write(r, {});
        }
    }
    return school;
}

// Finds a picker through the label it is the buddy of, by the label's whole text with its &
// shortcut. Returns null when no label has that text or its buddy is not a combo box, so callers
// check before use.
QComboBox* Picker(KirokuWindow& w, const char* label) {
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text() == U(label)) return qobject_cast<QComboBox*>(l->buddy());
    return nullptr;
}

std::vector<QString> Choices(QComboBox* c) {
    std::vector<QString> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i));
    return out;
}

// The number of lessons the window shows, as text such as "14 回", from the first label ending that
// way. Empty while there is none, which the waiting callers simply take as not yet.
QString CountText(KirokuWindow& w) {
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text().endsWith(U(" 回"))) return l->text();
    return {};
}

// Runs the event loop while it waits, which lets results from background work reach the window;
// false after 20 seconds.
bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20'000); }

// The steps run on one window, each starting from the choices the one before it left, so their
// order is part of the test.
TEST(PupilPickers, EachChoiceNarrowsTheNextPickerAndTheLessonsOfEveryTab) {
    KirokuApp();
    KirokuWindow window(School());
    bool loaded = false;
    // Connected before the window is shown and before the first wait, so a signal sent from then
    // on is not missed.
    QObject::connect(&window, &KirokuWindow::Loaded, [&] { loaded = true; });
    window.show();
    ASSERT_TRUE(WaitFor([&] { return loaded && CountText(window) == U("14 回"); })) << CountText(window).toStdString();
    QComboBox* grade = Picker(window, "学年(&G):");
    QComboBox* klass = Picker(window, "組(&K):");
    QComboBox* pupil = Picker(window, "児童生徒(&P):");
    ASSERT_TRUE(grade && klass && pupil);
    EXPECT_EQ(Choices(grade), (std::vector<QString>{U("すべて"), U("3年"), U("4年"), U("名簿にない")}));
    EXPECT_FALSE(klass->isEnabled());  // a class is chosen within a grade
    // The fifth entry is すべて.
    EXPECT_EQ(pupil->count(), 5);      // everyone: three in the list and the guest

    struct Step {
        QComboBox* picker;
        const char* choice;
        const char* count;
        std::vector<const char*> pupils;  // the pupil picker's choices after it
    };
    // 4年 has taro's 5 lessons and hanako's 3, and 1組 leaves taro's 5. The fourth step changes the
    // grade while a class and a pupil of 4年 are still chosen: the guest's 4 lessons appear only if
    // both choices are dropped. The last step must bring back all 14.
    const Step steps[] = {
        {grade, "4年", "8 回", {"すべて", "4年 1組 7番 山田 太郎", "4年 2組 3番 鈴木 花子"}},
        {klass, "1組", "5 回", {"すべて", "4年 1組 7番 山田 太郎"}},
        {pupil, "4年 1組 7番 山田 太郎", "5 回", {"すべて", "4年 1組 7番 山田 太郎"}},
        {grade, "名簿にない", "4 回", {"すべて", "見学 さん"}},
        {grade, "すべて", "14 回", {"すべて", "3年 1組 2番 佐藤 次郎", "4年 1組 7番 山田 太郎", "4年 2組 3番 鈴木 花子", "見学 さん"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.choice);
        const int at = s.picker->findText(U(s.choice));
        // The pickers' entries change from step to step, so the position is looked up anew each
        // time; setting an index of -1 would clear the picker rather than fail.
        ASSERT_GE(at, 0);
        s.picker->setCurrentIndex(at);
        ASSERT_TRUE(WaitFor([&] { return CountText(window) == U(s.count); })) << CountText(window).toStdString();
        std::vector<QString> expected;
        for (const char* p : s.pupils) expected.push_back(U(p));
        EXPECT_EQ(Choices(pupil), expected);
    }
    // The table names each lesson's pupil; the latest lesson is the guest's.
    auto* model = window.findChild<kiroku::LessonsModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->data(model->index(0, kiroku::LessonsModel::kPupil), Qt::DisplayRole).toString(), U("見学 さん"));
    // Row 13 is the last of the 14, the earliest lesson, which is taro's first.
    EXPECT_EQ(model->data(model->index(13, kiroku::LessonsModel::kPupil), Qt::DisplayRole).toString(),
              U("4年 1組 7番 山田 太郎"));

    // The best five of 4年 across machines: the three best of its eight lessons' results.
    grade->setCurrentIndex(grade->findText(U("4年")));
    ASSERT_TRUE(WaitFor([&] { return CountText(window) == U("8 回"); }));
    auto* best = window.findChild<kiroku::BestFiveTab*>();
    ASSERT_NE(best, nullptr);
    // Connected before the tab is made current, so a signal sent during the switch is caught too.
    bool shown = false;
    QObject::connect(best, &kiroku::BestFiveTab::HistoryShown, [&] { shown = true; });
    window.Tabs()->setCurrentWidget(best);
    auto* lessons = best->findChild<QListWidget*>();
    ASSERT_NE(lessons, nullptr);
    // The lesson is chosen by its title, so the test does not depend on where it stands in the
    // list. It is the one School() writes results for.
    for (int row = 0; row < lessons->count(); ++row)
        if (lessons->item(row)->text() == U("やさしい もんだい / れんしゅう 2 / ひらがな")) lessons->setCurrentRow(row);
    // The flag stays true once a signal has come, even one for a lesson chosen earlier, so the
    // wait also asks for the five rows.
    ASSERT_TRUE(WaitFor([&] { return shown && best->HistoryTable()->rowCount() == 5; }));
    // taro's five (results 10 to 14) and hanako's three (15 to 17): the best are hanako's.
    EXPECT_EQ(best->HistoryTable()->item(0, 2)->text(), U("17点"));
    EXPECT_EQ(best->HistoryTable()->item(0, 1)->text(), U("4年 2組 3番 鈴木 花子"));
    // The five are 17, 16, 15, 14 and 13: after hanako's three, the list goes on with results from
    // taro's file, written on another machine.
    EXPECT_EQ(best->HistoryTable()->item(4, 2)->text(), U("13点"));
}

// A lesson with just the two values the order depends on: the result, and the end time between
// equal results.
LessonRow Result(int result, std::int64_t ended) {
    LessonRow r;
    r.result = result;
    r.endedUtc = ended;
    return r;
}

// Checks the rule alone, without a window or files. The candidates are given out of order, so the
// order they come in cannot pass for the right one.
TEST(ClassBestFive, MorePointsOrFewerSecondsWinAndOfEqualResultsTheEarlierStandsFirst) {
    const int points = 10, timed = 4;  // れんしゅう2 ひらがな, れんしゅう1 あいうえお
    struct Case {
        int lesson;
        std::vector<LessonRow> candidates;
        std::vector<std::pair<int, std::int64_t>> best;  // result, end
    };
    // In the last case six candidates compete for five places and the slowest, 9 seconds, drops
    // out. The two results of 8 stand by their end times, 0 before 2, though the earlier one comes
    // last among the candidates.
    const Case cases[] = {
        {points, {Result(10, 1), Result(30, 2), Result(20, 3)}, {{30, 2}, {20, 3}, {10, 1}}},
        {timed, {Result(40, 1), Result(30, 2), Result(50, 3)}, {{30, 2}, {40, 1}, {50, 3}}},
        {points, {Result(20, 5), Result(20, 1), Result(20, 3)}, {{20, 1}, {20, 3}, {20, 5}}},
        {timed,
         {Result(9, 1), Result(8, 2), Result(7, 3), Result(6, 4), Result(5, 5), Result(8, 0)},
         {{5, 5}, {6, 4}, {7, 3}, {8, 0}, {8, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::int64_t>> got;
        for (const LessonRow& r : kiroku::BestFiveOf(c.candidates, c.lesson)) got.push_back({r.result, r.endedUtc});
        EXPECT_EQ(got, c.best) << c.lesson;
    }
    // The same rule as a sort direction: descending where more points win, ascending where fewer
    // seconds do.
    EXPECT_TRUE(kiroku::BestFirst(points).descending);
    EXPECT_FALSE(kiroku::BestFirst(timed).descending);
}

// The goals tab finds the school folder the window opened, whether the teacher opened it
// or its history/, with this year's class list alone or with names.csv beside it.
TEST(PupilPickers, GoalsTabShowsTheClassesOfTheSchoolFolderOpened) {
    KirokuApp();
    struct Case {
        const char* what;
        bool openHistory;  // history/ opened rather than the school folder
        bool namesFile;    // names.csv written beside the year's class list
    };
    const Case cases[] = {
        {"the school folder, its class list alone", false, false},
        {"the school folder, names.csv too", false, true},
        {"its history/, names.csv too", true, true},
    };
    // The class list is filed under the school year of the real clock's today, since the test sets
    // no day for the goals tab.
    const std::time_t now = std::time(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string school = MakeTempFolder("kotopen-school");
        mkdir((school + "/history").c_str(), 0755);
        const std::string list = school::ClassListText({{4, "1", 7, "山田 太郎", "やまだ たろう", "taro"},
                                                        {4, "2", 3, "鈴木 花子", "すずき はなこ", "hanako"}});
        std::ofstream(school + "/" + school::RosterFileName(school::SchoolYearOf(now))) << list;
        if (c.namesFile) std::ofstream(school + "/names.csv") << list;
        // Declared before the window and in the same scope, so this writer is still alive while
        // the window opens and reads the folder.
        HistoryWriter writer(school + "/history/taro@pc-01.sqlite3");
        LessonRow r;
        r.endedUtc = now - 86'400;
        r.utcOffsetMinutes = 540;
        r.host = "pc-01";
        r.mode = 2;
        r.problemSet = 2;
        r.lesson = 10;
        r.result = 40;
        r.unit = "点";
        r.login = "taro";
        writer.Write(r, {});

        // With history/ opened, the class lists lie one level above the folder the window was
        // given.
        KirokuWindow window(c.openHistory ? school + "/history" : school);
        bool loaded = false;
        QObject::connect(&window, &KirokuWindow::Loaded, [&] { loaded = true; });
        window.show();
        ASSERT_TRUE(WaitFor([&] { return loaded; }));
        auto* goals = window.findChild<kiroku::GoalsTab*>();
        ASSERT_NE(goals, nullptr);
        bool shown = false;
        QObject::connect(goals, &kiroku::GoalsTab::Shown, [&] { shown = true; });
        window.Tabs()->setCurrentWidget(goals);
        ASSERT_TRUE(WaitFor([&] { return shown; }));
        // 4年2組 is expected though hanako has no lesson: the classes come from the class list, not
        // from the history. With names.csv holding the same pupils, each class still appears once.
        EXPECT_EQ(Choices(goals->Classes()), (std::vector<QString>{U("4年1組"), U("4年2組")}));
    }
}

// Two school years' lists, each with its own 5年2組 1番: the pickers name each year's
// apart while the period spans both, and follow the period once it is one year.
TEST(PupilPickers, FollowThePeriodsSchoolYearAndNameTheYearWhenItSpansSeveral) {
    KirokuApp();
    const std::string school = MakeTempFolder("kotopen-school-years");
    mkdir((school + "/history").c_str(), 0755);
    std::ofstream(school + "/" + school::RosterFileName(2025))
        << school::ClassListText({{5, "2", 1, "山田 一郎", "やまだ いちろう", "s25"}});
    std::ofstream(school + "/" + school::RosterFileName(2026))
        << school::ClassListText({{5, "2", 1, "鈴木 二郎", "すずき じろう", "s26"}});
    struct Who {
        const char* login;
        std::int64_t from;
        int lessons;
    };
    // Each login has lessons in one school year only and stands on that year's list only. With 3
    // lessons in 2025 and 2 in 2026, the count alone tells which year is shown: 3, 2, or 5 for
    // both.
    for (const Who& w : {Who{"s25", 1'760'000'000, 3}, Who{"s26", kMay2026, 2}}) {  // 2025/10, 2026/5
        HistoryWriter writer(school + "/history/" + w.login + "@pc-01.sqlite3");
        for (int i = 0; i < w.lessons; ++i) {
            LessonRow r;
            r.endedUtc = w.from + i * 600;
            r.utcOffsetMinutes = 540;
            r.host = "pc-01";
            r.mode = 2;
            r.problemSet = 2;
            r.lesson = 10;
            r.result = 20;
            r.unit = "点";
            r.login = w.login;
            writer.Write(r, {});
        }
    }
    KirokuWindow window(school);
    bool loaded = false;
    QObject::connect(&window, &KirokuWindow::Loaded, [&] { loaded = true; });
    window.show();
    ASSERT_TRUE(WaitFor([&] { return loaded && CountText(window) == U("5 回"); })) << CountText(window).toStdString();
    QComboBox* grade = Picker(window, "学年(&G):");
    QComboBox* pupil = Picker(window, "児童生徒(&P):");
    ASSERT_TRUE(grade && pupil);
    QDateEdit* from = nullptr;  // the period's start: the first lesson's day
    // The date fields are told apart by their value. 1'760'000'000 is 17:53 on 9 October 2025 in
    // Japan, so the field showing that day is the period's start.
    for (QDateEdit* d : window.findChildren<QDateEdit*>())
        if (d->date() == QDate(2025, 10, 9)) from = d;
    ASSERT_NE(from, nullptr);

    auto texts = [](const std::vector<const char*>& items) {
        std::vector<QString> out;
        for (const char* i : items) out.push_back(U(i));
        return out;
    };
    struct Step {
        const char* what;
        // What the teacher does in this step, run on the state the steps before it left; the first
        // does nothing and checks the window as it opened.
        std::function<void()> act;
        const char* count;
        std::vector<const char*> grades, pupils;
    };
    // Choosing 2025年度 5年 leaves pupils of a single year, so their names lose the year, while the
    // grade picker still spans both and keeps it. Starting the period on 1 April 2026 then removes
    // the chosen grade itself, and the count of 2 shows that the choice went with it. Widening the
    // period again gives all 5 lessons, so the dropped choice does not come back.
    const Step steps[] = {
        {"both years",
         [] {},
         "5 回",
         {"すべて", "2026年度 5年", "2025年度 5年"},
         {"すべて", "2026年度 5年 2組 1番 鈴木 二郎", "2025年度 5年 2組 1番 山田 一郎"}},
        {"last year's 5年",
         [&] { grade->setCurrentIndex(grade->findText(U("2025年度 5年"))); },
         "3 回",
         {"すべて", "2026年度 5年", "2025年度 5年"},
         {"すべて", "5年 2組 1番 山田 一郎"}},
        {"this year only",
         [&] { from->setDate(QDate(2026, 4, 1)); },
         "2 回",
         {"すべて", "5年"},
         {"すべて", "5年 2組 1番 鈴木 二郎"}},
        {"both years again",
         [&] { from->setDate(QDate(2025, 4, 1)); },
         "5 回",
         {"すべて", "2026年度 5年", "2025年度 5年"},
         {"すべて", "2026年度 5年 2組 1番 鈴木 二郎", "2025年度 5年 2組 1番 山田 一郎"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The count is waited for first, and the pickers are compared once the window shows the
        // new lessons.
        ASSERT_TRUE(WaitFor([&] { return CountText(window) == U(s.count); })) << CountText(window).toStdString();
        // Whole lists are compared, so the order counts as well: すべて first, then the newer school
        // year before the older.
        EXPECT_EQ(Choices(grade), texts(s.grades));
        EXPECT_EQ(Choices(pupil), texts(s.pupils));
    }
}

}  // namespace
}  // namespace kotopen::test
