// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libsqlite3, opened when a history file is first opened rather than linked: linked, it
// would be loaded and relocated at every start of the pupils' program, which writes its
// history only at the first result. Only its header is used at build time.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace kotopen {

struct SqliteLibrary {
    decltype(&sqlite3_config) config = nullptr;
    decltype(&sqlite3_open_v2) openV2 = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_busy_timeout) busyTimeout = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_free) free = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_errstr) errstr = nullptr;
    decltype(&sqlite3_extended_errcode) extendedErrcode = nullptr;
    decltype(&sqlite3_last_insert_rowid) lastInsertRowid = nullptr;
    decltype(&sqlite3_prepare_v2) prepareV2 = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_bind_blob) bindBlob = nullptr;
    decltype(&sqlite3_column_int) columnInt = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_column_blob) columnBlob = nullptr;
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_db_config) dbConfig = nullptr;
    decltype(&sqlite3_limit) limit = nullptr;
    decltype(&sqlite3_progress_handler) progressHandler = nullptr;

    // Null where the library or one of its functions is missing, with the reason in
    // *whyNot. Opened at the first call and kept for the rest of the run.
    static const SqliteLibrary* Open(std::string* whyNot = nullptr);
};

// The library, for code that only runs on a database already open, and so with the
// library loaded.
inline const SqliteLibrary& Sqlite() { return *SqliteLibrary::Open(); }

// A text column's bytes as they are (empty for NULL), good until the statement steps on.
inline std::string_view ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return text != nullptr ? std::string_view(text, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string_view();
}

// A key column's one character, or 0 when it holds anything else.
inline char ColumnKey(sqlite3_stmt* s, int column) {
    const std::string_view t = ColumnText(s, column);
    return t.size() == 1 ? t[0] : 0;
}

}  // namespace kotopen
