#pragma once
// The lessons as CSV for a spreadsheet: UTF-8 with a signature (a Japanese spreadsheet
// then reads it as UTF-8), Japanese column titles, CR LF line ends. Every text field is
// kept from being run as a formula, and no field turns into a time it is not.

#include <string>
#include <vector>

#include "history/lesson_row.h"

namespace kotopen::kiroku {

// The signature and the line of column titles.
std::string CsvHead();
// One lesson's line.
std::string CsvRecord(const LessonRow& r);

std::string LessonsCsv(const std::vector<LessonRow>& rows);

// Writes the CSV in place of the file, whole or not at all; false with a reason.
bool WriteLessonsCsv(const std::string& path, const std::vector<LessonRow>& rows, std::string* whyNot);

}  // namespace kotopen::kiroku
