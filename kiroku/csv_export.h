#pragma once
// The lessons as CSV for a spreadsheet: UTF-8 with a signature (a Japanese spreadsheet
// then reads it as UTF-8), Japanese column titles, CR LF line ends.

#include <string>
#include <vector>

#include "history/lesson_row.h"

namespace kotopen::kiroku {

std::string LessonsCsv(const std::vector<LessonRow>& rows);

// Writes the CSV to the file; false with a reason.
bool WriteLessonsCsv(const std::string& path, const std::vector<LessonRow>& rows, std::string* whyNot);

}  // namespace kotopen::kiroku
