// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/sqlite_library.h"

#include "platform/core/opened_library.h"

namespace kotopen {
namespace {

// Loads SQLite at run time and fills one table of function pointers that the whole process shares.
// The first call of Open does the work inside a static initialiser: it loads the library, binds
// each function by name and sets the memory option. Later calls return the same pointer, or the
// same null with the stored reason, so a failed load is not tried again.
constexpr char kLibrary[] = "libsqlite3.so.0";

// The function's type is deduced from the table's field, so each pointer gets the signature
// declared in sqlite3.h.
template <typename Function>
bool Bind(void* library, const char* name, Function& function, std::string* whyNot) {
    if (BindFunction(library, name, function)) return true;
    *whyNot = std::string(kLibrary) + " has no " + name;
    return false;
}

}  // namespace

const SqliteLibrary* SqliteLibrary::Open(std::string* whyNot) {
    // Static, so that callers after the first failure still get its reason.
    static std::string why;
    // C++ runs this initialiser once, even when several threads arrive together: the others wait
    // until it ends.
    static const SqliteLibrary* const opened = []() -> const SqliteLibrary* {
        void* library = OpenLibrary(kLibrary);
        if (library == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : std::string(kLibrary) + " cannot be loaded";
            return nullptr;
        }
        // Static as well, because its address is handed out for the rest of the run.
        static SqliteLibrary s;
        // The chain stops at the first function not found, so the reason names that one.
        const bool found =
            Bind(library, "sqlite3_config", s.config, &why) && Bind(library, "sqlite3_open_v2", s.openV2, &why) && Bind(library, "sqlite3_close", s.close, &why) &&
            Bind(library, "sqlite3_busy_timeout", s.busyTimeout, &why) &&
            Bind(library, "sqlite3_exec", s.exec, &why) && Bind(library, "sqlite3_free", s.free, &why) &&
            Bind(library, "sqlite3_errmsg", s.errmsg, &why) && Bind(library, "sqlite3_errstr", s.errstr, &why) &&
            Bind(library, "sqlite3_extended_errcode", s.extendedErrcode, &why) &&
            Bind(library, "sqlite3_last_insert_rowid", s.lastInsertRowid, &why) &&
            Bind(library, "sqlite3_prepare_v2", s.prepareV2, &why) && Bind(library, "sqlite3_step", s.step, &why) &&
            Bind(library, "sqlite3_reset", s.reset, &why) && Bind(library, "sqlite3_finalize", s.finalize, &why) &&
            Bind(library, "sqlite3_bind_int64", s.bindInt64, &why) &&
            Bind(library, "sqlite3_bind_text", s.bindText, &why) &&
            Bind(library, "sqlite3_bind_null", s.bindNull, &why) &&
            Bind(library, "sqlite3_bind_blob", s.bindBlob, &why) &&
            Bind(library, "sqlite3_column_int", s.columnInt, &why) &&
            Bind(library, "sqlite3_column_int64", s.columnInt64, &why) &&
            Bind(library, "sqlite3_column_text", s.columnText, &why) &&
            Bind(library, "sqlite3_column_bytes", s.columnBytes, &why) &&
            Bind(library, "sqlite3_column_blob", s.columnBlob, &why) &&
            Bind(library, "sqlite3_column_type", s.columnType, &why) &&
            Bind(library, "sqlite3_db_config", s.dbConfig, &why) && Bind(library, "sqlite3_limit", s.limit, &why) &&
            Bind(library, "sqlite3_progress_handler", s.progressHandler, &why);
        if (found) {
            // No count of SQLite's memory: kept, it takes a lock at every allocation, and
            // the teacher's view reads many files on several threads at once.
            s.config(SQLITE_CONFIG_MEMSTATUS, 0);
            // The table is handed out only after the config call, which SQLite accepts only before
            // it is initialised, and opening a first database does that.
            return &s;
        }
        // Fields already bound point into the library being closed, so null is returned and not
        // the table.
        dlclose(library);  // of too old a version to use
        return nullptr;
    }();
    // Sqlite() passes no whyNot, so the reason is copied only for callers that ask.
    if (opened == nullptr && whyNot != nullptr) *whyNot = why;
    return opened;
}

}  // namespace kotopen
