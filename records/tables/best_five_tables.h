#pragma once
// The best five of every lesson on plain values, and the rule by which a run's records
// enter them: insert, move the places below down, merge with the file at a save. Both
// programs use it; where the tables live in the profile is profile_sections.h, reading
// them from it best_five_reading.h.

#include <vector>

#include "catalogue/lesson_catalogue.h"
#include "platform/core/c_string.h"

namespace kotopen {

inline constexpr int kPlaces = 5;  // place 0 is the best

// The tables, by lesson number and place: the lesson window's own two arrays, or those
// of a BestFiveStore.
struct BestFiveTables {
    int (&value)[kLessonNumbers][kPlaces];
    CString (&name)[kLessonNumbers][kPlaces];  // code page 932
};

struct BestFiveStore {
    int value[kLessonNumbers][kPlaces] = {};
    CString name[kLessonNumbers][kPlaces];
    BestFiveTables Tables() { return {value, name}; }
};

// A record this run made: every save inserts it afresh into the best five as the file
// holds them then, until the file has it with its name.
struct RunRecord {
    int lesson;
    LessonKind kind;
    int value;
    int place;    // where it stands in the tables now; -1 once out of them
    bool inFile;  // saved; then found again by its value and savedName
    CString savedName;
};

// The place 0 to 4 the value takes in the lesson's best five, or -1 for none; the places
// below, and this run's records on them, move down. The new place's name is empty.
int InsertRunRecord(BestFiveTables tables, std::vector<RunRecord>& run, int lesson, LessonKind kind, int value);

// The names this run's records have in the tables now (empty for one out of them), to be
// given again by MergeRunRecords.
std::vector<CString> RunRecordNames(BestFiveTables tables, const std::vector<RunRecord>& run);

// Another copy of the program may have saved since the tables were read: `tables` hold
// the file as it is now. A saved record is found again by value and saved name (records
// taken out of the file by hand stay out); a record not saved yet is inserted afresh;
// each gets its name from `names`, so neither copy's records are lost.
void MergeRunRecords(BestFiveTables tables, std::vector<RunRecord>& run, const std::vector<CString>& names);

// After a save: every record is in the file, under the name it has now.
void MarkRunRecordsSaved(BestFiveTables tables, std::vector<RunRecord>& run);

}  // namespace kotopen
