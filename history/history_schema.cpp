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
};

constexpr int kCurrentVersion = static_cast<int>(std::size(kMigrations));

bool Exec(sqlite3* db, const char* sql, std::string* whyNot) {
    char* message = nullptr;
    if (Sqlite().exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (whyNot != nullptr) *whyNot = message != nullptr ? message : Sqlite().errmsg(db);
    Sqlite().free(message);
    return false;
}

}  // namespace

int CurrentSchemaVersion() { return kCurrentVersion; }

int SchemaVersionOf(sqlite3* db) {
    sqlite3_stmt* table = nullptr;
    if (Sqlite().prepareV2(db, "SELECT count(*) FROM sqlite_schema WHERE name='schema_version'", -1, &table,
                           nullptr) != SQLITE_OK)
        return -1;
    const bool has = Sqlite().step(table) == SQLITE_ROW && Sqlite().columnInt(table, 0) > 0;
    Sqlite().finalize(table);
    if (!has) return 0;
    sqlite3_stmt* version = nullptr;
    if (Sqlite().prepareV2(db, "SELECT max(version) FROM schema_version", -1, &version, nullptr) != SQLITE_OK)
        return -1;
    const int v = Sqlite().step(version) == SQLITE_ROW ? Sqlite().columnInt(version, 0) : -1;
    Sqlite().finalize(version);
    return v;
}

bool MigrateSchema(sqlite3* db, std::string* whyNot) {
    for (;;) {
        // Each step reads the version again inside its own write transaction, so two
        // programs opening one new file never both run a step.
        if (!Exec(db, "BEGIN IMMEDIATE", whyNot)) return false;
        const int version = SchemaVersionOf(db);
        if (version == kCurrentVersion) return Exec(db, "COMMIT", whyNot);
        if (version < 0 || version > kCurrentVersion) {
            Exec(db, "ROLLBACK", nullptr);
            if (whyNot != nullptr)
                *whyNot = version < 0 ? std::string("the version table cannot be read: ") + Sqlite().errmsg(db)
                                      : "the file is of a later version (" + std::to_string(version) + ")";
            return false;
        }
        const std::string step = std::string(kMigrations[version]) + "UPDATE schema_version SET version=" +
                                 std::to_string(version + 1) + ";";
        if (!Exec(db, step.c_str(), whyNot) || !Exec(db, "COMMIT", whyNot)) {
            Exec(db, "ROLLBACK", nullptr);
            return false;
        }
    }
}

}  // namespace kotopen
