// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A history file of the first schema version (no login, no word lists), as machines that
// have not been updated still write it.

#include <sqlite3.h>

#include <string>

namespace kotopen::test {

// The tables of schema version 1, as its files hold them.
inline constexpr const char* kFirstVersionTables =
    "CREATE TABLE schema_version(version INTEGER NOT NULL); INSERT INTO schema_version VALUES(1);"
    "CREATE TABLE lessons(id INTEGER PRIMARY KEY, ended_utc INTEGER NOT NULL, utc_offset_min INTEGER NOT NULL,"
    " host TEXT NOT NULL, difficulty INTEGER NOT NULL, mode INTEGER NOT NULL, problem_set INTEGER NOT NULL,"
    " lesson INTEGER NOT NULL, result INTEGER NOT NULL, unit TEXT NOT NULL, answered INTEGER NOT NULL,"
    " right_count INTEGER NOT NULL, refused INTEGER NOT NULL, place INTEGER, name TEXT);"
    "CREATE INDEX lessons_by_end ON lessons(ended_utc);"
    "CREATE TABLE key_counts(lesson_id INTEGER NOT NULL REFERENCES lessons(id), key TEXT NOT NULL,"
    " expected INTEGER NOT NULL, missed INTEGER NOT NULL, PRIMARY KEY(lesson_id, key)) WITHOUT ROWID;"
    "CREATE TABLE key_misses(lesson_id INTEGER NOT NULL REFERENCES lessons(id), key TEXT NOT NULL,"
    " typed TEXT NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(lesson_id, key, typed)) WITHOUT ROWID;";

// Makes `path` a file of schema version 1 holding what the SQL `rows` inserts; false where
// SQLite could not.
inline bool WriteFirstVersionFile(const std::string& path, const std::string& rows) {
    sqlite3* db = nullptr;
    const std::string sql = std::string(kFirstVersionTables) + rows;
    const bool made = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

}  // namespace kotopen::test
