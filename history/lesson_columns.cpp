// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/lesson_columns.h"

#include <algorithm>
#include <vector>

#include "history/sqlite_library.h"

namespace kotopen {
namespace {

// The table's own column names: those of every version, then those of versions 2 and 3 on.
constexpr const char* kNames[] = {"id",     "ended_utc",   "utc_offset_min", "host",   "difficulty",
                                  "mode",   "problem_set", "lesson",         "result", "unit",
                                  "answered", "right_count", "refused",      "place",  "name"};
// The lists add up by version: a version 1 file is checked against kNames alone, a version 3 file
// against all three.
constexpr const char* kSecondVersionNames[] = {"login",       "full_name",    "right_chars", "pupil_grade",
                                               "pupil_class", "pupil_number", "pupil_name"};
constexpr const char* kThirdVersionNames[] = {"word_list", "word_list_title"};

}  // namespace

bool HasLessonColumns(sqlite3* db, int version, std::string* missing) {
    sqlite3_stmt* stmt = nullptr;
    if (Sqlite().prepareV2(db, "SELECT name FROM pragma_table_info('lessons')", -1, &stmt, nullptr) != SQLITE_OK) {
        *missing = "lessons";
        return false;
    }
    std::vector<std::string> present;
    while (Sqlite().step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(Sqlite().columnText(stmt, 0));
        // Copied, since SQLite's text pointer is good only until the next step.
        if (text != nullptr) present.emplace_back(text);
    }
    Sqlite().finalize(stmt);
    // Writes *missing only on a failed lookup. all_of and && stop there, so the first missing name
    // is the one kept.
    auto has = [&](const char* name) {
        if (std::find(present.begin(), present.end(), name) != present.end()) return true;
        *missing = name;
        return false;
    };
    return std::all_of(std::begin(kNames), std::end(kNames), has) &&
           (version < 2 || std::all_of(std::begin(kSecondVersionNames), std::end(kSecondVersionNames), has)) &&
           (version < 3 || std::all_of(std::begin(kThirdVersionNames), std::end(kThirdVersionNames), has));
}

}  // namespace kotopen
