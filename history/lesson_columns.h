#pragma once
// The lessons table's columns as the teacher's view reads them, named once: a column a
// later schema version adds is read everywhere by adding it here.

#include <string>

#include "history/lesson_row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kotopen {

// The select list of a lesson, for "SELECT <this> FROM lessons ...".
extern const char* const kLessonColumns;
// How many result columns kLessonColumns makes.
int LessonColumnCount();

// The lesson in the statement's columns first .. first + LessonColumnCount() - 1.
LessonRow LessonRowFrom(sqlite3_stmt* s, int first = 0);

// Whether the file's lessons table has every column this program reads; the first one
// missing in *missing otherwise.
bool HasLessonColumns(sqlite3* db, std::string* missing);

}  // namespace kotopen
