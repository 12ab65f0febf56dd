// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's cache of the history files' summaries: a look at unchanged files opens
// none of them and answers as the files do; a file changed, or replaced by another of
// the same size and time, is read again; a damaged or foreign cache is ignored and made
// anew; the cache folder is the teacher's own, closed to others, never a pupil's folder.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "history/history_writer.h"
#include "query/folder_store.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using query::FolderStore;
using query::LessonFilter;

constexpr std::int64_t kDay = 86'400;
// A day number counted from the epoch; times are made from it as day * kDay plus seconds.
constexpr query::Day kBaseDay = 20'800;
const query::Cancel kNever(false);

// A machine's file of `lessons` lessons over four days, each with the result `result`
// and, in practice 1, key counts.
void WriteHistory(const std::string& path, const std::string& host, int lessons, int result) {
    HistoryWriter writer(path);
    for (int i = 0; i < lessons; ++i) {
        LessonRow r;
        // 01:00 UTC plus i minutes is 10:00 local time and a little after, so the UTC day and the
        // local day are the same. Lesson 5 falls on the second day at 10:05.
        r.endedUtc = (kBaseDay + i % 4) * kDay + 3600 + i * 60;
        r.utcOffsetMinutes = 540;
        r.host = host;
        r.mode = i % 3;
        // Modes 0, 1 and 2 give the lessons 0 and 1, 4 and 5, 8 and 9. Lesson 4 needs i % 3 == 1
        // and an even i: 4, 10, 16 and so on, all of them たろう's, which the filter of たろう and
        // lesson 4 below relies on.
        r.lesson = r.mode * 4 + i % 2;
        r.result = result + i % 7;
        r.unit = "点";
        // A third of the lessons have no name, so that the empty name is a group of its own in
        // totals and filters.
        r.name = i % 3 == 0 ? "" : i % 2 == 0 ? "たろう" : "はなこ";
        LessonTally tally;
        // Only mode 1 has key counts. Lesson 10 is such a one and divides by 5, so its A, K and S
        // each count as missed with Q typed; in lesson 4 all three are right.
        if (r.mode == 1)
            for (const char key : {'A', 'K', 'S'}) tally.KeyChecked(key, i % 5 == 0 ? 'Q' : key, i % 5 != 0);
        ASSERT_NE(writer.Write(r, tally), 0);
    }
}

struct Room {
    std::string folder, cache;
    std::vector<std::string> files;
};

Room MakeRoom(int machines = 3) {
    // The temporary folder is made here, but the cache folder within it is only named: the store
    // has to create it.
    Room room{MakeTempFolder("kotopen-room"), MakeTempFolder("kotopen-cache") + "/kotopen-kiroku", {}};
    for (int m = 0; m < machines; ++m) {
        room.files.push_back(room.folder + "/seat-" + std::to_string(m) + ".sqlite3");
        // The files hold 30, 35 and 40 lessons, 105 in all for three machines, with results 0 to
        // 6, 10 to 16 and 20 to 26. The ranges don't overlap, so each result belongs to one file.
        // A case below rebuilds the third file and depends on its 40 lessons.
        WriteHistory(room.files.back(), "seat-" + std::to_string(m), 30 + 5 * m, 10 * m);
    }
    return room;
}

// In order: first day, last day, host, name, lesson; {} leaves a field open. An empty name is not
// an open one: it asks for the lessons without a name. The host "nowhere" and the day kBaseDay + 9
// match nothing, so that empty answers are compared too.
const LessonFilter kFilters[] = {
    {},
    {kBaseDay + 1, kBaseDay + 2, {}, {}, {}},
    {{}, {}, "seat-1", {}, {}},
    {{}, {}, "nowhere", {}, {}},
    {{}, {}, {}, "", {}},
    {{}, {}, {}, "たろう", 4},
    {kBaseDay + 2, {}, "seat-2", "はなこ", {}},
    {kBaseDay + 9, {}, {}, {}, {}},
};
// The groupings are bits joined with |, from none at all to all four at once.
const unsigned kGroupings[] = {0u, unsigned{query::kByDay}, query::kByHost | query::kByName,
                               query::kByLesson | query::kByDay, query::kByDay | query::kByHost | query::kByName | query::kByLesson};

// Everything the tabs ask, as text, to compare one store's answers with another's.
// The files opened for the counts, totals and key counts are added to `asked`.
std::string Answers(FolderStore& store, std::int64_t& asked) {
    // Holds the store's count before the questions for now; the difference is taken once they are
    // done.
    asked = store.FilesOpened();
    std::string out;
    for (const LessonFilter& f : kFilters) {
        out += "count " + std::to_string(store.Count(f, kNever)) + "\n";
        for (const unsigned by : kGroupings)
            for (const query::GroupTotal& t : store.Totals(f, by, kNever))
                out += "total " + std::to_string(by) + " " + std::to_string(t.day) + " " + t.host + " " + t.name + " " +
                       std::to_string(t.lesson) + " " + t.unit + " " + std::to_string(t.lessons) + " " +
                       std::to_string(t.resultSum) + " " + std::to_string(t.resultSquares) + " " +
                       std::to_string(t.resultMin) + " " + std::to_string(t.resultMax) + " " +
                       std::to_string(t.firstEnded) + " " + std::to_string(t.lastEnded) + "\n";
        const query::KeyTotals keys = store.Keys(f, kNever);
        out += "key lessons " + std::to_string(keys.lessons) + "\n";
        for (const query::KeyTotal& k : keys.keys)
            out += std::string("key ") + k.key + " " + std::to_string(k.expected) + " " + std::to_string(k.missed) + "\n";
        for (const query::MissTotal& m : keys.misses)
            out += std::string("miss ") + m.key + m.typed + " " + std::to_string(m.count) + "\n";
    }
    // Taken before the pages, which open the files of the rows they show and would blur the number
    // for the summaries.
    asked = store.FilesOpened() - asked;
    for (const LessonRow& r : store.Page({}, {}, 0, 40, kNever))
        out += "row " + std::to_string(r.source) + " " + std::to_string(r.id) + " " + std::to_string(r.result) + "\n";
    // Sorting by result, both ways, puts the summaries' own order of results to use; many lessons
    // share a result, so the order among equals is compared too.
    for (const LessonFilter& f : kFilters)
        for (const bool down : {false, true})
            for (const LessonRow& r : store.Page(f, {query::SortColumn::Result, down}, 0, 40, kNever))
                out += "by result " + std::to_string(r.source) + " " + std::to_string(r.id) + "\n";
    return out;
}

// What is absent prints as -1, so a file without lessons differs in the text from one whose first
// day is 0.
std::string StatesText(const std::vector<query::SourceState>& states) {
    std::string out;
    for (const query::SourceState& s : states)
        out += s.path + " " + std::to_string(s.read) + " " + std::to_string(s.lessons) + " " +
               std::to_string(s.firstDay.value_or(-1)) + " " + std::to_string(s.lastDay.value_or(-1)) + " " +
               std::to_string(s.last ? s.last->id : -1) + " " + (s.last ? s.last->host : "") + " " + s.note + "\n";
    return out;
}

// A look at the room: the store opened, with how many files it opened to answer.
struct Look {
    std::string states, answers;
    std::int64_t opened = 0;  // by Open
    std::int64_t asked = 0;   // for the counts, totals and key counts
};

// Each look has a store of its own, so nothing in memory passes from one look to the next, only
// the cache on disk. The store is gone on return, and callers count on its summaries being in the
// cache file by then.
Look LookAt(const Room& room, const std::string& cache) {
    FolderStore store(room.files, cache);
    Look look;
    look.states = StatesText(store.Open({}, kNever));
    // Read before Answers, which opens further files.
    const std::int64_t afterOpen = store.FilesOpened();
    look.answers = Answers(store, look.asked);
    look.opened = afterOpen;
    return look;
}

TEST(SummaryCache, UnchangedFilesAreNotOpenedAndAnswerAsTheFilesDo) {
    const Room room = MakeRoom();
    const Look truth = LookAt(room, "");  // no cache: every question reads the files
    struct Case {
        const char* look;
        std::int64_t opened;  // files opened by Open
    };
    // The cases run in order on one cache: the first look finds it empty and reads all three
    // files, the later ones live off what it wrote.
    for (const Case& c : {Case{"first", 3}, Case{"second", 0}, Case{"third", 0}}) {
        FolderStore store(room.files, room.cache);
        EXPECT_EQ(StatesText(store.Open({}, kNever)), truth.states) << c.look;
        // Has to come right after Open, before the questions add to the count.
        EXPECT_EQ(store.FilesOpened(), c.opened) << c.look;
        std::int64_t asked = 0;
        EXPECT_TRUE(Answers(store, asked) == truth.answers) << c.look;
        // Only the key counts of a name or a lesson among others of a file read it: the
        // two filters of a name, in three files and in one.
        EXPECT_EQ(asked, 3 + 3 + 1) << c.look;
    }
}

LessonRow Lesson(const std::string& host, query::Day day, int result) {
    LessonRow l;
    l.endedUtc = day * kDay + 3600;
    l.utcOffsetMinutes = 540;
    l.host = host;
    l.unit = "点";
    l.result = result;
    return l;
}

// Waits until the clock has moved on, so that a rewrite shows in the file's times.
void NextTick() { usleep(20'000); }

// Access and modification time can be set back to the nanosecond, but the file's change time
// can't: the system moves it on at this very call. Cases that set the time back still leave that
// trace.
void SetModified(const std::string& path, const struct stat& like) {
    const timespec times[2] = {like.st_atim, like.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(SummaryCache, FileNotAsItWasSummedUpIsReadAgain) {
    struct Case {
        const char* change;
        std::function<void(const Room&)> make;
        // Files read by Open in the look after the change: the changed one, while the others still
        // come from the cache.
        std::int64_t opened;
    };
    const Case cases[] = {
        {"nothing", [](const Room&) {}, 0},
        {"a lesson added",
         [](const Room& r) {
             NextTick();
             // The writer is a temporary, gone at the end of the statement, so the lesson is
             // written before the next look. Day kBaseDay + 5 lies after all others and so moves
             // the file's last day too.
             HistoryWriter(r.files[1]).Write(Lesson("seat-1", kBaseDay + 5, 77), {});
         },
         1},
        {"replaced by another of the same size and time",
         [](const Room& r) {
             struct stat before {};
             ASSERT_EQ(stat(r.files[2].c_str(), &before), 0);
             // In the same folder, so that the rename stays within one file system; it is not in
             // the room's list, so no look reads it under this name.
             const std::string other = r.folder + "/other.tmp";
             // Results run from 55 to 61 instead of 20 to 26, so an answer from the old summary
             // would show.
             WriteHistory(other, "seat-2", 40, 55);  // as many lessons, other results
             struct stat made {};
             ASSERT_EQ(stat(other.c_str(), &made), 0);
             // The case holds only if the sizes are the same; otherwise the size alone would give
             // the change away.
             ASSERT_EQ(made.st_size, before.st_size);
             // Set before the rename, which leaves the modification time as it is.
             SetModified(other, before);
             ASSERT_EQ(std::rename(other.c_str(), r.files[2].c_str()), 0);
         },
         1},
        {"rewritten in place and its time set back",
         [](const Room& r) {
             struct stat before {};
             ASSERT_EQ(stat(r.files[0].c_str(), &before), 0);
             // Without the wait the change time could equal the one summed up, and with the
             // modification time set back there would be little left to tell by.
             NextTick();
             HistoryWriter(r.files[0]).Write(Lesson("seat-0", kBaseDay + 6, 5), {});
             SetModified(r.files[0], before);
         },
         1},
        {"a journal beside it", [](const Room& r) { std::ofstream(r.files[1] + "-journal") << ""; }, 1},
    };
    for (const Case& c : cases) {
        const Room room = MakeRoom();
        // Fills the cache from the files as they are before the change.
        LookAt(room, room.cache);
        c.make(room);
        // Read without a cache after the change, so this is what the cached look has to match.
        const Look truth = LookAt(room, "");
        const Look look = LookAt(room, room.cache);
        EXPECT_EQ(look.opened, c.opened) << c.change;
        EXPECT_EQ(look.states, truth.states) << c.change;
        EXPECT_TRUE(look.answers == truth.answers) << c.change;
        // Taken away so that the last look finds the file alone again. In the other cases there is
        // none and remove just fails.
        std::remove((room.files[1] + "-journal").c_str());
        // The look before has written a new summary of the changed file; this one answers from
        // that.
        EXPECT_TRUE(LookAt(room, room.cache).answers == truth.answers) << c.change << ", looked at again";
    }
}

TEST(SummaryCache, SummaryIsMadeForThePupilsLeftOutAndAnewWhenTheyChange) {
    // Every other lesson of each file typed by a pupil chosen on a shared login.
    Room room{MakeTempFolder("kotopen-room"), MakeTempFolder("kotopen-cache") + "/kotopen-kiroku", {}};
    for (int m = 0; m < 2; ++m) {
        room.files.push_back(room.folder + "/seat-" + std::to_string(m) + ".sqlite3");
        HistoryWriter writer(room.files.back());
        for (int i = 0; i < 24; ++i) {
            LessonRow r = Lesson("seat-" + std::to_string(m), kBaseDay + i % 3, i);
            r.login = "class5-2";
            // Even i gives 14 + i % 4, which is 14 or 16: lesson 0 is number 14's, lesson 2 number
            // 16's. Of each file's 24 lessons six are number 14's, six number 16's and twelve have
            // no pupil chosen.
            if (i % 2 == 0) r.pupilGrade = 5, r.pupilClass = "2", r.pupilNumber = 14 + i % 4, r.pupilName = "山田";
            LessonTally tally;
            tally.KeyChecked('A', i % 3 == 0 ? 'S' : 'A', i % 3 != 0);
            ASSERT_NE(writer.Write(r, tally), 0);
        }
    }
    // Names number 14 of the shared login. Its name is longer than the one in the rows, and the
    // lessons are expected to be left out all the same.
    const school::DeletedPupil left{2026, 5, "2", 14, "山田 花子", "class5-2"};
    struct Case {
        const char* leftOut;
        std::vector<school::DeletedPupil> pupils;
        std::int64_t opened;  // by Open, after the look of the case before
    };
    // The order matters, as all four share one cache. A new list makes both files be read again,
    // the same list none. Going back to no one reads both again too: the summary made for the one
    // pupil has taken the place of the first.
    const Case cases[] = {{"none", {}, 2}, {"one pupil", {left}, 2}, {"one pupil again", {left}, 0}, {"none again", {}, 2}};
    std::string everyone;  // the answers with no one left out
    for (const Case& c : cases) {
        auto look = [&](const std::string& cache) {
            FolderStore store(room.files, cache);
            // Before Open, which has to know the list to tell whether a summary was made for it.
            store.LeaveOut(c.pupils);
            Look l;
            l.states = StatesText(store.Open({}, kNever));
            l.opened = store.FilesOpened();
            l.answers = Answers(store, l.asked);
            return l;
        };
        const Look truth = look("");
        const Look cached = look(room.cache);
        EXPECT_EQ(cached.opened, c.opened) << c.leftOut;
        EXPECT_EQ(cached.states, truth.states) << c.leftOut;
        EXPECT_TRUE(cached.answers == truth.answers) << c.leftOut;
        // The first case leaves no one out, so this is set before a case with a pupil is compared
        // with it.
        if (c.pupils.empty()) everyone = truth.answers;
        // Leaving the pupil out has to change the answers; otherwise the cached and the true ones
        // could agree by both ignoring the list.
        EXPECT_EQ(truth.answers == everyone, c.pupils.empty()) << c.leftOut;
    }
}

// Runs SQL on the cache file itself.
void OnCache(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Creates the file if it is not there, which the case of another program's database needs.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is SQLite's own memory; freeing null does nothing, so success needs no branch.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(SummaryCache, DamagedOrForeignCacheIsIgnoredAndMadeAnew) {
    struct Case {
        const char* cache;
        std::function<void(const std::string& file)> spoil;
        // Unless a case says otherwise all three files are read again. The cases with 0 spoil a
        // part that Open does not read, and the damage is met only when a question needs it.
        std::int64_t opened = 3;  // by Open: a summary's later parts are read only when asked
    };
    const Case cases[] = {
        {"not a database", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << std::string(5000, 'x'); }},
        {"cut short", [](const std::string& f) { ASSERT_EQ(truncate(f.c_str(), 1000), 0); }},
        {"another program's", [](const std::string& f) {
             // Removed first, so that a new database is made with a table of the same name but
             // other columns.
             std::remove(f.c_str());
             OnCache(f, "CREATE TABLE summaries(path TEXT, head BLOB); INSERT INTO summaries VALUES('x', x'00')");
         }},
        {"another version", [](const std::string& f) { OnCache(f, "PRAGMA user_version=99"); }},
        {"a summary's bytes changed", [](const std::string& f) {
             // Bytes 1 to 40, then ff, then from byte 42 on: one byte of the head is replaced and
             // its length kept, so the length can't betray it. The other two parts are cut down as
             // well.
             OnCache(f, "UPDATE summaries SET head = substr(head, 1, 40) || x'ff' || substr(head, 42),"
                        " groups = x'00', keys = substr(keys, 1, 20)");
         }},
        {"a summary's order by result cut short", [](const std::string& f) {
             // Open still takes every file from the cache; pages by result then have to match the
             // files in spite of the missing byte.
             OnCache(f, "UPDATE summaries SET results = substr(results, 1, length(results) - 1)");
         }, 0},
        {"a summary of huge counts", [](const std::string& f) {
             // Keeps the first eight bytes and ends the blob with eight new ones, so nothing
             // follows to bear out a large count.
             OnCache(f, "UPDATE summaries SET groups = substr(groups, 1, 8) || x'00000000' || x'ffffffff'");
         }, 0},
        {"a trigger in it", [](const std::string& f) {
             // The summaries themselves are untouched. The trigger would run at each insert into
             // the table, and its presence alone is expected to make the cache be passed over.
             OnCache(f, "CREATE TABLE seen(x); CREATE TRIGGER t AFTER INSERT ON summaries BEGIN INSERT INTO seen VALUES(1); END");
         }},
    };
    for (const Case& c : cases) {
        const Room room = MakeRoom();
        const Look truth = LookAt(room, "");
        LookAt(room, room.cache);
        const std::string file = room.cache + "/" + query::SummaryCache::kFileName;
        // SQLite reads newer pages from a write-ahead log beside the file, so one left there could
        // cover up the damage about to be done.
        for (const char* s : {"-wal", "-shm"}) std::remove((file + s).c_str());
        c.spoil(file);
        const Look look = LookAt(room, room.cache);
        EXPECT_EQ(look.states, truth.states) << c.cache;
        EXPECT_TRUE(look.answers == truth.answers) << c.cache;
        EXPECT_EQ(look.opened, c.opened) << c.cache;
        // A part that Open does not read is found damaged only by the questions, so the looks that
        // follow get the chance to write it again before the opened files are counted.
        LookAt(room, room.cache);
        const Look again = LookAt(room, room.cache);  // made anew by the looks before
        EXPECT_EQ(again.opened, 0) << c.cache;
        EXPECT_TRUE(again.answers == truth.answers) << c.cache;
    }
}

TEST(SummaryCache, PagesByResultOpenOnlyTheFilesOfTheRowsTheyShow) {
    // Each file's lessons in the order of their result are in its summary: a page sorted
    // by result, near the start or far in (windows of a few lessons, so that a page far
    // in starts at its result or at a day within it), is that of the files themselves,
    // and of the files unchanged reads only the rows it shows.
    const Room room = MakeRoom();
    LookAt(room, room.cache);
    struct Window {
        size_t first, most;
        bool whole;  // no page amid more lessons of one result and day than a window holds
    };
    // The last window is larger than the 105 lessons there are, so nothing is cut; the smaller
    // ones make far pages start from a result or a day.
    for (const Window w : {Window{2, 5, false}, Window{4, 12, true}, Window{2000, 100000, true}}) {
        FolderStore truth(room.files, ""), cached(room.files, room.cache);
        truth.Open({}, kNever);
        cached.Open({}, kNever);
        // Both stores get the same limits, so they differ in the cache alone.
        for (FolderStore* store : {&truth, &cached}) store->LimitWindows(w.first, w.most);
        for (const LessonFilter& f : kFilters) {
            for (const bool down : {false, true}) {
                // Of 105 lessons, 102 leaves a last page of three rows and 120 lies past the end.
                // Filtered lists end sooner: seat-1 has 35 lessons, so 40 is already past its end.
                for (const std::int64_t first : {0, 3, 17, 40, 64, 81, 102, 120}) {
                    const query::LessonOrder order{query::SortColumn::Result, down};
                    SCOPED_TRACE(testing::Message() << "window " << w.most << " filter " << f.host.value_or("*") << "/"
                                                    << f.name.value_or("*") << (down ? " ↓ " : " ↑ ") << first);
                    // Source and id name the row itself, so equal results in another order count
                    // as a difference.
                    auto ids = [](const std::vector<LessonRow>& rows) {
                        std::vector<std::tuple<int, std::int64_t, int>> out;
                        for (const LessonRow& r : rows) out.emplace_back(r.source, r.id, r.result);
                        return out;
                    };
                    const auto expected = truth.Page(f, order, first, 5, kNever);
                    // Taken just before the page, so that files opened for earlier pages don't
                    // count.
                    const std::int64_t before = cached.FilesOpened();
                    const auto page = cached.Page(f, order, first, 5, kNever);
                    ASSERT_EQ(ids(page), ids(expected));
                    // Five rows of one file count once. An empty page has no file and so may open
                    // none.
                    std::set<int> shown;
                    for (const LessonRow& r : page) shown.insert(r.source);
                    if (w.whole) {
                        EXPECT_EQ(cached.FilesOpened() - before, static_cast<std::int64_t>(shown.size()));
                    }
                }
            }
        }
    }
}

// The files the cache file holds summaries of.
std::set<std::string> CachedPaths(const std::string& file) {
    std::set<std::string> paths;
    sqlite3* db = nullptr;
    // Opened read-only, so a missing cache file is not created by looking; the answer is then the
    // empty set.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // The text belongs to SQLite and holds only until the next step, so it is copied into the
        // set at once.
        if (sqlite3_prepare_v2(db, "SELECT path FROM summaries", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) paths.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
    sqlite3_close(db);
    return paths;
}

TEST(SummaryCache, SummariesOfFilesGoneFromTheFolderLookedAtAreDropped) {
    // Two rooms' folders summed up in one cache; a change, then a look at the first room.
    struct Case {
        const char* change;
        // Makes the change; returns the files of the look and those the cache must then hold.
        std::function<std::pair<std::vector<std::string>, std::set<std::string>>(const Room& room, const Room& other)> make;
    };
    // Joins the lists into one set, as the order of rows in the cache does not matter.
    auto all = [](std::initializer_list<const std::vector<std::string>*> lists) {
        std::set<std::string> out;
        for (const auto* l : lists) out.insert(l->begin(), l->end());
        return out;
    };
    // A summary goes when its file is gone and the folder it lay in is the one looked at. Each of
    // the last two cases meets one half of that, and there nothing is dropped.
    const Case cases[] = {
        {"a file of the folder deleted",
         [&](const Room& r, const Room& o) {
             std::remove(r.files[0].c_str());
             // The deleted file is in neither list: it is not looked at, and its summary has to
             // go.
             const std::vector<std::string> left(r.files.begin() + 1, r.files.end());
             return std::pair{left, all({&left, &o.files})};
         }},
        {"a file of the folder renamed",
         [&](const Room& r, const Room& o) {
             std::vector<std::string> now = r.files;
             // The old name is dropped as gone, and the new one is summed up as a file of its own.
             now[0] = r.folder + "/seat-9.sqlite3";
             EXPECT_EQ(std::rename(r.files[0].c_str(), now[0].c_str()), 0);
             return std::pair{now, all({&now, &o.files})};
         }},
        {"a file of another folder deleted",
         [&](const Room& r, const Room& o) {
             std::remove(o.files[0].c_str());
             // The deleted file's summary is still expected, since a look at the first room says
             // nothing of the other folder.
             return std::pair{r.files, all({&r.files, &o.files})};
         }},
        {"a file of the folder still there but not looked at",
         [&](const Room& r, const Room& o) {
             // The first file is missing from the look but not from the disk, so its summary
             // stays.
             return std::pair{std::vector<std::string>(r.files.begin() + 1, r.files.end()), all({&r.files, &o.files})};
         }},
    };
    for (const Case& c : cases) {
        const Room room = MakeRoom(), other = MakeRoom(2);
        for (const Room* r : {&room, &other}) {
            FolderStore store(r->files, room.cache);
            store.Open({}, kNever);
            // Makes sure that this room's summaries are in the cache before the next store opens
            // it.
            store.WaitForSummaries();
        }
        const std::string file = room.cache + "/" + query::SummaryCache::kFileName;
        // All five files have to be in the cache first; otherwise a path missing later would not
        // show that it was dropped.
        ASSERT_EQ(CachedPaths(file), all({&room.files, &other.files})) << c.change;
        const auto [looked, kept] = c.make(room, other);
        FolderStore store(looked, room.cache);
        store.Open({}, kNever);
        // The store is still alive when the cache file is read below, so its writing has to be
        // waited for.
        store.WaitForSummaries();
        EXPECT_EQ(CachedPaths(file), kept) << c.change;
    }
}

// Only the permission bits; 0 if the path can't be read. stat follows links, so a link gives the
// mode of its target.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(SummaryCache, CacheFolderIsTheTeachersOwnClosedToOthersAndNeverAPupilsFolder) {
    const std::string home = MakeTempFolder("kotopen-teacher");
    struct Case {
        const char* folder;
        std::function<std::string(const Room&)> where;  // the cache folder, made ready
        bool used;
        mode_t mode;
    };
    // In the first case not even the folders above the cache folder are there, so the whole path
    // has to be made.
    const Case cases[] = {
        {"not there yet", [&](const Room&) { return home + "/new/cache/kotopen-kiroku"; }, true, 0700},
        {"open to others", [&](const Room&) {
             const std::string f = home + "/open/kotopen-kiroku";
             mkdir((home + "/open").c_str(), 0755);
             mkdir(f.c_str(), 0777);
             // mkdir's mode is cut by the process's umask; chmod sets the open mode for certain.
             chmod(f.c_str(), 0777);
             return f;
         }, true, 0700},
        {"the pupils' folder itself", [](const Room& r) { return r.folder; }, false, 0},
        {"a link to the pupils' folder", [&](const Room& r) {
             // The path lies outside the pupils' folder and leads into it, so comparing the names
             // alone would not find it out.
             const std::string link = home + "/link";
             symlink(r.folder.c_str(), link.c_str());
             return link;
         }, false, 0},
    };
    for (const Case& c : cases) {
        const Room room = MakeRoom(2);
        const std::string folder = c.where(room);
        LookAt(room, folder);
        const Look again = LookAt(room, folder);
        const std::string file = folder + "/" + query::SummaryCache::kFileName;
        // The second look tells whether the first one's cache was used: 0 files opened if so, both
        // of the room's if not.
        EXPECT_EQ(again.opened, c.used ? 0 : 2) << c.folder;
        struct stat st {};
        // For the refused folders this checks that nothing was written into the pupils' folder, by
        // its own path or through the link.
        EXPECT_EQ(lstat(file.c_str(), &st) == 0, c.used) << c.folder;
        if (c.used) {
            // The folder that was open to others has to come out closed, not just be accepted.
            EXPECT_EQ(ModeOf(folder), c.mode) << c.folder;
            EXPECT_EQ(ModeOf(file) & 077, 0u) << c.folder;
        }
    }
    // The default: the teacher's cache home.
    setenv("XDG_CACHE_HOME", (home + "/xdg").c_str(), 1);
    EXPECT_EQ(query::TeacherCacheFolder(), home + "/xdg/kotopen-kiroku");
    // Copied into a string before HOME is set, as the pointer from getenv need not outlive the
    // change.
    const std::string ownHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    // A relative path is not taken, so the folder falls back to .cache in HOME.
    setenv("XDG_CACHE_HOME", "relative/not/taken", 1);
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(query::TeacherCacheFolder(), home + "/.cache/kotopen-kiroku");
    unsetenv("XDG_CACHE_HOME");
    // The environment belongs to the whole process, so later tests would otherwise see the
    // temporary home.
    setenv("HOME", ownHome.c_str(), 1);
}

}  // namespace
}  // namespace kotopen::test
