// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's view reads a file as it was at its last transaction, without writing to
// it, also when the log's shared index cannot be used where the file is.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include <fstream>

#include "history/history_reader.h"
#include "history/history_writer.h"
#include "kiroku/lesson_text.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

// Makes history files with HistoryWriter, brings some of them into awkward states through raw
// SQLite calls or plain file copies, then loads them with HistoryReader and checks lessons, key
// totals and texts. Row builds a lesson whose number serves as both its result and the seconds
// added to its end, so a later number is a later lesson and can be told apart in what was loaded.
// Each test works in temporary folders of its own. How long a writer lives matters throughout:
// SQLite folds the log into the file and removes it when the last connection closes.
LessonRow Row(int result) {
    LessonRow r;
    r.endedUtc = 1'797'000'000 + result;
    r.host = "seat";
    r.result = result;
    r.unit = "点";
    return r;
}

void Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

TEST(HistoryReader, FileBeingWrittenIsReadAsAtItsLastTransaction) {
    const std::string folder = MakeTempFolder("kotopen-live");
    const std::string path = folder + "/seat.sqlite3";
    // Were this a temporary, closing it would move both lessons into the main file, and nothing
    // below would be read from the log.
    HistoryWriter writer(path);  // stays open: the log holds the lessons
    LessonTally tally;
    // One miss of one key, written with both lessons, so the key totals below hold a single entry
    // with 1 + 1 = 2 misses.
    tally.KeyChecked('A', 'S', false);
    ASSERT_NE(writer.Write(Row(1), tally), 0);
    ASSERT_NE(writer.Write(Row(2), tally), 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and the insert is left uncommitted. A reader that
    // waited for the lock would fail, and one that saw unfinished work would count 3 lessons
    // instead of 2.
    ASSERT_EQ(sqlite3_exec(other,
                           "BEGIN IMMEDIATE; INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode,"
                           " problem_set, lesson, result, unit, answered, right_count, refused)"
                           " VALUES(1, 0, 'x', 0, 0, 0, 0, 3, '点', 0, 0, 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    // In place, and from a copy of the file and its log in a folder where the log's
    // index cannot be made (as on a share that another machine writes to).
    const std::string shared = MakeTempFolder("kotopen-share");
    Copy(path, shared + "/seat.sqlite3");
    Copy(path + "-wal", shared + "/seat.sqlite3-wal");
    // A folder under the index's name keeps SQLite from opening or creating a file there, whatever
    // rights the test runs with.
    mkdir((shared + "/seat.sqlite3-shm").c_str(), 0700);
    for (const std::string& file : {path, shared + "/seat.sqlite3"}) {
        HistoryReader reader;
        std::string why;
        ASSERT_TRUE(reader.Load({file}, &why)) << file << ": " << why;
        ASSERT_EQ(reader.Lessons().size(), 2u) << file;
        // The lessons come in the order they ended, so index 1 is Row(2).
        EXPECT_EQ(reader.Lessons()[1].result, 2) << file;
        const auto keys = reader.KeyTotals({});
        ASSERT_EQ(keys.size(), 1u) << file;
        EXPECT_EQ(keys[0].missed, 2) << file;
    }
    // Only now, after both reads, is the transaction given up: each Load ran while it was open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Reading changed nothing in the shared folder.
    struct stat st {};
    EXPECT_TRUE(stat((shared + "/seat.sqlite3-shm").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

// Names are sorted because readdir promises no order, and those starting with a dot are skipped,
// "." and ".." among them. A folder that cannot be opened gives an empty list.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HistoryReader, ReadingLeavesNothingBesideTheFile) {
    const std::string folder = MakeTempFolder("kotopen-class");
    const std::string whole = folder + "/seat-01.sqlite3";
    const std::string live = folder + "/seat-02.sqlite3";
    // The temporary writer is gone at the end of the statement, which closes the database before
    // the folder is listed.
    HistoryWriter(whole).Write(Row(1), {});  // written and closed: no log beside it
    // Named, so it lives to the end of the test and its log and index stay beside the file.
    HistoryWriter running(live);
    running.Write(Row(2), {});
    const std::string emptyLog = folder + "/seat-03.sqlite3";  // an empty log left beside it
    HistoryWriter(emptyLog).Write(Row(3), {});
    // Opening the stream for writing is enough to create the file with zero bytes.
    std::ofstream(emptyLog + "-wal");
    const std::vector<std::string> names = FolderNames(folder);
    // The starting state is pinned down first; otherwise the comparison at the end could pass
    // without the three kinds of file being there.
    ASSERT_EQ(names, (std::vector<std::string>{"seat-01.sqlite3", "seat-02.sqlite3", "seat-02.sqlite3-shm",
                                               "seat-02.sqlite3-wal", "seat-03.sqlite3", "seat-03.sqlite3-wal"}));
    HistoryReader reader;
    std::string why;
    ASSERT_TRUE(reader.Load({whole, live, emptyLog}, &why)) << why;
    EXPECT_EQ(reader.Lessons().size(), 3u);
    // The totals are not looked at: the call is made so that anything it left in the folder would
    // show in the next check.
    reader.KeyTotals({});
    EXPECT_EQ(FolderNames(folder), names);
}

TEST(HistoryReader, CraftedRowIsReadAsDamagedAndShownSo) {
    struct Case {
        const char* what;
        const char* values;  // ended_utc, utc_offset_min, difficulty, mode, problem_set, lesson, result, unit
        const char* ended;   // as the view shows the end
        const char* offset;
    };
    // In the sound row 14:40 UTC plus 540 minutes is 23:40. The largest 64-bit second would
    // overflow once 540 * 60 were added, so no time is shown. 4294967836 is 2^32 + 540: cut to 32
    // bits it would pass for a sound +09:00. Where only another field is bad, the end is still
    // shown, in UTC and with the mark.
    const Case cases[] = {
        {"a sound row", "1797000000, 540, 0, 1, 0, 4, 42, '秒'", "2026/12/11 23:40", "+09:00"},
        {"the last second of time", "9223372036854775807, 540, 0, 0, 0, 0, 1, '点'", "（こわれた記録）", "+09:00"},
        {"the least offset", "1797000000, -2147483648, 0, 0, 0, 0, 1, '点'", "2026/12/11 14:40 （こわれた記録）", "?"},
        {"an offset past 32 bits", "1797000000, 4294967836, 0, 0, 0, 0, 1, '点'", "2026/12/11 14:40 （こわれた記録）",
         "?"},
        {"a difficulty past 32 bits", "1797000000, 0, 1073741824, 0, 0, 0, 1, '点'", "2026/12/11 14:40 （こわれた記録）",
         "+00:00"},
        {"a lesson that is not its parts", "1797000000, 0, 0, 0, 0, 7, 1, '点'", "2026/12/11 14:40 （こわれた記録）",
         "+00:00"},
        {"a text where a number goes", "'soon', 0, 0, 0, 0, 0, 1, '点'", "（こわれた記録）", "+00:00"},
    };
    for (const Case& c : cases) {
        const std::string path = MakeTempFolder("kotopen-crafted") + "/seat.sqlite3";
        // A normal write creates the tables; its row is then deleted so that the crafted one
        // stands alone.
        ASSERT_NE(HistoryWriter(path).Write(Row(1), {}), 0);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string insert =
            std::string("DELETE FROM lessons; INSERT INTO lessons(ended_utc, utc_offset_min, difficulty, mode,"
                        " problem_set, lesson, result, unit, host, answered, right_count, refused) VALUES(") +
            c.values + ", 'seat', 10, 10, 0)";
        // SQLite takes even 'soon' here, since a column's type is a preference and text that is no
        // number is stored as text.
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
        sqlite3_close(db);
        HistoryReader reader;
        std::string why;
        // A damaged row does not make the load fail and is not dropped: it is kept, with its flag
        // set.
        ASSERT_TRUE(reader.Load({path}, &why)) << c.what << ": " << why;
        ASSERT_EQ(reader.Lessons().size(), 1u) << c.what;
        const LessonRow& r = reader.Lessons()[0];
        // Compares pointers, not text: c refers into the array, so they are equal for the first
        // case alone, the one sound row.
        EXPECT_EQ(r.damaged, c.what != cases[0].what) << c.what;
        EXPECT_EQ(kiroku::EndedText(r), c.ended) << c.what;
        EXPECT_EQ(kiroku::OffsetText(r), c.offset) << c.what;
        EXPECT_NE(kiroku::LessonText(r.lesson), "") << c.what;
    }
}

}  // namespace
}  // namespace kotopen::test
