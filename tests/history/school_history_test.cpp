// SPDX-License-Identifier: GPL-3.0-or-later
// The history in a school folder and across schema versions: each writer makes its own
// file in the sticky history folder and writes no file planted under its name; files of
// schema version 1 are brought up to version 2 and read with an empty login; readers
// take every file as hostile input and read a file whose writer died mid-write as it was
// before that write.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>

#include <fstream>
#include <functional>
#include <set>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/history_writer.h"
#include "tests/support/first_version_history.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

LessonRow Row(int result, const std::string& login = "") {
    LessonRow r;
    r.endedUtc = 1'800'000'000 + result;
    r.host = "seat";
    r.result = result;
    r.unit = "点";
    r.login = login;
    r.rightChars = login.empty() ? -1 : result * 2;
    return r;
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// The bytes of a regular file (through a link), empty for anything else.
std::string Bytes(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<LessonRow> Read(const std::string& path, std::string* id = nullptr, std::string* why = nullptr) {
    HistoryReader reader;
    std::string ignored;
    if (!reader.Load({path}, why != nullptr ? why : &ignored)) return {};
    if (id != nullptr) *id = reader.FileIds().empty() ? "?" : reader.FileIds()[0];
    return reader.Lessons();
}

// A school folder with its sticky history folder, as the teacher prepares it.
class SchoolFolder : public testing::Test {
protected:
    void SetUp() override {
        UsePrivateFolders();
        m_school = MakeTempFolder("kotopen-school");
        mkdir(History().c_str(), 0755);
        chmod(History().c_str(), 01777);
        setenv("KOTOPEN_SCHOOL_DIR", m_school.c_str(), 1);
        m_umask = umask(022);
    }
    void TearDown() override {
        umask(m_umask);
        unsetenv("KOTOPEN_SCHOOL_DIR");
    }
    std::string History() const { return m_school + "/history"; }
    std::string Own() const { return History() + "/" + SafeHostFileName(LoginName()) + "@" + SafeHostFileName(HostName()); }

    std::string m_school;
    mode_t m_umask = 022;
};

TEST_F(SchoolFolder, WriterMakesItsOwnFileWithARollbackJournal) {
    HistoryWriter writer;
    ASSERT_NE(writer.Write(Row(1, "a"), LessonTally()), 0) << writer.LastError();
    const std::string path = Own() + ".sqlite3";
    EXPECT_EQ(writer.Path(), path);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, geteuid());
    // Bytes 18 and 19 of the header are 1 in a file with a rollback journal; no log beside it.
    const std::string header = Bytes(path).substr(0, 20);
    EXPECT_EQ(header[18], 1);
    EXPECT_EQ(header[19], 1);
    EXPECT_NE(writer.Write(Row(2, "a"), LessonTally()), 0);
    EXPECT_EQ(Names(History()), (std::set<std::string>{Own().substr(History().size() + 1) + ".sqlite3"}));
    EXPECT_EQ(Read(path).size(), 2u);
}

TEST_F(SchoolFolder, FileIsAttributedByItsOwner) {
    struct Case {
        std::string name;
        bool matches;
    };
    const Case cases[] = {
        {SafeHostFileName(LoginName()) + "@pc-01.sqlite3", true},
        {"someone-else@pc-01.sqlite3", false},
        {"pc-01.sqlite3", false},  // the first layout names no login
    };
    for (const Case& c : cases) {
        ASSERT_NE(HistoryWriter(History() + "/" + c.name).Write(Row(1, "a"), LessonTally()), 0) << c.name;
        const FileOwner owner = OwnerOf(History() + "/" + c.name);
        EXPECT_EQ(owner.login, LoginName()) << c.name;
        EXPECT_EQ(owner.matchesName, c.matches) << c.name;
    }
}

TEST_F(SchoolFolder, MissingSchoolFolderIsNeverMade) {
    const std::string gone = m_school + "/gone";
    setenv("KOTOPEN_SCHOOL_DIR", gone.c_str(), 1);
    HistoryWriter writer;
    testing::internal::CaptureStderr();
    EXPECT_EQ(writer.Write(Row(1), LessonTally()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("was not written"), std::string::npos);
    struct stat st {};
    EXPECT_NE(stat(gone.c_str(), &st), 0);
}

TEST_F(SchoolFolder, PlantedFileIsNeverWrittenAndANameWithASuffixIsUsed) {
    struct Case {
        const char* what;
        bool needsRoot;  // to plant a file of another user
        std::function<void(const std::string& path)> plant;
    };
    const std::string elsewhere = MakeTempFolder("kotopen-elsewhere") + "/target.sqlite3";
    const Case cases[] = {
        {"a link to a file elsewhere", false,
         [&](const std::string& p) {
             std::ofstream(elsewhere) << "the teacher's own";
             ASSERT_EQ(symlink(elsewhere.c_str(), p.c_str()), 0);
         }},
        {"a file of another user", true,
         [](const std::string& p) {
             std::ofstream(p) << "planted";
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         }},
        {"a folder of another user", true,
         [](const std::string& p) {
             mkdir(p.c_str(), 0777);
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && geteuid() != 0) continue;
        SetUp();
        const std::string path = Own() + ".sqlite3";
        c.plant(path);
        struct stat before {};
        lstat(path.c_str(), &before);
        const std::string planted = Bytes(path);
        HistoryWriter writer;
        testing::internal::CaptureStderr();
        EXPECT_NE(writer.Write(Row(1, "a"), LessonTally()), 0) << c.what;
        EXPECT_NE(writer.Write(Row(2, "a"), LessonTally()), 0) << c.what;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(writer.Path(), Own() + "+2.sqlite3") << c.what;
        EXPECT_NE(told.find("is not this user's own file"), std::string::npos) << c.what << ": " << told;
        EXPECT_NE(told.find(Own() + "+2.sqlite3"), std::string::npos) << c.what << ": " << told;
        struct stat after {};
        lstat(path.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(Bytes(path), planted) << c.what;
        EXPECT_EQ(Bytes(elsewhere), "the teacher's own") << c.what;
        EXPECT_EQ(Read(Own() + "+2.sqlite3").size(), 2u) << c.what;
        // The next run finds its own file under that name again.
        EXPECT_NE(HistoryWriter().Write(Row(3, "a"), LessonTally()), 0) << c.what;
        EXPECT_EQ(Read(Own() + "+2.sqlite3").size(), 3u) << c.what;
    }
}

TEST(HistorySchema, FirstVersionFileIsReadThenBroughtUpToTheSecondKeepingItsRows) {
    const std::string path = MakeTempFolder("kotopen-v1") + "/seat.sqlite3";
    ASSERT_TRUE(WriteFirstVersionFile(
        path, "INSERT INTO lessons VALUES(1, 1797000000, 540, 'seat', 0, 1, 0, 4, 42, '秒', 10, 10, 0, 1, 'たろう');"));

    std::string id;
    std::vector<LessonRow> rows = Read(path, &id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "たろう");
    EXPECT_EQ(rows[0].login, "");
    EXPECT_EQ(rows[0].rightChars, -1);
    EXPECT_FALSE(rows[0].damaged);
    EXPECT_EQ(id, "");

    ASSERT_NE(HistoryWriter(path).Write(Row(7, "hanako"), LessonTally()), 0);
    rows = Read(path, &id);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "たろう");
    EXPECT_EQ(rows[0].login, "");
    EXPECT_EQ(rows[0].rightChars, -1);
    EXPECT_EQ(rows[1].login, "hanako");
    EXPECT_EQ(rows[1].rightChars, 14);
    EXPECT_EQ(id.size(), 32u) << id;
    // The id is the file's own: kept at the next write, another in another file.
    ASSERT_NE(HistoryWriter(path).Write(Row(8, "hanako"), LessonTally()), 0);
    std::string again, other;
    Read(path, &again);
    EXPECT_EQ(again, id);
    const std::string second = MakeTempFolder("kotopen-v2") + "/seat.sqlite3";
    ASSERT_NE(HistoryWriter(second).Write(Row(1, "x"), LessonTally()), 0);
    Read(second, &other);
    EXPECT_EQ(other.size(), 32u);
    EXPECT_NE(other, id);
}

TEST(HistoryReader, FileWhoseTablesAreNotPlainTablesIsRefused) {
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"lessons is a view", "CREATE TABLE t(x); CREATE VIEW lessons AS SELECT * FROM t;"},
        {"lessons is a virtual table", "CREATE VIRTUAL TABLE lessons USING fts5(host, name);"},
        {"lessons is a virtual table with the lessons' columns",
         "CREATE TABLE schema_version(version INTEGER NOT NULL); INSERT INTO schema_version VALUES(1);"
         "CREATE VIRTUAL TABLE lessons USING fts5(id, ended_utc, utc_offset_min, host, difficulty, mode, problem_set,"
         " lesson, result, unit, answered, right_count, refused, place, name);"
         "INSERT INTO lessons VALUES(1, 1797000000, 540, 'seat', 0, 0, 0, 0, 1, '点', 0, 0, 0, NULL, NULL);"},
        {"no lessons", "CREATE TABLE other(x);"},
    };
    for (const Case& c : cases) {
        const std::string path = MakeTempFolder("kotopen-hostile") + "/seat.sqlite3";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
        sqlite3_close(db);
        std::string why;
        EXPECT_TRUE(Read(path, nullptr, &why).empty()) << c.what;
        EXPECT_NE(why, "") << c.what;
    }
}

TEST(HistoryReader, HotJournalOfADeadWriterIsRolledBackOnACopy) {
    const std::string live = MakeTempFolder("kotopen-live") + "/seat.sqlite3";
    ASSERT_NE(HistoryWriter(live).Write(Row(1), LessonTally()), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
    constexpr const char* kLessons =
        " INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson, result, unit,"
        " answered, right_count, refused) SELECT 1800000000, 540, hex(randomblob(100)), 0, 0, 0, 0, i, '点', 0, 0, 0"
        " FROM n;";
    ASSERT_EQ(sqlite3_exec(db,
                           (std::string("PRAGMA journal_mode=DELETE;"
                                        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)") +
                            kLessons)
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A change of every row through a tiny cache: pages reach the file before the commit.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE lessons SET result = result + 1000000;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The machine died here: its file and hot journal, as another machine finds them.
    const std::string folder = MakeTempFolder("kotopen-died");
    const std::string path = folder + "/seat.sqlite3";
    for (const char* suffix : {"", "-journal"}) {
        std::ifstream in(live + suffix, std::ios::binary);
        ASSERT_TRUE(in.good()) << suffix;
        std::ofstream(path + suffix, std::ios::binary) << in.rdbuf();
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string file = Bytes(path), journal = Bytes(path + "-journal");
    ASSERT_GT(journal.size(), 512u);

    std::string why;
    const std::vector<LessonRow> rows = Read(path, nullptr, &why);
    ASSERT_EQ(rows.size(), 3000u) << why;
    for (const LessonRow& r : rows) ASSERT_LT(r.result, 1000000) << "a change of the dead write was read";
    // Nothing changed where the file lies.
    EXPECT_EQ(Names(folder), (std::set<std::string>{"seat.sqlite3", "seat.sqlite3-journal"}));
    EXPECT_EQ(Bytes(path), file);
    EXPECT_EQ(Bytes(path + "-journal"), journal);
}

// A school folder that stops answering mid-run: the pupil's file is there, but opening it
// waits for good (a FIFO in place of its journal: SQLite's look at a journal beside a file
// that has rows opens it for reading, which waits for a writer that never comes, as a
// read from a hung network mount does). The lessons go to the local history, said once
// on standard error; none is lost, none is written twice, the names follow their rows.
TEST_F(SchoolFolder, HangingFolderSendsTheLessonsToTheLocalHistory) {
    const std::string path = Own() + ".sqlite3";
    ASSERT_NE(HistoryWriter().Write(Row(1), LessonTally()), 0);
    const std::string fifo = path + "-journal";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    {
        HistoryWriter writer;
        const std::int64_t second = writer.Write(Row(2), LessonTally());
        EXPECT_NE(second, 0);
        EXPECT_NE(writer.Write(Row(3), LessonTally()), 0);
        EXPECT_TRUE(writer.SetName(second, "はなこ"));
        EXPECT_EQ(writer.Path(), LocalHistoryPath());
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("does not answer"), std::string::npos) << told;
    EXPECT_NE(told.find(LocalHistoryPath()), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;

    // The folder answers again: the try that waited gives its lesson up.
    const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0) close(release);
    unlink(fifo.c_str());
    const std::vector<LessonRow> local = Read(LocalHistoryPath());
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local[0].result, 2);
    EXPECT_EQ(local[0].name, "はなこ");
    EXPECT_EQ(local[1].result, 3);
    for (int i = 0; i < 50; ++i) {  // the thread that waited is left to end on its own
        const std::vector<LessonRow> school = Read(path);
        ASSERT_GE(school.size(), 1u);
        EXPECT_EQ(school.size(), 1u);
        if (school.size() != 1) break;
        usleep(10'000);
    }
}

}  // namespace
}  // namespace kotopen::test
