#pragma once
// The lessons table's columns as the teacher's view reads them, named once: a column a
// later schema version adds is read everywhere by adding it here.

#include <string>

#include "history/lesson_row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kotopen {

// The select list of a lesson in a file of that schema version, for
// "SELECT <this> FROM lessons ..." (defined beside the reader's checks of a row).
const std::string& LessonColumns(int version);

// The lesson in the statement's first columns, as LessonColumns selects them, checked:
// a value no lesson can have marks the row damaged.
LessonRow LessonRowFrom(sqlite3_stmt* s);

// Whether the file's lessons table has every column this program reads in a file of
// that version; the first one missing in *missing otherwise.
bool HasLessonColumns(sqlite3* db, int version, std::string* missing);

}  // namespace kotopen
