// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A school system's class list into the school folder: roster-<年度>.csv for the
// teachers, and, for this school year, names.csv for the pupils' machines.

#include <ctime>
#include <string>
#include <vector>

#include "school/class_list.h"

namespace kotopen::kiroku {

struct RosterImport {
    std::string file;          // the school system's export
    std::string schoolFolder;  // must exist
    int year = 0;              // 年度; 0: the school year of `now`
    std::string loginPattern;  // for missing logins, e.g. s{年度}{組}{番号:2}
};

// Writes the year's roster-<年度>.csv and, for this school year (`thisYear`), names.csv,
// each atomically; the files written go into `written`. False with the reason when one
// cannot be written.
bool WriteRosterFiles(const std::string& schoolFolder, int year, int thisYear, const std::vector<school::Pupil>& pupils,
                      std::vector<std::string>* written, std::string* whyNot);

// Prints what it wrote and each line it skipped. The export's statuses: 0 every line
// read, 1 written without the lines named on standard error, 2 nothing written.
int ImportRoster(const RosterImport& import, std::time_t now);

}  // namespace kotopen::kiroku
