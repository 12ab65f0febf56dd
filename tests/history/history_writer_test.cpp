// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's promises: a row is whole or absent whenever the process dies, a file that
// cannot be written leaves the lesson alone (told once), a damaged file is kept aside
// and a new one started, and the file's schema is brought up to date once.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <csignal>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/history_writer.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

// Drives HistoryWriter against real SQLite files in temporary folders and judges it from outside.
// The helpers build a lesson's row and tally, and Count reads the file back through a connection
// of its own, so a test sees what reached the file and not what the writer believes. Around that,
// the tests kill the writing process, damage, lock or block the file, or cap its size, then check
// the result of Write (zero when no row was taken) and the text captured from standard error. The
// last test covers the path functions, which depend on the process environment.
constexpr int kKeysPerLesson = 26;

// Pairs each of 26 keys with a different letter: i = 0 gives 'A' with 'b', and i = 25 wraps round
// to 'Z' with 'a'. A lesson written with this tally has 26 rows in key_counts and 26 in
// key_misses, the numbers by which the kill test recognises a whole lesson.
LessonTally FullTally() {
    LessonTally t;
    for (int i = 0; i < kKeysPerLesson; ++i) t.KeyChecked(static_cast<unsigned char>('A' + i), 'a' + (i + 1) % 26, false);
    return t;
}

// The result also shifts the end time, so Row(10) ends at 1800000010 and rows can be told apart by
// either value. The other fields keep their defaults.
LessonRow Row(int result) {
    LessonRow r;
    r.endedUtc = 1'800'000'000 + result;
    r.host = "seat";
    r.result = result;
    r.unit = "点";
    return r;
}

// Gives the first column of the first row, or -1 if the file cannot be opened or the query fails,
// so an expected 0 is not met by an unreadable file. Opening read-only also keeps a missing file
// from being created by the check.
int Count(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    // The statement goes before the connection, since sqlite3_close refuses while one is open.
    // Finalizing the null left by a failed prepare does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

TEST(HistoryWriter, RowIsWholeOrAbsentWhenTheProcessIsKilledDuringTheWrite) {
    const std::string path = MakeTempFolder("kotopen-kill") + "/history.sqlite3";
    int written = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HistoryWriter writer(path);
            const LessonTally tally = FullTally();
            // The loop has no end, so the child does not return into the test runner; the parent's
            // signal ends it.
            for (int i = 0;; ++i) writer.Write(Row(i), tally);
        }
        // Spreads the kill over 1000 to 20999 microseconds, with a different delay in each round:
        // 1000 in round 0, 8919 in round 1, 4757 in round 3.
        usleep(static_cast<useconds_t>(1000 + (round * 7919) % 20000));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone, and its file locks with it, before the parent
        // opens the same file.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The next writer (the program started again) recovers the log and goes on.
        EXPECT_NE(HistoryWriter(path).Write(Row(-1), FullTally()), 0) << round;
        written = Count(path, "SELECT count(*) FROM lessons");
    }
    // The parent adds one row in each of the 40 rounds, so a count above 40 proves that children
    // committed rows too. Without that the checks below would say nothing about killed writers.
    EXPECT_GT(written, 40);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons l WHERE (SELECT count(*) FROM key_counts k WHERE "
                          "k.lesson_id = l.id) != 26 OR (SELECT count(*) FROM key_misses m WHERE m.lesson_id = l.id) != 26"),
              0);
    // The opposite direction: key rows that were left without their lesson.
    EXPECT_EQ(Count(path, "SELECT count(*) FROM key_counts WHERE lesson_id NOT IN (SELECT id FROM lessons)"), 0);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"), 0);
}

// A file of the program's own whose page 2, the version table's, is overwritten.
std::string WithDamagedVersionTable(const std::string& path) {
    EXPECT_NE(HistoryWriter(path).Write(Row(1), LessonTally()), 0);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_GE(bytes.size(), 8192u);
    // With 4096-byte pages, page 2 is bytes 4096 to 8191. Page 1 with the header stays intact, so
    // the file still passes for a database and the damage shows when the table is read.
    std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xff');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return bytes;
}

TEST(HistoryWriter, DamagedFileIsKeptAsideAndANewOneStarted) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& path)> make;  // the bytes it leaves
    };
    auto bytes = [](std::string b) {
        // Captures by value, because the maker runs long after the parameter is gone.
        return [b](const std::string& path) {
            std::ofstream(path, std::ios::binary) << b;
            return b;
        };
    };
    // The torn header gives its length, 16, to keep the NUL that ends SQLite's magic string;
    // without a length the string would stop at 15 bytes.
    const Case cases[] = {
        {"not a database", bytes(std::string(5000, 'x'))},
        {"a torn header", bytes(std::string("SQLite format 3\0", 16) + std::string(100, '\xff'))},
        {"its version table damaged", WithDamagedVersionTable},
    };
    for (const Case& c : cases) {
        const std::string folder = MakeTempFolder("kotopen-damaged");
        const std::string path = folder + "/history.sqlite3";
        const std::string damaged = c.make(path);
        HistoryWriter writer(path);
        testing::internal::CaptureStderr();
        EXPECT_NE(writer.Write(Row(1), LessonTally()), 0) << c.what;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(".damaged-"), std::string::npos) << c.what << ": " << told;
        // "not an error" is SQLite's text for SQLITE_OK; finding it would mean the message was
        // made from a result code that no longer held the failure.
        EXPECT_EQ(told.find("not an error"), std::string::npos) << c.what << ": " << told;
        EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 1) << c.what;
        EXPECT_NE(writer.Write(Row(2), LessonTally()), 0) << c.what << ": later lessons are written too";
        EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 2) << c.what;
        // Leaves out a write-ahead log set aside along with the file, so that the size check
        // counts databases.
        const std::vector<std::string> kept = [&] {
            std::vector<std::string> names;
            for (const auto& entry : std::vector<std::string>{folder})
                if (DIR* d = opendir(entry.c_str())) {
                    while (const dirent* e = readdir(d))
                        if (std::string(e->d_name).find(".damaged-") != std::string::npos &&
                            std::string(e->d_name).find("-wal") == std::string::npos)
                            names.push_back(e->d_name);
                    closedir(d);
                }
            return names;
        }();
        ASSERT_EQ(kept.size(), 1u) << c.what;
        std::ifstream in(folder + "/" + kept[0], std::ios::binary);
        // Byte for byte equality shows that the file was moved aside without any attempt to repair
        // it.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged) << c.what;
    }
}

// Another program holds the file's write lock (as a teacher's tool or a second writer
// might) until `release` is called.
class Holder {
public:
    explicit Holder(const std::string& path) {
        sqlite3_open(path.c_str(), &m_db);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first statement that
        // needs it.
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Holder() { Release(); }
    void Release() {
        // Makes a second call harmless, as when the destructor follows an explicit Release.
        if (m_db == nullptr) return;
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

TEST(HistoryWriter, BusyFileKeepsTheRowAndWritesItLater) {
    struct Case {
        const char* what;
        // After the lock is gone: what brings the kept rows in.
        std::function<void(std::unique_ptr<HistoryWriter>& writer)> then;
        int rows;  // then in the file, besides the first
    };
    const Case cases[] = {
        {"tried again in the background", [](auto& w) { EXPECT_TRUE(w->Flush(20000)); }, 1},
        {"at the next lesson", [](auto& w) { EXPECT_NE(w->Write(Row(30), LessonTally()), 0); }, 2},
        {"at the end of the run", [](auto& w) { w.reset(); }, 1},
    };
    for (const Case& c : cases) {
        const std::string path = MakeTempFolder("kotopen-busy") + "/history.sqlite3";
        // Held by pointer so that a case can end the writer itself, as the end of a run does.
        auto writer = std::make_unique<HistoryWriter>(path);
        ASSERT_NE(writer->Write(Row(1), LessonTally()), 0);
        std::int64_t kept = 0;
        {
            // The inner scope frees the lock at its closing brace, before the case's step runs.
            Holder holder(path);
            testing::internal::CaptureStderr();
            kept = writer->Write(Row(10), FullTally());
            EXPECT_TRUE(writer->SetName(kept, "はなこ")) << c.what;
            const std::string told = testing::internal::GetCapturedStderr();
            EXPECT_NE(kept, 0) << c.what << ": the row of a busy file was dropped";
            EXPECT_EQ(told, "") << c.what << ": nothing is told while the row is kept";
            // Two things wait: the row, and the name given to it afterwards under the id that
            // Write returned.
            EXPECT_EQ(writer->Kept(), 2u) << c.what;
        }
        c.then(writer);
        // Closes the writer before counting; after the end-of-run case it has nothing left to do.
        writer.reset();
        EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 1 + c.rows) << c.what;
        EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons WHERE result = 10 AND name = 'はなこ'"), 1) << c.what;
        // The other rows have empty tallies, so these 26 belong to row 10; 52 would mean it was
        // written twice.
        EXPECT_EQ(Count(path, "SELECT count(*) FROM key_counts"), kKeysPerLesson) << c.what;
    }
}

TEST(HistoryWriter, UnwritableFileIsToldOnceAndNothingElseHappens) {
    struct Case {
        const char* what;
        std::function<std::string()> make;  // the path the writer is given
    };
    const Case cases[] = {
        {"its folder is a file",
         [] {
             const std::string f = MakeTempFolder("kotopen-ro") + "/kotopen";
             std::ofstream(f) << "x";
             return f + "/history.sqlite3";
         }},
        {"it is a folder",
         [] {
             const std::string f = MakeTempFolder("kotopen-ro") + "/history.sqlite3";
             mkdir(f.c_str(), 0700);
             return f;
         }},
    };
    for (const Case& c : cases) {
        HistoryWriter writer(c.make());
        testing::internal::CaptureStderr();
        EXPECT_EQ(writer.Write(Row(1), FullTally()), 0) << c.what;
        EXPECT_EQ(writer.Write(Row(2), FullTally()), 0) << c.what;
        EXPECT_FALSE(writer.SetName(1, "x")) << c.what;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("kotopen: the lesson history was not written"), std::string::npos) << c.what;
        // The first newline must be the last character, so one line was told. Empty text would
        // pass here, as npos equals 0 - 1, which is why the check above is needed too.
        EXPECT_EQ(told.find('\n'), told.size() - 1) << c.what << ": told more than once: " << told;
    }
}

TEST(HistoryWriter, FullDiskLosesTheRowButNotTheFile) {
    const std::string path = MakeTempFolder("kotopen-full") + "/history.sqlite3";
    ASSERT_NE(HistoryWriter(path).Write(Row(1), FullTally()), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // A file-size limit at the file's size stands in for a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    // Lowers the soft limit alone, so that the old value can be restored without privilege. With
    // SIGXFSZ ignored, a write past the limit fails with an error instead of ending the process.
    tight.rlim_cur = static_cast<rlim_t>(st.st_size);
    setrlimit(RLIMIT_FSIZE, &tight);
    HistoryWriter writer(path);
    testing::internal::CaptureStderr();
    std::int64_t id = 0;
    // Stays 0 while writes are refused and turns to -1 at the first one accepted, which ends the
    // loop. Zero afterwards means all 50 tries failed.
    for (int i = 0; i < 50 && id == 0; ++i) id = writer.Write(Row(100 + i), FullTally()) == 0 ? 0 : -1;
    const std::string told = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(id, 0) << "a write went through the limit";
    EXPECT_NE(told.find("was not written"), std::string::npos) << told;
    EXPECT_EQ(Count(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"), 0);
    EXPECT_NE(HistoryWriter(path).Write(Row(2), FullTally()), 0);
    // The row from before the limit and the one after it; the refused tries left none.
    EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 2);
}

TEST(HistoryWriter, SchemaIsBroughtUpToDateOnceAndALaterOneIsLeftAlone) {
    const std::string path = MakeTempFolder("kotopen-schema") + "/history.sqlite3";
    ASSERT_NE(HistoryWriter(path).Write(Row(1), LessonTally()), 0);
    ASSERT_NE(HistoryWriter(path).Write(Row(2), LessonTally()), 0);
    // Two writers have opened the file by now, and a single row shows that the second did not
    // record the version again.
    EXPECT_EQ(Count(path, "SELECT count(*) FROM schema_version"), 1);
    EXPECT_EQ(Count(path, "SELECT version FROM schema_version"), CurrentSchemaVersion());
    {
        // Bytes 18 and 19 of the header are 2 in a file in write-ahead-log mode.
        std::ifstream in(path, std::ios::binary);
        char header[20] = {};
        in.read(header, sizeof header);
        EXPECT_EQ(header[18], 2);
        EXPECT_EQ(header[19], 2);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    testing::internal::CaptureStderr();
    EXPECT_EQ(HistoryWriter(path).Write(Row(3), LessonTally()), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("later version"), std::string::npos);
    // Still two, so the refused third lesson left the later version's file as it was.
    EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 2);
}

TEST(HistoryLocation, PathFollowsTheEnvironmentAndHostNamesAreMadeSafe) {
    struct Case {
        const char* host;
        const char* safe;
    };
    // Unsuitable bytes become underscores one by one, so the six UTF-8 bytes of 名前 give six. A
    // leading dot or an empty name gets an underscore in front, and a changed name also ends in
    // eight hex digits.
    const Case cases[] = {
        {"seat-01", "seat-01"},
        {"PC.school.local", "PC.school.local"},
        {"../../etc/passwd", "_.._.._etc_passwd-6fadc99a"},
        {".hidden", "_.hidden-4747f185"},
        {"", "_-811c9dc5"},
        {"名前", "______-0073e150"},
        {"a b\\c:d", "a_b_c_d-f192dc65"},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeHostFileName(c.host), c.safe) << c.host;
    EXPECT_EQ(SafeHostFileName(std::string(100, 'a')).size(), 64u);

    struct Place {
        const char* what;
        const char* data;     // XDG_DATA_HOME, or null
        const char* school;   // KOTOPEN_SCHOOL_DIR, or null
        const char* history;  // KOTOPEN_HISTORY_DIR, or null
        std::string path;
    };
    // Taken from the machine that runs the test, since the expected paths contain its real host
    // and login.
    const std::string host = SafeHostFileName(HostName());
    const std::string login = SafeHostFileName(LoginName());
    const Place places[] = {
        {"the own data folder", "/data/here", nullptr, nullptr, "/data/here/kotopen/history/" + host + ".sqlite3"},
        {"a relative data folder is not used", "relative", nullptr, nullptr,
         "/home/t/.local/share/kotopen/history/" + host + ".sqlite3"},
        {"a school folder", "/data/here", "/srv/school", nullptr, "/srv/school/history/" + login + "@" + host + ".sqlite3"},
        {"a folder named as a school folder's history/", "/data/here", "/srv/school", "/srv/class",
         "/srv/class/" + login + "@" + host + ".sqlite3"},
    };
    setenv("HOME", "/home/t", 1);
    for (const Place& p : places) {
        for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", p.data}, std::pair{"KOTOPEN_SCHOOL_DIR", p.school},
                                          std::pair{"KOTOPEN_HISTORY_DIR", p.history}}) {
            // Null removes the variable, so that no setting is carried over from the case before.
            if (value != nullptr) setenv(name, value, 1);
            else unsetenv(name);
        }
        EXPECT_EQ(HistoryPath(), p.path) << p.what;
    }
    // With both variables gone, the school path below can come from the argument alone.
    unsetenv("KOTOPEN_SCHOOL_DIR");
    unsetenv("KOTOPEN_HISTORY_DIR");
    EXPECT_EQ(HistoryPath("/mnt/school"), "/mnt/school/history/" + login + "@" + host + ".sqlite3");
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(FirstLayoutHistoryPath(), "/data/here/kotopen/history.sqlite3");
    // The environment belongs to the whole process, so the made-up folders must not stay set for
    // tests that run later.
    UsePrivateFolders();
}

}  // namespace
}  // namespace kotopen::test
