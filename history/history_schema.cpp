// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_schema.h"

#include <span>

#include "history/sqlite_library.h"

namespace kotopen {
namespace {

// Step i takes a file from version i to version i + 1. Steps are only ever added.
constexpr const char* kMigrations[] = {
    // 0 -> 1: the lessons, and practice 1's key counts and wrong keys per lesson.
    "CREATE TABLE schema_version(version INTEGER NOT NULL);"
    "INSERT INTO schema_version VALUES(0);"
    "CREATE TABLE lessons("
    "  id INTEGER PRIMARY KEY,"
    "  ended_utc INTEGER NOT NULL,"          // seconds since 1970 UTC
    "  utc_offset_min INTEGER NOT NULL,"     // local offset at the end, in minutes
    "  host TEXT NOT NULL,"
    "  difficulty INTEGER NOT NULL, mode INTEGER NOT NULL, problem_set INTEGER NOT NULL,"
    "  lesson INTEGER NOT NULL,"
    "  result INTEGER NOT NULL, unit TEXT NOT NULL,"
    "  answered INTEGER NOT NULL, right_count INTEGER NOT NULL, refused INTEGER NOT NULL,"
    "  place INTEGER,"                       // 1 to 5, NULL for none
    "  name TEXT);"                          // NULL until the ranking dialog closes with one
    "CREATE INDEX lessons_by_end ON lessons(ended_utc);"
    "CREATE TABLE key_counts("
    "  lesson_id INTEGER NOT NULL REFERENCES lessons(id),"
    "  key TEXT NOT NULL, expected INTEGER NOT NULL, missed INTEGER NOT NULL,"
    "  PRIMARY KEY(lesson_id, key)) WITHOUT ROWID;"
    "CREATE TABLE key_misses("
    "  lesson_id INTEGER NOT NULL REFERENCES lessons(id),"
    "  key TEXT NOT NULL, typed TEXT NOT NULL, count INTEGER NOT NULL,"
    "  PRIMARY KEY(lesson_id, key, typed)) WITHOUT ROWID;",
    // 1 -> 2: who typed it (the login, the account's full name, and the pupil chosen from
    // the class list on a shared login), the characters of the right answers, and the
    // file's own random id. Rows of version 1 keep an empty login and no characters.
    "ALTER TABLE lessons ADD COLUMN login TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE lessons ADD COLUMN full_name TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE lessons ADD COLUMN right_chars INTEGER;"   // NULL: not known
    "ALTER TABLE lessons ADD COLUMN pupil_grade INTEGER;"   // NULL: no pupil chosen
    "ALTER TABLE lessons ADD COLUMN pupil_class TEXT;"
    "ALTER TABLE lessons ADD COLUMN pupil_number INTEGER;"
    "ALTER TABLE lessons ADD COLUMN pupil_name TEXT;"
    "CREATE TABLE file_info(file_id TEXT NOT NULL);"
    "INSERT INTO file_info VALUES(lower(hex(randomblob(16))));",
    // 2 -> 3: the teacher's word list of a lesson of one, by its id (the file name, which
    // stays when the list is edited or retitled) and its title then; NULL for the bank.
    "ALTER TABLE lessons ADD COLUMN word_list TEXT; ALTER TABLE lessons ADD COLUMN word_list_title TEXT;",
};

constexpr int kCurrentVersion = static_cast<int>(std::size(kMigrations));

bool Exec(sqlite3* db, const char* sql, std::string* whyNot, int* code) {
    char* message = nullptr;
    if (Sqlite().exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    *code = Sqlite().extendedErrcode(db);
    if (whyNot != nullptr) *whyNot = message != nullptr ? message : Sqlite().errmsg(db);
    Sqlite().free(message);
    return false;
}

// Reads one integer; the error code (and message) are taken before the statement goes,
// since finalising it resets them.
bool ReadInt(sqlite3* db, const char* sql, int* value, int* code, std::string* why) {
    sqlite3_stmt* stmt = nullptr;
    int result = Sqlite().prepareV2(db, sql, -1, &stmt, nullptr);
    if (result == SQLITE_OK) result = Sqlite().step(stmt);
    bool ok = result == SQLITE_ROW && Sqlite().columnType(stmt, 0) == SQLITE_INTEGER;
    if (ok) {
        *value = Sqlite().columnInt(stmt, 0);
    } else if (result == SQLITE_ROW || result == SQLITE_DONE) {
        *code = SQLITE_CORRUPT;  // a version table without a version
        *why = "no version in it";
    } else {
        *code = Sqlite().extendedErrcode(db);
        *why = Sqlite().errmsg(db);
    }
    Sqlite().finalize(stmt);
    return ok;
}

// Whether a version table that gave this code is damage, rather than a moment's trouble
// such as a busy file or a full disk.
bool IsUnreadableSchema(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

}  // namespace

int CurrentSchemaVersion() { return kCurrentVersion; }

int SchemaVersionOf(sqlite3* db, int* code, std::string* whyNot) {
    int ignoredCode = SQLITE_OK;
    std::string ignoredWhy;
    if (code == nullptr) code = &ignoredCode;
    if (whyNot == nullptr) whyNot = &ignoredWhy;
    *code = SQLITE_OK;
    int has = 0;
    if (!ReadInt(db, "SELECT count(*) FROM sqlite_schema WHERE name='schema_version'", &has, code, whyNot)) return -1;
    if (has == 0) return 0;
    int version = -1;
    if (!ReadInt(db, "SELECT max(version) FROM schema_version", &version, code, whyNot)) return -1;
    return version;
}

bool MigrateSchema(sqlite3* db, std::string* whyNot, int* code) {
    int ignored = SQLITE_OK;
    if (code == nullptr) code = &ignored;
    *code = SQLITE_OK;
    for (;;) {
        // Each step reads the version again inside its own write transaction, so two
        // programs opening one new file never both run a step.
        if (!Exec(db, "BEGIN IMMEDIATE", whyNot, code)) return false;
        std::string why;
        const int version = SchemaVersionOf(db, code, &why);
        if (version == kCurrentVersion) return Exec(db, "COMMIT", whyNot, code);
        if (version < 0 || version > kCurrentVersion) {
            Sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (version > kCurrentVersion) *code = SQLITE_OK;
            // A version table that cannot be read is a damaged file, whatever SQLite says.
            else if (IsUnreadableSchema(*code)) *code = SQLITE_CORRUPT;
            if (whyNot != nullptr)
                *whyNot = version < 0 ? "the version table cannot be read: " + why
                                      : "the file is of a later version (" + std::to_string(version) + ")";
            return false;
        }
        const std::string step = std::string(kMigrations[version]) + "UPDATE schema_version SET version=" +
                                 std::to_string(version + 1) + ";";
        if (!Exec(db, step.c_str(), whyNot, code) || !Exec(db, "COMMIT", whyNot, code)) {
            Sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
}

}  // namespace kotopen
