// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history file's tables and the steps that bring a file of any earlier version up
// to the current one, each in its own transaction.

#include <string>

struct sqlite3;

namespace kotopen {

// The version this program writes; a file's version is in its table schema_version.
int CurrentSchemaVersion();

// The file's version: 0 for a new, empty file; -1 when it cannot be read, with SQLite's
// error code (SQLITE_CORRUPT for a version table that holds no version) and its reason.
int SchemaVersionOf(sqlite3* db, int* code = nullptr, std::string* whyNot = nullptr);

// Brings the file up to the current version. False with a reason and SQLite's error code
// when a step fails (SQLITE_CORRUPT when the version table cannot be read) or the file is
// of a later version than this program knows (it is then left as it is, code SQLITE_OK).
bool MigrateSchema(sqlite3* db, std::string* whyNot, int* code = nullptr);

}  // namespace kotopen
