#pragma once
// The history file's tables and the steps that bring a file of any earlier version up
// to the current one, each in its own transaction.

#include <string>

struct sqlite3;

namespace kotopen {

// The version this program writes; a file's version is in its table schema_version.
int CurrentSchemaVersion();

// The file's version: 0 for a new, empty file; -1 when it cannot be read.
int SchemaVersionOf(sqlite3* db);

// Brings the file up to the current version. False with a reason when a step fails or
// the file is of a later version than this program knows (it is then left as it is).
bool MigrateSchema(sqlite3* db, std::string* whyNot);

}  // namespace kotopen
