#pragma once
// The lessons as CSV for a spreadsheet: UTF-8 with a signature (a Japanese spreadsheet
// then reads it as UTF-8), Japanese column titles, CR LF line ends. Written as it is
// read, in batches, so memory stays flat however many lessons there are.

#include <string>
#include <vector>

#include "history/lesson_row.h"
#include "query/lesson_store.h"

namespace kotopen::kiroku {

// The signature and the titles' line.
std::string CsvHead();
// One lesson's line, appended to `out`.
void AppendCsvLine(std::string& out, const LessonRow& r);
// The whole CSV of a few rows.
std::string LessonsCsv(const std::vector<LessonRow>& rows);

struct CsvResult {
    bool ok = false;
    std::int64_t rows = 0;
    std::string why;
};

// Writes the chosen lessons in the order given to the file; false with a reason (a
// cancelled export is false with an empty reason). `progress` counts in steps of the
// store's own (done of total).
bool WriteLessonsCsv(const std::string& path, query::LessonStore& store, const query::LessonFilter& filter,
                     const query::LessonOrder& order, const query::Progress& progress, const query::Cancel& cancel,
                     std::int64_t* rows, std::string* whyNot);

}  // namespace kotopen::kiroku
