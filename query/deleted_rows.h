// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Leaving out the lessons of the pupils in a school folder's deleted.csv, for every reader
// of the history: as SQL on a file's lessons (the folder store) and as a test of one row
// (a reader that goes through rows, such as the district upload).

#include <string>
#include <vector>

#include "history/lesson_row.h"
#include "school/deleted_pupils.h"

namespace kotopen::query {

// Whether the row belongs to a pupil who left.
bool IsDeletedRow(const std::vector<school::DeletedPupil>& pupils, const LessonRow& row);

// " AND NOT (...)" on the lessons table named `l` of a file of schema version 2 or later,
// with the values written in (quoted); empty for an empty list. A file of version 1 has
// no chosen pupils and needs nothing.
std::string DeletedRowsSql(const std::vector<school::DeletedPupil>& pupils);

}  // namespace kotopen::query
