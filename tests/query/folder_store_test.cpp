// SPDX-License-Identifier: GPL-3.0-or-later
// The SQLite files of a folder answer the teacher's view's questions as one table of
// every lesson would: counts, pages in every order, totals by group, key counts and the
// export's stream, with the filter on each lesson's own local date. Files that cannot
// be read are listed with a Japanese reason; a file of a later version is read only when
// its known columns are there.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "history/history_schema.h"
#include "history/history_writer.h"
#include "query/folder_store.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {
namespace {

using query::FolderStore;
using query::LessonFilter;
using query::LessonOrder;
using query::SortColumn;

// Makes three machines' files of lessons once, keeps the written rows in memory as well, and
// compares what FolderStore answers from the files with the same answer worked out by plain loops
// over those rows. Folder holds both sides, Chosen and Expected stand for the filter and the
// order, and OpenStore gives a test a store already opened. The later tests make folders of their
// own for lessons either side of midnight, files that cannot be read and a log beside a file.
constexpr std::int64_t kDay = 86'400;
constexpr query::Day kBaseDay = 20'800;  // 2026/12/10

const query::Cancel kNever(false);

// `rows` and `keys` are the known truth the tests compute from. A lesson is named by its file's
// index and its id together, as an id alone belongs to one file. `keys` has entries only for
// lessons of mode 1, and each pair is the times a key was expected and the times it was missed.
struct Made {
    std::string folder;
    std::vector<std::string> files;
    std::vector<LessonRow> rows;  // every row written, with `source` its file's index
    std::map<std::pair<int, std::int64_t>, std::map<char, std::pair<int, int>>> keys;  // (file, id) -> key -> counts
};

// Three machines' files of made-up lessons around midnight in several offsets, some
// with a name and practice 1's key counts.
const Made& Folder() {
    // Built on the first call and shared by the tests of the process, so the files must stay as
    // written; a test that needs a changed file works on a copy.
    static const Made made = [] {
        Made m;
        m.folder = MakeTempFolder("kotopen-store");
        // The fixed seed gives the same lessons in every run of a build, since the standard fixes
        // the numbers mt19937 makes. Adding, removing or moving a random() call changes what is
        // drawn after it.
        std::mt19937 random(7);
        const char* const names[] = {"たろう", "はなこ", "", "ゆい"};
        const int offsets[] = {540, 0, -300};
        for (int f = 0; f < 3; ++f) {
            const std::string path = m.folder + "/seat-0" + std::to_string(f + 1) + ".sqlite3";
            m.files.push_back(path);
            HistoryWriter writer(path);
            for (int i = 0; i < 40 + 10 * f; ++i) {
                LessonRow r;
                // The end falls on one of four UTC days from kBaseDay on. The offsets widen that
                // to six local days: -300 minutes can move an early lesson to kBaseDay - 1, and
                // 540 a late one to kBaseDay + 4.
                r.endedUtc = (kBaseDay + static_cast<int>(random() % 4)) * kDay + static_cast<int>(random() % kDay);
                r.utcOffsetMinutes = offsets[(i + f) % 3];
                r.host = "seat-0" + std::to_string(f + 1);
                r.difficulty = static_cast<int>(random() % 2);
                r.mode = static_cast<int>(random() % 3);
                r.problemSet = static_cast<int>(random() % 4);
                // Numbers the lessons 0 to 23 from difficulty 0 to 1, mode 0 to 2 and problem set
                // 0 to 3: 1, 2 and 3 give (1 * 3 + 2) * 4 + 3 = 23. The 4 in kFilters is
                // difficulty 0, mode 1, set 0, a mode with key counts.
                r.lesson = (r.difficulty * 3 + r.mode) * 4 + r.problemSet;
                r.result = static_cast<int>(random() % 50);
                r.unit = "点";
                r.answered = static_cast<int>(random() % 30);
                r.right = static_cast<int>(random() % 30);
                r.refused = static_cast<int>(random() % 5);
                r.name = names[random() % 4];
                r.place = r.name.empty() ? 0 : static_cast<int>(random() % 6);
                LessonTally tally;
                std::map<char, std::pair<int, int>> counts;
                if (r.mode == 1) {
                    for (const char key : {'A', 'K', 'S'}) {
                        const int n = 1 + static_cast<int>(random() % 4);
                        for (int k = 0; k < n; ++k) {
                            const bool right = random() % 3 != 0;
                            // About one check in three is a miss. 'Q' is none of the expected
                            // keys, so the key test can tell that each miss was stored with the
                            // key typed in its place.
                            tally.KeyChecked(key, right ? key : 'Q', right);
                            counts[key].first++;
                            if (!right) counts[key].second++;
                        }
                    }
                }
                // Write gives the new id, or 0 when it fails. A failed lesson is kept out of
                // `rows`, so that one failure here does not upset the later comparisons too.
                r.id = writer.Write(r, tally);
                EXPECT_NE(r.id, 0);
                if (r.id == 0) continue;
                r.source = f;
                if (!counts.empty()) m.keys[{f, r.id}] = counts;
                m.rows.push_back(r);
            }
        }
        return m;
    }();
    return made;
}

// Adds the offset before dividing, so each lesson counts by the date its own machine showed: 15:10
// UTC at 540 minutes is 00:10 on the next day.
query::Day LocalDay(const LessonRow& r) { return (r.endedUtc + 60 * r.utcOffsetMinutes) / kDay; }

// Both dates are inclusive, and an unset field lets every lesson through. A name set to "" is not
// unset: it chooses the lessons without a name.
bool Chosen(const LessonRow& r, const LessonFilter& f) {
    return (!f.from || LocalDay(r) >= *f.from) && (!f.to || LocalDay(r) <= *f.to) && (!f.host || r.host == *f.host) &&
           (!f.name || r.name == *f.name) && (!f.lesson || r.lesson == *f.lesson);
}

std::vector<LessonRow> Expected(const LessonFilter& f, const LessonOrder& o) {
    std::vector<LessonRow> out;
    for (const LessonRow& r : Folder().rows)
        if (Chosen(r, f)) out.push_back(r);
    // For Host and Name the text decides first, and this falls to the end time. Place 0 becomes
    // 99, behind the places 1 to 5, so ascending order shows the placed lessons first.
    auto key = [&](const LessonRow& r) -> std::int64_t {
        switch (o.column) {
            case SortColumn::Result: return r.result;
            case SortColumn::Lesson: return r.lesson;
            case SortColumn::Place: return r.place == 0 ? 99 : r.place;
            case SortColumn::Refused: return r.refused;
            default: return r.endedUtc;
        }
    };
    std::sort(out.begin(), out.end(), [&](const LessonRow& a, const LessonRow& b) {
        auto tuple = [&](const LessonRow& r) {
            const std::string text = o.column == SortColumn::Host ? r.host : o.column == SortColumn::Name ? r.name : "";
            // End time, file and id settle ties, so no two rows are equal and just one order is
            // right. Descending turns the whole tuple round, ties too: of two lessons with result
            // 30, the one that ended later comes first.
            return std::make_tuple(text, key(r), r.endedUtc, r.source, r.id);
        };
        return o.descending ? tuple(b) < tuple(a) : tuple(a) < tuple(b);
    });
    return out;
}

std::vector<std::pair<int, std::int64_t>> Ids(const std::vector<LessonRow>& rows) {
    std::vector<std::pair<int, std::int64_t>> ids;
    for (const LessonRow& r : rows) ids.push_back({r.source, r.id});
    return ids;
}

// Makes a new store for each caller, so a limit set on one does not reach another. A file that
// cannot be read fails the test here, with its note, rather than as a puzzling count later.
std::unique_ptr<FolderStore> OpenStore() {
    auto store = std::make_unique<FolderStore>(Folder().files);
    for (const auto& s : store->Open({}, kNever)) EXPECT_TRUE(s.read) << s.path << ": " << s.note;
    return store;
}

// The fields are first date, last date, host, name and lesson. In turn the filters choose
// everything, a span of days, one machine, the lessons without a name, a name with a lesson, and
// an open-ended span together with a host and a name.
const LessonFilter kFilters[] = {
    {},
    {kBaseDay + 1, kBaseDay + 2, {}, {}, {}},
    {{}, {}, "seat-02", {}, {}},
    {{}, {}, {}, "", {}},
    {{}, {}, {}, "たろう", 4},
    {kBaseDay + 2, {}, "seat-03", "ゆい", {}},
};

TEST(FolderStore, CountsAndPagesAreThoseOfOneTableInEveryOrder) {
    const auto owned = OpenStore();
    FolderStore& store = *owned;
    const LessonOrder orders[] = {{SortColumn::Ended, true},  {SortColumn::Ended, false}, {SortColumn::Result, false},
                                  {SortColumn::Result, true}, {SortColumn::Host, false},  {SortColumn::Name, true},
                                  {SortColumn::Place, false}, {SortColumn::Lesson, true}};
    for (const LessonFilter& f : kFilters) {
        for (const LessonOrder& o : orders) {
            const auto expected = Expected(f, o);
            SCOPED_TRACE(testing::Message() << "filter " << f.host.value_or("*") << "/" << f.name.value_or("*")
                                            << " order " << static_cast<int>(o.column) << (o.descending ? "↓" : "↑"));
            EXPECT_EQ(store.Count(f, kNever), static_cast<std::int64_t>(expected.size()));
            // In pages of 7, the last one short.
            std::vector<LessonRow> paged;
            // Runs on until a page starts at or past the end: for 15 lessons the pages start at 0,
            // 7, 14 and 21, and the last must be empty. An extra row there would make `paged` too
            // long.
            for (std::int64_t first = 0; first < static_cast<std::int64_t>(expected.size()) + 7; first += 7) {
                const auto page = store.Page(f, o, first, 7, kNever);
                paged.insert(paged.end(), page.begin(), page.end());
            }
            ASSERT_EQ(Ids(paged), Ids(expected));
            for (size_t i = 0; i < paged.size(); ++i) {
                EXPECT_EQ(paged[i].result, expected[i].result);
                EXPECT_EQ(paged[i].name, expected[i].name);
                EXPECT_EQ(paged[i].utcOffsetMinutes, expected[i].utcOffsetMinutes);
            }
        }
    }
}

TEST(FolderStore, PagesAnywhereInAnOrderAreThoseOfOneTable) {
    // Windows of an order far smaller than the lessons, so that pages far in start at
    // their key, or at a day within it, and a day fuller than a window takes the whole
    // order; every page asked from the last to the first, then a few jumps.
    struct Window {
        size_t first, most;
    };
    const LessonOrder orders[] = {{SortColumn::Ended, true},  {SortColumn::Ended, false}, {SortColumn::Result, false},
                                  {SortColumn::Result, true}, {SortColumn::Host, false},  {SortColumn::Name, true},
                                  {SortColumn::Place, false}, {SortColumn::Lesson, true}};
    for (const Window w : {Window{2, 5}, Window{3, 12}, Window{4, 40}}) {
        const auto owned = OpenStore();
        FolderStore& store = *owned;
        store.LimitWindows(w.first, w.most);
        for (const LessonFilter& f : kFilters) {
            for (const LessonOrder& o : orders) {
                const auto expected = Ids(Expected(f, o));
                SCOPED_TRACE(testing::Message() << "window " << w.most << " filter " << f.host.value_or("*") << "/"
                                                << f.name.value_or("*") << " order " << static_cast<int>(o.column)
                                                << (o.descending ? "↓" : "↑"));
                const auto total = static_cast<std::int64_t>(expected.size());
                std::vector<std::int64_t> firsts;
                for (std::int64_t first = total + 2; first >= 0; --first) firsts.push_back(first);
                for (const std::int64_t jump : {total / 2, std::int64_t{1}, total - 1, total / 3, std::int64_t{0}})
                    firsts.push_back(jump);
                for (const std::int64_t first : firsts) {
                    const auto page = Ids(store.Page(f, o, first, 3, kNever));
                    // Cuts the wanted span to the list: with 10 lessons, first = 9 expects one
                    // row, and first = 12 expects none, as both ends come to 10.
                    const auto from = std::min(first, total), to = std::min(first + 3, total);
                    ASSERT_EQ(page, decltype(page)(expected.begin() + from, expected.begin() + to)) << "from " << first;
                }
                EXPECT_EQ(store.Count(f, kNever), total);
            }
        }
    }
}

TEST(FolderStore, DateFilterTakesEachLessonsOwnLocalDate) {
    // One machine in Japan: 15:10 UTC is 00:10 the next day there, 14:50 UTC still 23:50.
    const std::string folder = MakeTempFolder("kotopen-dates");
    // The writer is still open while the store reads, so the lessons must be found without its
    // having closed the file.
    HistoryWriter writer(folder + "/seat.sqlite3");
    for (const std::int64_t utc : {kBaseDay * kDay + 14 * 3600 + 50 * 60, kBaseDay * kDay + 15 * 3600 + 10 * 60}) {
        LessonRow r;
        r.endedUtc = utc;
        r.utcOffsetMinutes = 540;
        r.host = "seat";
        r.unit = "点";
        ASSERT_NE(writer.Write(r, {}), 0);
    }
    FolderStore store({folder + "/seat.sqlite3"});
    store.Open({}, kNever);
    struct Case {
        query::Day from, to;
        std::int64_t count;
    };
    // The two lessons end twenty minutes apart on one UTC day but on two local ones, so each day
    // alone finds one, both days together find two, and the days around them none.
    const Case cases[] = {{kBaseDay, kBaseDay, 1}, {kBaseDay + 1, kBaseDay + 1, 1}, {kBaseDay, kBaseDay + 1, 2},
                          {kBaseDay - 1, kBaseDay - 1, 0}, {kBaseDay + 2, kBaseDay + 9, 0}};
    for (const Case& c : cases) {
        LessonFilter f;
        f.from = c.from;
        f.to = c.to;
        EXPECT_EQ(store.Count(f, kNever), c.count) << c.from - kBaseDay << ".." << c.to - kBaseDay;
    }
}

TEST(FolderStore, TotalsByGroupAddUpAcrossFiles) {
    const auto owned = OpenStore();
    FolderStore& store = *owned;
    for (const unsigned by : {0u, unsigned{query::kByDay}, query::kByHost | query::kByName,
                              query::kByLesson | query::kByDay}) {
        for (const LessonFilter& f : kFilters) {
            // The map keeps its groups by day, host, name and lesson, and the store must return
            // them in that order, as the two are walked side by side. Parts not grouped by must
            // come back as 0, "", "" and -1.
            std::map<std::tuple<query::Day, std::string, std::string, int>, query::GroupTotal> expected;
            for (const LessonRow& r : Folder().rows) {
                if (!Chosen(r, f)) continue;
                query::GroupTotal& t = expected[{by & query::kByDay ? LocalDay(r) : 0, by & query::kByHost ? r.host : "",
                                                 by & query::kByName ? r.name : "", by & query::kByLesson ? r.lesson : -1}];
                // Smallest and largest start from the group's first lesson, not from what a new
                // GroupTotal holds, so both lines have to come before the count goes up.
                t.resultMin = t.lessons == 0 ? r.result : std::min(t.resultMin, r.result);
                t.resultMax = t.lessons == 0 ? r.result : std::max(t.resultMax, r.result);
                ++t.lessons;
                t.resultSum += r.result;
            }
            const auto totals = store.Totals(f, by, kNever);
            ASSERT_EQ(totals.size(), expected.size()) << by;
            auto e = expected.begin();
            for (const query::GroupTotal& t : totals) {
                const auto& [key, want] = *e++;
                EXPECT_EQ(std::make_tuple(t.day, t.host, t.name, t.lesson), key) << by;
                EXPECT_EQ(t.lessons, want.lessons) << by;
                EXPECT_EQ(t.resultSum, want.resultSum) << by;
                EXPECT_EQ(t.resultMin, want.resultMin) << by;
                EXPECT_EQ(t.resultMax, want.resultMax) << by;
            }
        }
    }
}

TEST(FolderStore, KeyCountsAddUpOverTheChosenLessonsThatHaveThem) {
    const auto owned = OpenStore();
    FolderStore& store = *owned;
    for (const LessonFilter& f : kFilters) {
        std::map<char, std::pair<std::int64_t, std::int64_t>> expected;
        std::int64_t lessons = 0;
        for (const LessonRow& r : Folder().rows) {
            const auto found = Folder().keys.find({r.source, r.id});
            if (!Chosen(r, f) || found == Folder().keys.end()) continue;
            ++lessons;
            for (const auto& [key, counts] : found->second) {
                expected[key].first += counts.first;
                expected[key].second += counts.second;
            }
        }
        const query::KeyTotals totals = store.Keys(f, kNever);
        EXPECT_EQ(totals.lessons, lessons);
        std::map<char, std::pair<std::int64_t, std::int64_t>> got;
        for (const query::KeyTotal& k : totals.keys) got[k.key] = {k.expected, k.missed};
        EXPECT_EQ(got, expected);
        std::int64_t typedInstead = 0;
        for (const query::MissTotal& m : totals.misses) {
            EXPECT_EQ(m.typed, 'Q');
            typedInstead += m.count;
        }
        std::int64_t missed = 0;
        for (const auto& [key, counts] : expected) missed += counts.second;
        // A miss is counted both under the key expected and under the key typed instead, so the
        // two sums must agree.
        EXPECT_EQ(typedInstead, missed);
    }
}

TEST(FolderStore, StreamHandsOverEveryChosenRowsTextInOrder) {
    const auto owned = OpenStore();
    FolderStore& store = *owned;
    // The same function writes the store's text and the expected one, so the two differ only if
    // the store loses, adds or reorders something.
    auto text = [](const LessonRow& r, std::string& out) {
        out += std::to_string(r.source) + ":" + std::to_string(r.id) + " " + r.host + "\n";
    };
    for (const LessonFilter& f : kFilters) {
        for (const LessonOrder& o : {LessonOrder{SortColumn::Ended, false}, LessonOrder{SortColumn::Name, true}}) {
            std::string streamed;
            std::string why;
            // `lastDone` and `total` start apart, so if progress is not reported at all for a
            // stream with rows, the comparison below fails.
            std::int64_t rows = -1, lastDone = 0, total = -1;
            ASSERT_TRUE(store.Stream(
                f, o, text,
                [&](std::string_view chunk) {
                    streamed += chunk;
                    return true;
                },
                [&](std::int64_t done, std::int64_t all) { lastDone = done, total = all; }, kNever, &rows, &why))
                << why;
            std::string expected;
            const auto chosen = Expected(f, o);
            for (const LessonRow& r : chosen) text(r, expected);
            EXPECT_EQ(streamed, expected);
            EXPECT_EQ(rows, static_cast<std::int64_t>(chosen.size()));
            if (!chosen.empty()) {
                EXPECT_EQ(lastDone, total);
            }
        }
    }
}

// A copy of a good file with its version set, and a column taken away when asked.
std::string VersionedCopy(const std::string& folder, const char* name, int version, bool dropColumn) {
    const std::string path = folder + "/" + name;
    {
        // Both streams close at the end of this block, so the copy is fully written before SQLite
        // opens it.
        std::ifstream in(Folder().files[0], std::ios::binary);
        std::ofstream(path, std::ios::binary) << in.rdbuf();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string sql = "UPDATE schema_version SET version=" + std::to_string(version) + ";" +
                            (dropColumn ? "ALTER TABLE lessons DROP COLUMN refused;" : "");
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return path;
}

TEST(FolderStore, EveryFileIsListedReadOrNotWithItsLessonsOrAJapaneseReason) {
    const std::string folder = MakeTempFolder("kotopen-states");
    const int later = CurrentSchemaVersion() + 1;
    // Text without SQLite's header counts as damaged. SQLite takes a file of no bytes, like the
    // next one, for a database without tables, and the reason expected for it below is a different
    // one.
    std::ofstream(folder + "/damaged.sqlite3") << std::string(5000, 'x');
    std::ofstream(folder + "/empty.sqlite3");
    const std::string newer = VersionedCopy(folder, "newer.sqlite3", later, false);
    const std::string unknown = VersionedCopy(folder, "unknown.sqlite3", later, true);
    struct Case {
        std::string path;
        bool read;
        const char* note;  // a part of it
        std::int64_t lessons;
    };
    const std::int64_t firstFile = std::count_if(Folder().rows.begin(), Folder().rows.end(),
                                                 [](const LessonRow& r) { return r.source == 0; });
    const Case cases[] = {
        {Folder().files[0], true, "", firstFile},
        {folder + "/damaged.sqlite3", false, "こわれています", 0},
        {folder + "/empty.sqlite3", false, "練習の記録のファイルではありません", 0},
        {folder + "/missing.sqlite3", false, "ファイルがありません", 0},
        {newer, true, "新しい版", firstFile},
        {unknown, false, "読める列がありません", 0},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) files.push_back(c.path);
    FolderStore store(files);
    const auto states = store.Open({}, kNever);
    ASSERT_EQ(states.size(), std::size(cases));
    for (size_t i = 0; i < states.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(states[i].path, c.path);
        EXPECT_EQ(states[i].read, c.read) << c.path;
        EXPECT_NE(states[i].note.find(c.note), std::string::npos) << c.path << ": " << states[i].note;
        if (c.read) {
            EXPECT_EQ(states[i].lessons, c.lessons) << c.path;
            ASSERT_TRUE(states[i].last.has_value()) << c.path;
        }
    }
    // Only the files read answer, the later version's too.
    EXPECT_EQ(store.Count({}, kNever), 2 * firstFile);
}

TEST(FolderStore, CancelledOpenListsTheFilesNotReadAndLeavesThemOut) {
    query::Cancel cancel(true);
    FolderStore store(Folder().files);
    const auto states = store.Open({}, cancel);
    ASSERT_EQ(states.size(), Folder().files.size());
    for (const auto& s : states) {
        EXPECT_FALSE(s.read);
        EXPECT_FALSE(s.reached);
        EXPECT_NE(s.note.find("やめました"), std::string::npos) << s.note;
    }
    // Asked with kNever, so the 0 comes from Open having left the files out and not from this
    // question being cancelled.
    EXPECT_EQ(store.Count({}, kNever), 0);
}

// Copies a file's bytes.
void CopyBytes(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    ASSERT_TRUE(in.good()) << from;
    std::ofstream(to, std::ios::binary | std::ios::trunc) << in.rdbuf();
}

TEST(FolderStore, LogBesideAFileIsLookedForAtEachQuestion) {
    // The folder is listed once a question for the logs and journals beside its files:
    // one that appears between two questions (a pupil's program started) is read with the
    // file, one gone again is not, with or without the summaries.
    constexpr int kLessons = 12, kInLog = 5;
    struct Case {
        const char* log;
        bool atOpen, atQuestion;  // a log beside the file
        std::int64_t lessons;     // at the question
    };
    const Case cases[] = {
        {"none", false, false, kLessons},
        {"made after the folder was opened", false, true, kLessons + kInLog},
        {"there from the start", true, true, kLessons + kInLog},
        {"gone after the folder was opened", true, false, kLessons},
    };
    // An empty string gives the store no cache path; otherwise each case gets a new cache folder,
    // so no summary from the case before is used.
    for (const char* cache : {"", "cache"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.log << (*cache ? ", with summaries" : ""));
            // A pupil's file, and the same with lessons in a log its program has not yet
            // written into the file.
            const std::string live = MakeTempFolder("kotopen-live") + "/seat.sqlite3";
            {
                HistoryWriter writer(live);
                for (int i = 0; i < kLessons; ++i) {
                    LessonRow r = Folder().rows[static_cast<size_t>(i)];
                    r.id = 0;
                    ASSERT_NE(writer.Write(r, LessonTally()), 0);
                }
            }
            const std::string folder = MakeTempFolder("kotopen-seats");
            const std::string path = folder + "/seat.sqlite3";
            // Taken once the writer has closed and before the new lessons go into the log, so the
            // copy holds 12 lessons and the other 5 can come only from the log.
            CopyBytes(live, path);
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
            // With automatic checkpoints off, the 5 new lessons stay in the log. This connection
            // is also kept open until the log has been copied, because closing the last one would
            // write the log into the file and remove it.
            ASSERT_EQ(sqlite3_exec(db,
                                   ("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                    " INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set,"
                                    " lesson, result, unit, answered, right_count, refused)"
                                    " SELECT ended_utc + 60, utc_offset_min, host, difficulty, mode, problem_set, lesson,"
                                    " result, unit, answered, right_count, refused FROM lessons LIMIT " +
                                    std::to_string(kInLog))
                                       .c_str(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(db);
            const std::string log = live + "-wal";
            if (c.atOpen) CopyBytes(log, path + "-wal");
            FolderStore store({path}, *cache ? MakeTempFolder("kotopen-cache") + "/kotopen-kiroku" : "");
            const auto states = store.Open({}, kNever);
            ASSERT_EQ(states.size(), 1u);
            EXPECT_EQ(states[0].lessons, c.atOpen ? kLessons + kInLog : kLessons);
            // The log arrives or goes between Open and the questions below, and the store is not
            // opened again: it has to notice by itself. Removing a log that was not there changes
            // nothing.
            if (c.atQuestion && !c.atOpen) CopyBytes(log, path + "-wal");
            if (!c.atQuestion) std::remove((path + "-wal").c_str());
            sqlite3_close(db);
            // Starts 100 days before kBaseDay, so a filter is set yet leaves no lesson out: 12 are
            // counted without the log and 17 with it.
            const LessonFilter since{kBaseDay - 100, {}, {}, {}, {}};
            EXPECT_EQ(store.Count(since, kNever), c.lessons);
            EXPECT_EQ(store.Page({}, {SortColumn::Result, true}, 0, 100, kNever).size(), static_cast<size_t>(c.lessons));
            // Nothing was made beside the file.
            EXPECT_EQ(std::ifstream(path + "-shm").good(), false);
        }
    }
}

}  // namespace
}  // namespace kotopen::test
