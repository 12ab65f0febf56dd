// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons as CSV for a spreadsheet: UTF-8 with a signature (a Japanese spreadsheet
// then reads it as UTF-8), Japanese column titles, CR LF line ends. Every text field is
// kept from being run as a formula, and no field turns into a time it is not.

#include <string>
#include <vector>

#include "history/lesson_row.h"
#include "query/lesson_store.h"
#include "query/pupil_attribution.h"

namespace kotopen::kiroku {

// The signature and the line of column titles: the lesson's columns, then its login and
// its pupil as the class list of its school year has them (grade, class, number, name).
std::string CsvHead();
// One lesson's line, appended to `out`; its pupil placed by `who`.
void AppendCsvRecord(std::string& out, const LessonRow& r, const query::PupilAttribution& who = {});
std::string CsvRecord(const LessonRow& r, const query::PupilAttribution& who = {});

std::string LessonsCsv(const std::vector<LessonRow>& rows, const query::PupilAttribution& who = {});

// Writes the CSV in place of the file, whole or not at all; false with a reason.
bool WriteLessonsCsv(const std::string& path, const std::vector<LessonRow>& rows, std::string* whyNot,
                     const query::PupilAttribution& who = {});

// The same for the lessons a store chooses, in the order given, written as they are read,
// a batch at a time, so that memory stays flat however many there are. The rows written
// in *rows; a cancelled export is false with an empty reason (the target untouched).
// `progress` counts in the store's steps (done of total).
bool WriteLessonsCsv(const std::string& path, query::LessonStore& store, const query::LessonFilter& filter,
                     const query::LessonOrder& order, const query::Progress& progress, const query::Cancel& cancel,
                     std::int64_t* rows, std::string* whyNot, const query::PupilAttribution& who = {});

struct CsvResult {
    bool ok = false;
    std::int64_t rows = 0;
    std::string why;
};

}  // namespace kotopen::kiroku
