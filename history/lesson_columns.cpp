#include "history/lesson_columns.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "history/sqlite_library.h"

namespace kotopen {
namespace {

// The table's own column names, in the order kLessonColumns reads them.
constexpr const char* kNames[] = {"id",     "ended_utc", "utc_offset_min", "host",     "difficulty",
                                  "mode",   "problem_set", "lesson",       "result",   "unit",
                                  "answered", "right_count", "refused",    "place",    "name"};

std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string();
}

}  // namespace

const char* const kLessonColumns =
    "id, ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson, result, unit,"
    " answered, right_count, refused, coalesce(place, 0), coalesce(name, '')";

int LessonColumnCount() { return static_cast<int>(std::size(kNames)); }

LessonRow LessonRowFrom(sqlite3_stmt* s, int first) {
    LessonRow r;
    r.id = Sqlite().columnInt64(s, first + 0);
    r.endedUtc = Sqlite().columnInt64(s, first + 1);
    r.utcOffsetMinutes = Sqlite().columnInt(s, first + 2);
    r.host = Text(s, first + 3);
    r.difficulty = Sqlite().columnInt(s, first + 4);
    r.mode = Sqlite().columnInt(s, first + 5);
    r.problemSet = Sqlite().columnInt(s, first + 6);
    r.lesson = Sqlite().columnInt(s, first + 7);
    r.result = Sqlite().columnInt(s, first + 8);
    r.unit = Text(s, first + 9);
    r.answered = Sqlite().columnInt(s, first + 10);
    r.right = Sqlite().columnInt(s, first + 11);
    r.refused = Sqlite().columnInt(s, first + 12);
    r.place = Sqlite().columnInt(s, first + 13);
    r.name = Text(s, first + 14);
    return r;
}

bool HasLessonColumns(sqlite3* db, std::string* missing) {
    sqlite3_stmt* stmt = nullptr;
    if (Sqlite().prepareV2(db, "SELECT name FROM pragma_table_info('lessons')", -1, &stmt, nullptr) != SQLITE_OK) {
        *missing = "lessons";
        return false;
    }
    std::vector<std::string> present;
    while (Sqlite().step(stmt) == SQLITE_ROW) present.push_back(Text(stmt, 0));
    Sqlite().finalize(stmt);
    for (const char* name : kNames) {
        if (std::find(present.begin(), present.end(), name) == present.end()) {
            *missing = name;
            return false;
        }
    }
    return true;
}

}  // namespace kotopen
