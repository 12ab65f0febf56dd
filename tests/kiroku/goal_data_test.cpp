// SPDX-License-Identifier: GPL-3.0-or-later
// The 目標 tab's data from a school folder: lessons matched to the pupils of the class
// list by login across machines, or by the pupil chosen on a shared login; who has not
// practised in the span asked; class and term as the settings have them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "goals/calendar.h"
#include "history/history_reader.h"
#include "history/history_writer.h"
#include "kiroku/goal_data.h"
#include "query/folder_store.h"
#include "tests/support/temp_home.h"

namespace kotopen::kiroku {
namespace {

const std::int64_t kToday = goals::DayOf({2026, 12, 18});

struct Lesson {
    const char* file;  // login@host
    const char* login;
    int daysAgo;
    int chars;         // of a level test; 0: another lesson
    int pupilNumber = 0;  // the pupil chosen on a shared login
    int pupilGrade = 5;
    const char* pupilClass = "2組";
};

using ClassLists = std::vector<std::pair<std::string, std::vector<school::Pupil>>>;  // file, pupils

class GoalDataTest : public ::testing::Test {
protected:
    void Write(const std::vector<Lesson>& lessons) {
        const std::vector<school::Pupil> pupils = {
            {5, "2", 1, "鈴木 一郎", "すずき いちろう", "p5201"},
            {5, "2", 2, "田中 次郎", "たなか じろう", "p5202"},
            {5, "2", 3, "伊藤 三奈", "いとう みな", "class52"},
            {5, "2", 4, "加藤 四郎", "かとう しろう", "class52"},
            {6, "1", 1, "山本 一花", "やまもと いちか", "p6101"},
        };
        Write(lessons, {{"names.csv", pupils}}, "[class 5 2組]\ngoal = 30\n");
    }

    void Write(const std::vector<Lesson>& lessons, const ClassLists& lists, const std::string& settings) {
        m_folder = test::MakeTempFolder("kotopen-goal-data");
        mkdir((m_folder + "/history").c_str(), 0755);
        for (const auto& [file, pupils] : lists) std::ofstream(m_folder + "/" + file) << school::ClassListText(pupils);
        std::ofstream(m_folder + "/kotopen.conf") << settings;
        for (const Lesson& l : lessons) {
            LessonRow r;
            r.endedUtc = (m_today - l.daysAgo) * 86400 + 3 * 3600;
            r.utcOffsetMinutes = 540;
            r.host = "pc";
            r.lesson = l.chars > 0 ? 2 : 4;  // the level test, else a timed practice
            r.mode = l.chars > 0 ? 0 : 1;
            r.problemSet = l.chars > 0 ? 2 : 0;
            r.result = l.chars > 0 ? l.chars : 60;
            r.unit = l.chars > 0 ? "点" : "秒";
            r.login = l.login;
            r.rightChars = l.chars > 0 ? l.chars : 20;
            if (l.pupilNumber > 0) {
                r.pupilGrade = l.pupilGrade;
                r.pupilClass = l.pupilClass;
                r.pupilNumber = l.pupilNumber;
                r.pupilName = "児童";
            }
            HistoryWriter writer(m_folder + "/history/" + l.file + ".sqlite3");
            writer.Write(r, {});
            ASSERT_TRUE(writer.Flush(5000));
        }
    }

    GoalAnswer Ask(int idleDays) {
        std::string why;
        query::FolderStore store(HistoryFilesIn(m_folder + "/history", &why));
        const query::Cancel never(false);
        store.Open({}, never);
        GoalQuestion q;
        q.today = m_today;
        q.idleDays = idleDays;
        const std::int64_t noonUtc = m_today * 86400 + 3 * 3600;
        return AskGoals(store, ReadSchoolContext(SchoolFolderOf(m_folder + "/history"), noonUtc), q, never);
    }

    std::int64_t m_today = kToday;
    std::string m_folder;
};

// The row of a pupil (by number) in the class's board.
const goals::BoardRow* RowOf(const ClassGoals& g, int number) {
    for (const goals::BoardRow& r : g.board.rows)
        if (g.pupils[r.pupil].number == number) return &r;
    return nullptr;
}

TEST_F(GoalDataTest, LessonsAreThePupilsOfTheirLoginOnEveryMachineOrOfThePupilChosen) {
    Write({
        {"p5201@pc-01", "p5201", 5, 21},
        {"p5201@pc-02", "p5201", 4, 26},    // the same pupil on another machine: the best of both
        {"class52@pc-03", "class52", 3, 33, 3},  // the shared login's pupil 3
        {"class52@pc-03", "class52", 3, 40},     // the shared login, nobody chosen: nobody's
        {"stranger@pc-04", "stranger", 3, 50},   // not in the list
        {"p6101@pc-05", "p6101", 3, 45},         // another class
    });
    const GoalAnswer answer = Ask(7);
    ASSERT_EQ(answer.classes.size(), 2u);
    const ClassGoals& c52 = answer.classes[0];
    EXPECT_EQ(ClassLabel(c52.klass), "5年2組");
    EXPECT_EQ(c52.board.goal, 30);
    ASSERT_EQ(c52.pupils.size(), 4u);
    EXPECT_EQ(RowOf(c52, 1)->bestThisTerm, 260);
    EXPECT_EQ(RowOf(c52, 1)->latest, 260);
    EXPECT_EQ(RowOf(c52, 2)->bestThisTerm, std::nullopt);
    EXPECT_EQ(RowOf(c52, 3)->bestThisTerm, 330);
    EXPECT_EQ(RowOf(c52, 4)->bestThisTerm, std::nullopt);
    // Below half the goal (15) or untested, first: 2 and 4 untested, then by speed.
    EXPECT_EQ(c52.pupils[c52.board.rows[0].pupil].number, 2);
    EXPECT_EQ(c52.pupils[c52.board.rows[1].pupil].number, 4);
    const ClassGoals& c61 = answer.classes[1];
    EXPECT_EQ(ClassLabel(c61.klass), "6年1組");
    EXPECT_EQ(c61.board.goal, 40);  // the school type's goal for grade 6
    EXPECT_EQ(RowOf(c61, 1)->bestThisTerm, 450);
}

// The class of the classes ClassGoals holds, by its label.
const ClassGoals* ClassNamed(const GoalAnswer& answer, const std::string& label) {
    for (const ClassGoals& g : answer.classes)
        if (ClassLabel(g.klass) == label) return &g;
    return nullptr;
}

// In May the last term is last school year's third, when the classes were others: a
// class's board counts only what was typed in it, while a pupil's own tests follow them
// into their new class for their chart and for whether a level is new.
TEST_F(GoalDataTest, ALessonCountsForTheClassItsOwnSchoolYearsListPlacesItIn) {
    m_today = goals::DayOf({2026, 5, 20});
    const std::int64_t feb10 = m_today - goals::DayOf({2026, 2, 10}), feb12 = m_today - goals::DayOf({2026, 2, 12});
    const std::int64_t mar30 = m_today - goals::DayOf({2026, 3, 30});
    const ClassLists lists = {
        {"roster-2025.csv",
         {
             {4, "1", 1, "鈴木 一郎", "すずき いちろう", "p01"},
             {4, "1", 2, "田中 次郎", "たなか じろう", "p02"},
             {4, "2", 3, "伊藤 三奈", "いとう みな", "class42"},
             {4, "2", 4, "加藤 四郎", "かとう しろう", "class42"},
         }},
        {"roster-2026.csv",
         {
             {5, "1", 1, "田中 次郎", "たなか じろう", "p02"},
             {5, "1", 2, "伊藤 三奈", "いとう みな", "class51"},
             {5, "1", 3, "加藤 四郎", "かとう しろう", "class51"},
             {5, "2", 1, "鈴木 一郎", "すずき いちろう", "p01"},
             {4, "2", 3, "佐藤 三郎", "さとう さぶろう", "class42"},  // last year's seat of 伊藤
             {4, "2", 4, "高橋 四朗", "たかはし しろう", "class42"},
         }},
    };
    Write(
        {
            {"p01@pc-01", "p01", static_cast<int>(feb10), 25},      // 6級 in 4年1組
            {"p01@pc-01", "p01", 5, 27},                            // 6級 again, now in 5年2組
            {"class42@pc-02", "class42", static_cast<int>(feb12), 28, 3, 4, "2組"},  // 伊藤, 4年2組3番 then
            {"p02@pc-03", "p02", static_cast<int>(mar30), 0},       // a lesson days before the new year
            {"p02@pc-03", "p02", 30, 22},
        },
        lists, "");
    const GoalAnswer answer = Ask(60);

    const ClassGoals* c52 = ClassNamed(answer, "5年2組");
    ASSERT_NE(c52, nullptr);
    EXPECT_EQ(RowOf(*c52, 1)->bestThisTerm, 270);
    EXPECT_EQ(RowOf(*c52, 1)->bestLastTerm, std::nullopt);  // typed in 4年1組
    EXPECT_EQ(c52->board.lastTerm.tested, 0);
    ASSERT_EQ(c52->tests.size(), 2u);  // the pupil's chart shows both
    // 6級 was reached in February: not a new level since April.
    EXPECT_TRUE(goals::NewLevels(c52->tests, c52->ladder, {goals::DayOf({2026, 4, 1}), m_today}).empty());

    const ClassGoals* c42 = ClassNamed(answer, "4年2組");
    ASSERT_NE(c42, nullptr);
    EXPECT_EQ(RowOf(*c42, 3)->bestLastTerm, std::nullopt);  // 伊藤's test, not 佐藤's
    EXPECT_TRUE(c42->tests.empty());

    const ClassGoals* c51 = ClassNamed(answer, "5年1組");
    ASSERT_NE(c51, nullptr);
    EXPECT_EQ(RowOf(*c51, 1)->bestThisTerm, 220);
    EXPECT_EQ(RowOf(*c51, 2)->bestLastTerm, std::nullopt);  // 伊藤 was chosen on last year's shared login
    EXPECT_FALSE(RowOf(*c51, 1)->idle);                     // practised, in 4年1組 then 5年1組
}

struct IdleCase {
    int idleDays;
    std::vector<int> idle;  // numbers of 5年2組
};

TEST_F(GoalDataTest, PupilsWithNoLessonInTheLastDaysHaveNotPractised) {
    Write({
        {"p5201@pc-01", "p5201", 2, 0},
        {"p5202@pc-01", "p5202", 10, 0},
        {"class52@pc-03", "class52", 20, 0, 3},
        {"class52@pc-03", "class52", 1, 0},  // the shared login, nobody chosen: not pupil 4's
    });
    for (const IdleCase& c : {IdleCase{7, {2, 3, 4}}, IdleCase{14, {3, 4}}, IdleCase{30, {4}}, IdleCase{1, {1, 2, 3, 4}}}) {
        const GoalAnswer answer = Ask(c.idleDays);
        ASSERT_FALSE(answer.classes.empty());
        const ClassGoals& g = answer.classes[0];
        std::vector<int> idle;
        for (const size_t i : g.board.idle) idle.push_back(g.pupils[i].number);
        EXPECT_EQ(idle, c.idle) << c.idleDays << " days";
    }
}

struct ClassTextCase {
    const char* text;
    std::optional<std::pair<int, std::string>> klass;
};

TEST(ClassChoiceTest, ClassIsAGradeAndAClassAsTeachersWriteThem) {
    const ClassTextCase cases[] = {
        {"5 2", std::pair{5, std::string("2")}},     {"5年2組", std::pair{5, std::string("2")}},
        {"５年２組", std::pair{5, std::string("2")}}, {"3 さくら", std::pair{3, std::string("さくら")}},
        {"5", std::nullopt},                         {"five two", std::nullopt},
        {"", std::nullopt},
    };
    for (const ClassTextCase& c : cases) {
        const std::optional<ClassChoice> got = ParseClassChoice(c.text);
        ASSERT_EQ(got.has_value(), c.klass.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->grade, c.klass->first) << c.text;
            EXPECT_EQ(got->classKey, c.klass->second) << c.text;
        }
    }
}

}  // namespace
}  // namespace kotopen::kiroku
