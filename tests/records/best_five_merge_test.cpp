// The best-five rule on plain values: this run's records merged into the file as another
// copy of the program may have left it.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/encoding.h"
#include "records/tables/best_five_tables.h"

namespace kotopen::test {
namespace {

// Place 0 is the best. Names are UTF-8 here and turned into the tables' encoding when put in.
struct Table {
    int values[kPlaces];
    const char* names[kPlaces];
};

struct RunEntry {
    int value;
    const char* savedName;  // its name at the first save
    const char* name;       // its name afterwards
};

TEST(BestFiveMerge, RunRecordsEnterTheFileAsItIsAtTheSave) {
    // An empty place holds the worst value of its kind, 0 points or 999 seconds, so any real
    // record goes in before it.
    const Table emptyPoints{{0, 0, 0, 0, 0}, {"", "", "", "", ""}};
    const Table emptySeconds{{999, 999, 999, 999, 999}, {"", "", "", "", ""}};
    struct Case {
        const char* what;
        LessonKind kind;
        Table before;                // the file when the run read it
        std::vector<RunEntry> run;   // this run's records, in the order they were made
        bool savedOnce;              // the run saved them once already
        // Takes the place of the run's tables just before the merge, as if read anew from disk.
        Table fileNow;               // the file at this save
        Table after;                 // the tables this save writes
    };
    // Two new records show the whole path: the run holds 30 and 20, the file now 25. 30 goes in
    // first and pushes 25 to the second place, then 20 takes the third, each with its own name.
    const Case cases[] = {
        {"a new record goes in below another copy's better one", LessonKind::Points, emptyPoints,
         {{30, "", "たろう"}}, false, {{50, 0, 0, 0, 0}, {"はなこ", "", "", "", ""}},
         {{50, 30, 0, 0, 0}, {"はなこ", "たろう", "", "", ""}}},
        {"a saved record is found again, not inserted twice", LessonKind::Points, emptyPoints,
         {{30, "たろう", "たろう"}}, true, {{30, 0, 0, 0, 0}, {"たろう", "", "", "", ""}},
         {{30, 0, 0, 0, 0}, {"たろう", "", "", "", ""}}},
        {"a saved record taken out of the file by hand stays out", LessonKind::Points, emptyPoints,
         {{30, "たろう", "たろう"}}, true, emptyPoints, emptyPoints},
        {"a record saved before its name was given gets it where it stands now", LessonKind::Points, emptyPoints,
         {{30, "", "たろう"}}, true, {{40, 30, 0, 0, 0}, {"はなこ", "", "", "", ""}},
         {{40, 30, 0, 0, 0}, {"はなこ", "たろう", "", "", ""}}},
        {"a new record that no longer beats the fifth drops out", LessonKind::Points, emptyPoints,
         {{10, "", "たろう"}}, false, {{50, 40, 30, 20, 15}, {"a", "b", "c", "d", "e"}},
         {{50, 40, 30, 20, 15}, {"a", "b", "c", "d", "e"}}},
        {"two new records keep their names around another copy's", LessonKind::Points, emptyPoints,
         {{30, "", "たろう"}, {20, "", "じろう"}}, false, {{25, 0, 0, 0, 0}, {"はなこ", "", "", "", ""}},
         {{30, 25, 20, 0, 0}, {"たろう", "はなこ", "じろう", "", ""}}},
        {"a saved record is found among equal values by its name", LessonKind::Points, emptyPoints,
         {{30, "たろう", "たろう"}}, true, {{30, 30, 0, 0, 0}, {"はなこ", "たろう", "", "", ""}},
         {{30, 30, 0, 0, 0}, {"はなこ", "たろう", "", "", ""}}},
        {"fewer seconds go first", LessonKind::Timed, emptySeconds,
         {{100, "", "たろう"}}, false, {{120, 999, 999, 999, 999}, {"はなこ", "", "", "", ""}},
         {{100, 120, 999, 999, 999}, {"たろう", "はなこ", "", "", ""}}},
    };
    constexpr int kLesson = 4;
    for (const Case& c : cases) {
        BestFiveStore store;
        // Fills the five places of one lesson and leaves the other lessons alone.
        const auto put = [&store](const Table& t) {
            for (int k = 0; k < kPlaces; ++k) {
                store.value[kLesson][k] = t.values[k];
                store.name[kLesson][k] = Sjis(t.names[k]);
            }
        };
        put(c.before);
        std::vector<RunRecord> run;
        for (const RunEntry& e : c.run) {
            const int place = InsertRunRecord(store.Tables(), run, kLesson, c.kind, e.value);
            // A negative place would be no index for the name. Each case's records are good enough
            // to enter the table the run first read.
            ASSERT_GE(place, 0) << c.what;
            // Named at once, as the next record may move this one down.
            store.name[kLesson][place] = Sjis(e.savedName);
        }
        // Marked while the tables still hold the names of the first save: a record saved without a
        // name has to be looked for in the file without one. The later names go in only after
        // this.
        if (c.savedOnce) MarkRunRecordsSaved(store.Tables(), run);
        // Uses the place kept in the run, not the one returned at the insert, as later records may
        // have moved it. run[i] and c.run[i] have to be the same record.
        for (size_t i = 0; i < run.size(); ++i) store.name[kLesson][run[i].place] = Sjis(c.run[i].name);

        // Collected before the file's tables are put over the run's, which would wipe these names
        // out.
        const std::vector<CString> names = RunRecordNames(store.Tables(), run);
        put(c.fileNow);
        // The places in the run belong to the tables before; the merge has to find or insert each
        // record anew in the file's.
        MergeRunRecords(store.Tables(), run, names);
        for (int k = 0; k < kPlaces; ++k) {
            EXPECT_EQ(store.value[kLesson][k], c.after.values[k]) << c.what << ", place " << k;
            EXPECT_EQ(ToUtf8(store.name[kLesson][k]), c.after.names[k]) << c.what << ", place " << k;
        }
        // Nothing was put into the next lesson, so a value other than 0 would mean that the merge
        // wrote outside its own.
        for (int k = 0; k < kPlaces; ++k) EXPECT_EQ(store.value[kLesson + 1][k], 0) << c.what << ": another lesson";
    }
}

}  // namespace
}  // namespace kotopen::test
