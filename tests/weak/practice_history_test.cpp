// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's practice-1 history read from the files: the login's files of the school's
// history folder, else this machine's own; the typist's practice-1 rows only.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "history/history_location.h"
#include "history/history_writer.h"
#include "tests/support/temp_home.h"
#include "weak/practice_history.h"

namespace kotopen::test {
namespace {

// Each test writes lessons through the real HistoryWriter, reads them back with
// ReadPracticeHistory and checks the total of expected keys, the recent lessons and the weak keys
// chosen from them. Every group of lessons uses a letter of its own, so a letter in the result
// shows which rows were counted. Practice makes the row, Typed its key counts, Write stores both
// and Keys turns the choice into a string.
LessonRow Practice(std::int64_t ended, const std::string& login, int mode = 1) {
    LessonRow r;
    r.endedUtc = ended;
    r.host = "pc";
    r.mode = mode;
    r.lesson = mode == 1 ? 6 : 10;
    r.result = 10;
    r.unit = "点";
    r.login = login;
    return r;
}

// A tally with `key` expected `expected` times and missed `missed` of them.
LessonTally Typed(char key, int expected, int missed) {
    LessonTally t;
    // The misses come first: for 20 expected and 5 missed, i = 0 to 4 record a wrong Q and i = 5
    // to 19 the right key.
    for (int i = 0; i < expected; ++i) t.KeyChecked(static_cast<unsigned char>(key), i < missed ? 'Q' : key, i >= missed);
    return t;
}

// A failed ASSERT leaves only this helper, so the calling test goes on and fails again at its own
// checks. Flush must succeed before a test reads the file.
void Write(const std::string& path, const std::vector<std::pair<LessonRow, LessonTally>>& lessons) {
    HistoryWriter writer(path);
    for (const auto& [row, tally] : lessons) ASSERT_NE(writer.Write(row, tally), 0) << writer.LastError();
    ASSERT_TRUE(writer.Flush(5000));
}

// Keeps the order in which ChooseWeakKeys returns the keys, so the tests check their ranking too.
std::string Keys(const weak::PracticeHistory& h) {
    std::string s;
    for (const weak::KeyTally& k : weak::ChooseWeakKeys(h)) s += k.key;
    return s;
}

class PracticeHistoryTest : public ::testing::Test {
protected:
    // Fresh folders for each test keep one test's history out of the next one's.
    void SetUp() override { UsePrivateFolders(); }
};

TEST_F(PracticeHistoryTest, CountsOnlyTheTypistsPracticeOneLessons) {
    const std::string folder = MakeTempFolder("kotopen-weak");
    const std::string path = folder + "/me@pc.sqlite3";
    school::Pupil hana;
    hana.grade = 3;
    hana.classText = "2";
    hana.number = 7;
    hana.name = "はな";
    std::vector<std::pair<LessonRow, LessonTally>> lessons;
    for (int i = 0; i < 20; ++i) {
        // The four lessons of each round share one file and one moment, so only mode, login and
        // pupil can tell them apart.
        lessons.push_back({Practice(1'800'000'000 + i, "me"), Typed('R', 20, 5)});
        lessons.push_back({Practice(1'800'000'000 + i, "me", 2), Typed('T', 20, 20)});   // practice 2
        lessons.push_back({Practice(1'800'000'000 + i, "other"), Typed('Y', 20, 20)});   // another login
        LessonRow h = Practice(1'800'000'000 + i, "me");
        h.pupilGrade = hana.grade;
        h.pupilClass = hana.classText;
        h.pupilNumber = hana.number;
        h.pupilName = hana.name;
        lessons.push_back({h, Typed('N', 20, 10)});  // a pupil chosen on this login
    }
    Write(path, lessons);

    const weak::PracticeHistory mine = weak::ReadPracticeHistory({path}, {"me", std::nullopt});
    // 20 lessons of 20 keys make 400; any other group let in would add another 400.
    EXPECT_EQ(mine.expectedAll, 400);
    EXPECT_EQ(mine.recent.size(), 20u);
    EXPECT_EQ(Keys(mine), "R");
    // The same file and login, now with a pupil: only the rows carrying her grade, class, number
    // and name count, and the login's own R lessons drop out.
    const weak::PracticeHistory hers = weak::ReadPracticeHistory({path}, {"me", hana});
    EXPECT_EQ(hers.expectedAll, 400);
    EXPECT_EQ(Keys(hers), "N");
    EXPECT_EQ(weak::ReadPracticeHistory({path}, {"nobody", std::nullopt}).expectedAll, 0);
}

TEST_F(PracticeHistoryTest, TakesTheLatestTwentyAcrossTheMachinesFiles) {
    const std::string school = MakeTempFolder("kotopen-school");
    ASSERT_EQ(mkdir((school + "/history").c_str(), 0777), 0);
    const std::string login = LoginName();
    // The older machine's lessons missed Z; the newer machine's, typed later, miss A.
    std::vector<std::pair<LessonRow, LessonTally>> older, newer;
    for (int i = 0; i < 20; ++i) older.push_back({Practice(1'700'000'000 + i, login), Typed('Z', 20, 10)});
    for (int i = 0; i < 15; ++i) newer.push_back({Practice(1'800'000'000 + i, login), Typed('A', 20, 2)});
    Write(school + "/history/" + SafeHostFileName(login) + "@old.sqlite3", older);
    Write(school + "/history/" + SafeHostFileName(login) + "@new.sqlite3", newer);
    // Another pupil's file, and a file that is no history, are nothing to this login.
    Write(school + "/history/someone-else@new.sqlite3", {{Practice(1'900'000'000, "someone-else"), Typed('P', 500, 500)}});
    std::ofstream(school + "/history/" + SafeHostFileName(login) + "@junk.sqlite3") << "not a database";

    const std::vector<std::string> files = weak::PracticeFiles(school, login);
    // The old, new and junk files match the login by name. The junk file is listed too and must
    // add nothing when read, without spoiling the other two.
    EXPECT_EQ(files.size(), 3u);
    const weak::PracticeHistory h = weak::ReadPracticeHistory(files, {login, std::nullopt});
    // The total covers all 35 lessons, 700 keys, while the recent list stops at 20.
    EXPECT_EQ(h.expectedAll, 35 * 20);
    // Among these 20, Z was missed 50 times of 100 and A 30 times of 300, so Z comes first.
    ASSERT_EQ(h.recent.size(), 20u);
    // Fifteen lessons of the new machine and the five latest of the old one.
    EXPECT_EQ(Keys(h), "ZA");
    // Newest first: the new machine's last lesson is i = 14, and the five taken from the old one
    // are i = 19 down to 15.
    EXPECT_EQ(h.recent.front().endedUtc, 1'800'000'014);
    EXPECT_EQ(h.recent.back().endedUtc, 1'700'000'015);
}

TEST_F(PracticeHistoryTest, CountsNoLessonCanHaveAreLeftOut) {
    const std::string path = MakeTempFolder("kotopen-weak-bad") + "/me@pc.sqlite3";
    std::vector<std::pair<LessonRow, LessonTally>> lessons;
    for (int i = 0; i < 20; ++i) lessons.push_back({Practice(1'800'000'000 + i, "me"), Typed('R', 20, 5)});
    Write(path, lessons);
    // Someone's hand in the file: more misses than keys, negative counts, a key of two letters.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The rows are added by SQL, past the writer. In the last one misses do not exceed keys, so
    // its size alone must rule it out.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO key_counts VALUES(1, 'Z', 10, 500);"
                           "INSERT INTO key_counts VALUES(2, 'X', -100, -100);"
                           "INSERT INTO key_counts VALUES(3, 'QQ', 900, 900);"
                           "INSERT INTO key_counts VALUES(4, 'V', 90000000, 90000000);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const weak::PracticeHistory h = weak::ReadPracticeHistory({path}, {"me", std::nullopt});
    // Still 20 times 20: the bad rows are dropped while the R counts of every lesson stay.
    EXPECT_EQ(h.expectedAll, 400);
    EXPECT_EQ(Keys(h), "R");
}

TEST_F(PracticeHistoryTest, WithoutASchoolFolderReadsThisMachinesOwnHistory) {
    // An empty argument gives the path used without a school folder, which lies under this test's
    // private folders; its parent folder is created before the writer opens the file.
    const std::string own = HistoryPath("");
    ASSERT_FALSE(own.empty());
    std::filesystem::create_directories(std::filesystem::path(own).parent_path());
    std::vector<std::pair<LessonRow, LessonTally>> lessons;
    for (int i = 0; i < 12; ++i) lessons.push_back({Practice(1'800'000'000 + i, LoginName()), Typed('K', 20, 4)});
    Write(own, lessons);
    const std::vector<std::string> files = weak::PracticeFiles("", LoginName());
    ASSERT_EQ(files, std::vector<std::string>{own});
    const weak::PracticeHistory h = weak::ReadPracticeHistory(files, {LoginName(), std::nullopt});
    // 12 lessons of 20 keys. Fewer than twenty lessons are enough for a weak key, here K with 48
    // misses of 240.
    EXPECT_EQ(h.expectedAll, 240);
    EXPECT_EQ(Keys(h), "K");
}

}  // namespace
}  // namespace kotopen::test
