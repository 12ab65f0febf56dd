// SPDX-License-Identifier: GPL-3.0-or-later
// The 目標 tab's data on a district's server: a school's class lists sent with its lessons
// give a school's teacher the boards their folder gives, and the board the same boards
// with each pupil a number; the board reads no name, reading or login of a list.

#include <algorithm>

#include "district/server_store.h"
#include "kiroku/goal_data.h"
#include "kiroku/server_school.h"
#include "query/folder_store.h"
#include "school/class_list.h"
#include "tests/district/district_server.h"
#include "tests/support/generated_school_folder.h"

namespace kotopen::test {
namespace {

// Builds a school folder with class lists of several years, uploads it, and asks the same goal
// questions of the folder and of the server as different roles. GenerateSchool makes the folder,
// and BoardsText turns an answer into text so that two answers compare as one string. Each test
// uploads first, opens its stores, reads a school context from a store and only then asks for
// goals with both. A second school is uploaded beside the first where rows might leak between
// schools.
const query::Cancel kNever(false);
// GenerateSchool leaves this field of its plan at the default, so this is the end of its last
// lesson too and serves as "now" for the contexts and questions.
const std::int64_t kLastEnd = SchoolFolderPlan().lastEndUtc;

// A dash for no value, so that a missing goal or mean never reads the same as a zero.
std::string Optional(const std::optional<int>& v) { return v ? std::to_string(*v) : "-"; }

// Everything a class board shows, as text; with `names`, each pupil's name and login too.
std::string BoardsText(const kiroku::GoalAnswer& answer, bool names) {
    std::string out;
    for (const kiroku::ClassGoals& g : answer.classes) {
        // A class gives one line: with a goal of 80, ten tested, four at the goal and a mean of
        // 655 tenths it reads "goal 80 this 10/4/655". Last term has no count of pupils at the
        // goal, only tested and mean.
        out += kiroku::ClassLabel(g.klass) + " goal " + Optional(g.board.goal) + " this " +
               std::to_string(g.board.thisTerm.tested) + "/" + std::to_string(g.board.thisTerm.atGoal) + "/" +
               Optional(g.board.thisTerm.meanTenths) + " last " + std::to_string(g.board.lastTerm.tested) + "/" +
               Optional(g.board.lastTerm.meanTenths) + " tests " + std::to_string(g.tests.size()) + "\n";
        for (const goals::BoardRow& r : g.board.rows) {
            // The row holds an index into the class's pupils, not the pupil's number in class, so
            // it only fits the pupils of the same answer.
            const school::Pupil& p = g.pupils[r.pupil];
            out += "  " + std::to_string(p.number) + (names ? " " + p.name + " " + p.login : "") + " " +
                   Optional(r.bestThisTerm) + " " + Optional(r.bestLastTerm) + " " + Optional(r.latest) +
                   (r.below ? " below" : "") + (r.idle ? " idle" : "") + "\n";
        }
    }
    return out;
}

// Two grades of 12 pupils make 24 pupils. The folder ends up with three lists of them: names.csv,
// this school year's and last year's.
std::string GenerateSchool() {
    const std::string folder = MakeTempFolder("kotopen-goals-school");
    SchoolFolderPlan plan;
    plan.grades = {5, 6};
    plan.pupilsPerClass = 12;
    plan.lessons = 3000;
    EXPECT_TRUE(GenerateSchoolFolder(folder, plan));
    // The server has no kotopen.conf: the folder's goals are the defaults too.
    std::remove((folder + "/kotopen.conf").c_str());
    // Last year's list, a grade lower, with one pupil who has left since.
    std::vector<school::Pupil> last = PlannedPupils(plan);
    // Grades 5 and 6 become 4 and 5, where the same pupils were a year before.
    for (school::Pupil& p : last) --p.grade;
    last.back().login = "p_left";
    // The stream is a temporary, closed at the end of the statement, so the list is wholly on disk
    // before an upload reads it.
    std::ofstream(folder + "/" + school::RosterFileName(SchoolYearOf(kLastEnd) - 1)) << school::ClassListText(last);
    return folder;
}

TEST_F(DistrictServer, GoalsOnTheServerAreTheGoalsOfTheSchoolsFolder) {
    const std::string folder = GenerateSchool();
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    // This school has names.csv alone, with the pupils of the default plan. It is there so that a
    // row let through from another school would change the counts below.
    const std::string other = MakeSchoolFolder(1, 500, 9);
    std::ofstream(other + "/names.csv") << school::ClassListText(PlannedPupils(SchoolFolderPlan()));
    ASSERT_EQ(Upload("b_upload", other).status, 0);
    std::string why;
    query::FolderStore files(HistoryFilesIn(folder + "/history", &why));
    files.Open({}, kNever);
    district::ServerStore teacher(Service("a_teacher"));
    teacher.Open({}, kNever);

    const kiroku::SchoolContext fromFolder = kiroku::ReadSchoolContext(folder, kLastEnd);
    const kiroku::SchoolContext fromServer = kiroku::ServerSchoolContext(teacher, kLastEnd, kNever);
    ASSERT_EQ(fromServer.pupils.size(), 24u);
    // With both ends given, std::equal is also false for lists of different length, and the pupils
    // must come in the same order.
    auto same = [](const std::vector<school::Pupil>& a, const std::vector<school::Pupil>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const school::Pupil& x, const school::Pupil& y) {
            return std::tie(x.grade, x.classText, x.number, x.name, x.reading, x.login) ==
                   std::tie(y.grade, y.classText, y.number, y.name, y.reading, y.login);
        });
    };
    EXPECT_TRUE(same(fromServer.pupils, fromFolder.pupils));
    ASSERT_EQ(fromServer.rosters.byYear.size(), fromFolder.rosters.byYear.size());
    // The sizes are equal already, so finding each of the folder's years on the server proves the
    // same set of years; at() throws for a year that is absent.
    for (const auto& [year, pupils] : fromFolder.rosters.byYear) EXPECT_TRUE(same(fromServer.rosters.byYear.at(year), pupils)) << year;

    kiroku::GoalQuestion question;
    question.today = kiroku::JapanDayOf(kLastEnd);
    const kiroku::GoalAnswer folderGoals = kiroku::AskGoals(files, fromFolder, question, kNever);
    const kiroku::GoalAnswer serverGoals = kiroku::AskGoals(teacher, fromServer, question, kNever);
    ASSERT_EQ(folderGoals.classes.size(), 2u);
    const std::string boards = BoardsText(folderGoals, true);
    // Two boards without any marks would also be equal, so the data must hold at least one pupil
    // below the goal and one idle.
    EXPECT_NE(boards.find(" below"), std::string::npos);
    EXPECT_NE(boards.find(" idle"), std::string::npos);
    EXPECT_EQ(BoardsText(serverGoals, true), boards);

    // The board: the school's boards with its pupils as numbers, and no name of the list.
    district::ServerStore board(Service("board"));
    board.Open({}, kNever);
    // The board sees several schools, so one has to be chosen before the context has any pupils;
    // the end of this test checks the case of none chosen.
    board.SetSchool("a");
    const kiroku::SchoolContext seen = kiroku::ServerSchoolContext(board, kLastEnd, kNever);
    ASSERT_EQ(seen.pupils.size(), 24u);
    // Gathered from each year the folder gives, not only from the current pupils, as a login may
    // stand in just one year's list.
    std::set<std::string> secrets;
    for (const auto& [year, pupils] : fromFolder.rosters.byYear)
        for (const school::Pupil& p : pupils) secrets.insert({p.name, p.reading, p.login});
    for (const auto& [year, pupils] : seen.rosters.byYear)
        for (const school::Pupil& p : pupils) {
            EXPECT_EQ(p.name.rfind("児童 ", 0), 0u) << p.name;
            EXPECT_TRUE(p.login.empty() || p.login == p.name) << p.login;
            EXPECT_TRUE(p.reading.empty());
            EXPECT_EQ(secrets.count(p.name) + secrets.count(p.login), 0u);
        }
    // Names are left out on both sides because they differ by design; the numbers in class,
    // results and marks must still agree.
    EXPECT_EQ(BoardsText(kiroku::AskGoals(board, seen, question, kNever), false), BoardsText(serverGoals, false));
    // Nor may it ask for them itself; the upload role reads no list, nor a school another's.
    for (const char* column : {"name", "reading", "login"})
        EXPECT_EQ(Ask(Service("board"), std::string("SELECT ") + column + " FROM kotopen.class_lists LIMIT 1"),
                  "error 42501")
            << column;
    // School a has three lists of 24, which is 72 rows, and school b has one of 120: 192 together.
    EXPECT_EQ(Ask(Service("board"), "SELECT count(*) FROM kotopen.class_lists"), "192");
    EXPECT_EQ(Ask(Service("a_upload"), "SELECT count(*) FROM kotopen.class_lists"), "error 42501");
    // Another school's rows are filtered out by the row policy, so the answer is 0 and not an
    // error; error 42501 comes from a missing privilege on a table or column.
    EXPECT_EQ(Ask(Service("b_teacher"), "SELECT count(*) FROM kotopen.class_lists WHERE school = 'a'"), "0");
    // Several schools and none chosen: no school's classes mixed with another's.
    board.SetSchool(std::nullopt);
    EXPECT_TRUE(kiroku::ServerSchoolContext(board, kLastEnd, kNever).pupils.empty());
}

TEST_F(DistrictServer, ClassListThatCannotBeReadLeavesTheServersCopy) {
    const std::string folder = GenerateSchool();
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    const std::string before = Ask(Service("a_teacher"), "SELECT string_agg(name, ',' ORDER BY year, seq) FROM kotopen.class_lists");
    ASSERT_FALSE(before.empty());
    // This year's list damaged: that year kept; names.csv gone: its copy forgotten.
    const int year = SchoolYearOf(kLastEnd);
    std::ofstream(folder + "/" + school::RosterFileName(year), std::ios::trunc) << "\xff\xfe\x00garbage";
    std::remove((folder + "/names.csv").c_str());
    const Ran ran = Upload("a_upload", folder);
    // The unreadable list makes the upload end with status 1 and name the file, yet the rest is
    // still carried out: the rows of names.csv are gone afterwards.
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.errors.find(school::RosterFileName(year)), std::string::npos) << ran.errors;
    // These are the 24 rows of the first upload. A damaged list must not be taken for an empty
    // one, which would wipe the year.
    EXPECT_EQ(Ask(Service("a_teacher"), "SELECT count(*) FROM kotopen.class_lists WHERE year = " + std::to_string(year)),
              "24");
    // Year 0 holds the rows of names.csv, which belongs to no school year.
    EXPECT_EQ(Ask(Service("a_teacher"), "SELECT count(*) FROM kotopen.class_lists WHERE year = 0"), "0");
}

// The teacher's class boards are worked out first and serve as the expected values, for the rows
// by class and then, added up, for the row by school.
TEST_F(DistrictServer, ComparisonSumsUpTheClassBoardsAndNamesNoPupil) {
    const std::string folder = GenerateSchool();
    ASSERT_EQ(Upload("a_upload", folder).status, 0);
    const std::string other = MakeSchoolFolder(1, 500, 9);
    std::ofstream(other + "/names.csv") << school::ClassListText(PlannedPupils(SchoolFolderPlan()));
    ASSERT_EQ(Upload("b_upload", other).status, 0);
    district::ServerStore teacher(Service("a_teacher")), board(Service("board"));
    teacher.Open({}, kNever);
    board.Open({}, kNever);
    kiroku::GoalQuestion question;
    question.today = kiroku::JapanDayOf(kLastEnd);
    const kiroku::GoalAnswer goals =
        kiroku::AskGoals(teacher, kiroku::ServerSchoolContext(teacher, kLastEnd, kNever), question, kNever);
    ASSERT_EQ(goals.classes.size(), 2u);

    // A school's teacher: a row a class, as its board sums it up.
    const kiroku::Comparison classes = kiroku::CompareOnServer(teacher, question, kLastEnd, kNever);
    ASSERT_TRUE(classes.failed.empty()) << classes.failed;
    EXPECT_FALSE(classes.bySchool);
    ASSERT_EQ(classes.rows.size(), 2u);
    kiroku::ComparisonRow school;
    std::int64_t sum = 0;
    for (size_t k = 0; k < 2; ++k) {
        const kiroku::ClassGoals& g = goals.classes[k];
        const kiroku::ComparisonRow& row = classes.rows[k];
        EXPECT_EQ(row.label, kiroku::ClassLabel(g.klass));
        EXPECT_EQ(row.pupils, static_cast<int>(g.pupils.size()));
        EXPECT_EQ(row.tested, g.board.thisTerm.tested);
        EXPECT_GT(row.tested, 0);
        EXPECT_EQ(row.atGoal, g.board.thisTerm.atGoal);
        EXPECT_EQ(row.meanTenths, g.board.thisTerm.meanTenths);
        EXPECT_EQ(row.idle, static_cast<int>(g.board.idle.size()));
        EXPECT_GT(row.idle, 0);
        // A tested pupil may fall in no level, so the levels' sum is bounded by the number tested
        // and not equal to it.
        int levelled = 0;
        for (const int n : row.atLevel) levelled += n;
        EXPECT_LE(levelled, row.tested);
        school.pupils += row.pupils, school.tested += row.tested, school.atGoal += row.atGoal, school.idle += row.idle;
        // Means are weighted by pupils tested: 10 at 600 and 5 at 660 give 9300 / 15 = 620, where
        // a plain average of the classes would give 630.
        sum += std::int64_t{*row.meanTenths} * row.tested;
    }

    // The board, no school chosen: a row a school, and no name or login in any of it.
    const kiroku::Comparison schools = kiroku::CompareOnServer(board, question, kLastEnd, kNever);
    ASSERT_TRUE(schools.bySchool);
    ASSERT_EQ(schools.rows.size(), 2u);
    const kiroku::ComparisonRow& a = schools.rows[0];
    EXPECT_EQ(a.label, "第一小学校");
    EXPECT_EQ(std::tie(a.pupils, a.tested, a.atGoal, a.idle),
              std::tie(school.pupils, school.tested, school.atGoal, school.idle));
    // Each class's mean is already a whole number of tenths, so the mean rebuilt from them may be
    // off by up to a tenth from one taken over all pupils.
    EXPECT_NEAR(*a.meanTenths, static_cast<double>(sum) / school.tested, 1.0);
    // School b sent no list for a year, so its 120 pupils are counted from names.csv.
    EXPECT_EQ(schools.rows[1].pupils, 120);
    std::string shown;
    for (const auto& row : kiroku::TextOf(schools, question.idleDays).rows)
        for (const std::string& cell : row) shown += cell + "\n";
    for (const school::Pupil& p : kiroku::ReadSchoolContext(folder, kLastEnd).pupils) {
        EXPECT_EQ(shown.find(p.name), std::string::npos) << p.name;
        EXPECT_EQ(shown.find(p.login), std::string::npos) << p.login;
    }
    // The board with a school chosen: its classes, as its teacher sees them.
    board.SetSchool("a");
    const kiroku::Comparison chosen = kiroku::CompareOnServer(board, question, kLastEnd, kNever);
    // Both sides are given the same 7 idle days, so the texts can differ only through the rows
    // compared.
    EXPECT_EQ(kiroku::TextOf(chosen, 7).rows, kiroku::TextOf(classes, 7).rows);
}

}  // namespace
}  // namespace kotopen::test
