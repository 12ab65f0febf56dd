// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CSV as school systems and spreadsheets write it: fields separated by commas (or tabs),
// a field in double quotes may hold commas, line ends and doubled quotes.

#include <string>
#include <string_view>
#include <vector>

namespace kotopen::school {

struct CsvRecord {
    int line = 0;  // the line it begins on, 1 for the first
    std::vector<std::string> fields;
};

std::vector<CsvRecord> ParseCsv(std::string_view text, char separator = ',');

// One field as CSV writes it: quoted when it holds a comma, a quote, a tab or a line end.
std::string CsvField(std::string_view field);

}  // namespace kotopen::school
