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
#include <fstream>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/history_writer.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

constexpr int kKeysPerLesson = 26;

LessonTally FullTally() {
    LessonTally t;
    for (int i = 0; i < kKeysPerLesson; ++i) t.KeyChecked(static_cast<unsigned char>('A' + i), 'a' + (i + 1) % 26, false);
    return t;
}

LessonRow Row(int result) {
    LessonRow r;
    r.endedUtc = 1'800'000'000 + result;
    r.host = "seat";
    r.result = result;
    r.unit = "点";
    return r;
}

int Count(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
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
            for (int i = 0;; ++i) writer.Write(Row(i), tally);
        }
        usleep(static_cast<useconds_t>(1000 + (round * 7919) % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The next writer (the program started again) recovers the log and goes on.
        EXPECT_NE(HistoryWriter(path).Write(Row(-1), FullTally()), 0) << round;
        written = Count(path, "SELECT count(*) FROM lessons");
    }
    EXPECT_GT(written, 40);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons l WHERE (SELECT count(*) FROM key_counts k WHERE "
                          "k.lesson_id = l.id) != 26 OR (SELECT count(*) FROM key_misses m WHERE m.lesson_id = l.id) != 26"),
              0);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM key_counts WHERE lesson_id NOT IN (SELECT id FROM lessons)"), 0);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"), 0);
}

TEST(HistoryWriter, DamagedFileIsKeptAsideAndANewOneStarted) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a database", std::string(5000, 'x')},
        {"a torn header", std::string("SQLite format 3\0", 16) + std::string(100, '\xff')},
    };
    for (const Case& c : cases) {
        const std::string folder = MakeTempFolder("kotopen-damaged");
        const std::string path = folder + "/history.sqlite3";
        std::ofstream(path, std::ios::binary) << c.bytes;
        HistoryWriter writer(path);
        testing::internal::CaptureStderr();
        EXPECT_NE(writer.Write(Row(1), LessonTally()), 0) << c.what;
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(".damaged-"), std::string::npos) << c.what << ": " << told;
        EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 1) << c.what;
        const std::vector<std::string> kept = [&] {
            std::vector<std::string> names;
            for (const auto& entry : std::vector<std::string>{folder})
                if (DIR* d = opendir(entry.c_str())) {
                    while (const dirent* e = readdir(d))
                        if (std::string(e->d_name).find(".damaged-") != std::string::npos) names.push_back(e->d_name);
                    closedir(d);
                }
            return names;
        }();
        ASSERT_EQ(kept.size(), 1u) << c.what;
        std::ifstream in(folder + "/" + kept[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes) << c.what;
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
    tight.rlim_cur = static_cast<rlim_t>(st.st_size);
    setrlimit(RLIMIT_FSIZE, &tight);
    HistoryWriter writer(path);
    testing::internal::CaptureStderr();
    std::int64_t id = 0;
    for (int i = 0; i < 50 && id == 0; ++i) id = writer.Write(Row(100 + i), FullTally()) == 0 ? 0 : -1;
    const std::string told = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(id, 0) << "a write went through the limit";
    EXPECT_NE(told.find("was not written"), std::string::npos) << told;
    EXPECT_EQ(Count(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check != 'ok'"), 0);
    EXPECT_NE(HistoryWriter(path).Write(Row(2), FullTally()), 0);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 2);
}

TEST(HistoryWriter, SchemaIsBroughtUpToDateOnceAndALaterOneIsLeftAlone) {
    const std::string path = MakeTempFolder("kotopen-schema") + "/history.sqlite3";
    ASSERT_NE(HistoryWriter(path).Write(Row(1), LessonTally()), 0);
    ASSERT_NE(HistoryWriter(path).Write(Row(2), LessonTally()), 0);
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
    EXPECT_EQ(Count(path, "SELECT count(*) FROM lessons"), 2);
}

TEST(HistoryLocation, PathFollowsTheEnvironmentAndHostNamesAreMadeSafe) {
    struct Case {
        const char* host;
        const char* safe;
    };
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

    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(HistoryPath(), "/data/here/kotopen/history.sqlite3");
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/t", 1);
    EXPECT_EQ(HistoryPath(), "/home/t/.local/share/kotopen/history.sqlite3");
    setenv("KOTOPEN_HISTORY_DIR", "/srv/class", 1);
    EXPECT_EQ(HistoryPath(), "/srv/class/" + SafeHostFileName(HostName()) + ".sqlite3");
    unsetenv("KOTOPEN_HISTORY_DIR");
    UsePrivateFolders();
}

}  // namespace
}  // namespace kotopen::test
