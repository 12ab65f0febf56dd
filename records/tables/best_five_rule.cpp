/*
 * Puts results into a lesson's five places and keeps the place of each run record in step with the
 * tables. A new result enters through InsertRunRecord. Around a save the order matters:
 * RunRecordNames takes the names out before the tables are read afresh, MergeRunRecords puts the
 * run's records back, and MarkRunRecordsSaved notes the names by which the next merge will find
 * them.
 */
#include "records/tables/best_five_tables.h"

#include "records/tables/result_kinds.h"

namespace kotopen {
namespace {

// The place the value takes in the table, the places below moved down; -1 for none.
int InsertIntoTable(int* values, CString* names, LessonKind kind, int value) {
    // An equal value does not beat, so it goes behind: 20 points against 30, 20, 20, 10, 0 takes
    // place 3.
    int place = 0;
    while (place < kPlaces && !Beats(kind, value, values[place])) ++place;
    if (place == kPlaces) return -1;
    // From the bottom up, so that each row is copied before it is overwritten; the fifth drops
    // out.
    for (int j = kPlaces - 1; j > place; --j) {
        values[j] = values[j - 1];
        names[j] = names[j - 1];
    }
    values[place] = value;
    names[place].Empty();
    return place;
}

// The other records of this run in the lesson move down behind one inserted at `place`.
void MoveDownBehind(std::vector<RunRecord>& records, const RunRecord* inserted, int place) {
    for (RunRecord& r : records) {
        // The place test also skips records at -1, already out of the tables.
        if (&r == inserted || r.lesson != inserted->lesson || r.place < place) continue;
        r.place = r.place + 1 < kPlaces ? r.place + 1 : -1;
    }
}

}  // namespace

int InsertRunRecord(BestFiveTables tables, std::vector<RunRecord>& run, int lesson, LessonKind kind, int value) {
    const int place = InsertIntoTable(tables.value[lesson], tables.name[lesson], kind, value);
    if (place < 0) return -1;
    run.push_back(RunRecord{lesson, kind, value, place, false, CString()});
    // The address is taken after push_back, which may move the vector's elements.
    MoveDownBehind(run, &run.back(), place);
    return place;
}

std::vector<CString> RunRecordNames(BestFiveTables tables, const std::vector<RunRecord>& run) {
    std::vector<CString> names;
    for (const RunRecord& r : run) names.push_back(r.place >= 0 ? tables.name[r.lesson][r.place] : CString());
    return names;
}

void MergeRunRecords(BestFiveTables tables, std::vector<RunRecord>& run, const std::vector<CString>& names) {
    // Rows already claimed, so that two saved records with the same value and name find two
    // different rows.
    bool taken[kLessonNumbers][kPlaces] = {};
    for (size_t i = 0; i < run.size(); ++i) {
        RunRecord& r = run[i];
        if (!r.inFile || r.place < 0) continue;
        r.place = -1;
        for (int k = 0; k < kPlaces && r.place < 0; ++k)
            if (!taken[r.lesson][k] && tables.value[r.lesson][k] == r.value && tables.name[r.lesson][k] == r.savedName)
                r.place = k;
        if (r.place < 0) continue;
        taken[r.lesson][r.place] = true;
        tables.name[r.lesson][r.place] = names[i];
    }
    // Second, because inserting shifts rows: the saved records need their places by now to be
    // moved along.
    for (size_t i = 0; i < run.size(); ++i) {
        RunRecord& r = run[i];
        if (r.inFile) continue;
        r.place = InsertIntoTable(tables.value[r.lesson], tables.name[r.lesson], r.kind, r.value);
        if (r.place < 0) continue;
        MoveDownBehind(run, &r, r.place);
        tables.name[r.lesson][r.place] = names[i];
    }
}

void MarkRunRecordsSaved(BestFiveTables tables, std::vector<RunRecord>& run) {
    for (RunRecord& r : run) {
        r.inFile = true;
        r.savedName = r.place >= 0 ? tables.name[r.lesson][r.place] : CString();
    }
}

}  // namespace kotopen
