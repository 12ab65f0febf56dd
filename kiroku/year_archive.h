// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Archiving a school year: its lessons (by each lesson's local date, 1 April to 31 March)
// copied from the pupils' files into a new history file of the teacher's own,
// <school folder>/archive/<年度>-<login>-<time>.sqlite3, with a new random file id. The
// pupils' files are only read; the rows of pupils in deleted.csv are not copied. The
// archive is an ordinary history file, so the view opens archive/ like any folder.

#include <cstdint>
#include <string>
#include <vector>

#include "query/lesson_query.h"
#include "school/deleted_pupils.h"

namespace kotopen::kiroku {

struct ArchiveResult {
    bool ok = false;
    std::string path;           // the archive written
    std::int64_t lessons = 0;   // copied into it
    std::vector<std::pair<std::string, std::string>> unread;  // files left out, and why
    std::string why;            // when not ok
};

// The files are read as hostile input, as the view reads them; a file that cannot be read
// is left out and named. Nothing is written when no file could be read or the copy
// fails (a half-written archive is removed); cancelling leaves nothing either.
ArchiveResult ArchiveYear(const std::string& schoolFolder, const std::vector<std::string>& files, int year,
                          const std::vector<school::DeletedPupil>& leftOut, const query::Cancel& cancel);

// kotopen-kiroku --archive-year 年度 --school DIR: the school folder's history/ files.
int RunArchiveYear(const std::string& schoolFolder, int year);

}  // namespace kotopen::kiroku
