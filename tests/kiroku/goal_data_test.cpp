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
    int pupilNumber = 0;  // the pupil chosen on a shared login (5年2組)
};

class GoalDataTest : public ::testing::Test {
protected:
    void Write(const std::vector<Lesson>& lessons) {
        m_folder = test::MakeTempFolder("kotopen-goal-data");
        mkdir((m_folder + "/history").c_str(), 0755);
        std::vector<school::Pupil> pupils = {
            {5, "2", 1, "鈴木 一郎", "すずき いちろう", "p5201"},
            {5, "2", 2, "田中 次郎", "たなか じろう", "p5202"},
            {5, "2", 3, "伊藤 三奈", "いとう みな", "class52"},
            {5, "2", 4, "加藤 四郎", "かとう しろう", "class52"},
            {6, "1", 1, "山本 一花", "やまもと いちか", "p6101"},
        };
        std::ofstream(m_folder + "/names.csv") << school::ClassListText(pupils);
        std::ofstream(m_folder + "/kotopen.conf") << "[class 5 2組]\ngoal = 30\n";
        for (const Lesson& l : lessons) {
            LessonRow r;
            r.endedUtc = (kToday - l.daysAgo) * 86400 + 3 * 3600;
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
                r.pupilGrade = 5;
                r.pupilClass = "2組";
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
        q.today = kToday;
        q.idleDays = idleDays;
        return AskGoals(store, ReadSchoolContext(SchoolFolderOf(m_folder + "/history"), 1'797'000'000), q, never);
    }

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
