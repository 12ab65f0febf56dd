// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One prepared statement of a reader's connection: a statement that fails to prepare is
// simply not Ok(), and every step on it answers false, so a damaged file reads as unreadable.

#include <cstdint>
#include <string>

#include "history/sqlite_library.h"

namespace kotopen {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const std::string& sql) {
        if (Sqlite().prepareV2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
    }
    ~SqliteStatement() {
        if (m_stmt != nullptr) Sqlite().finalize(m_stmt);
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* Get() const { return m_stmt; }
    int Step() { return m_stmt != nullptr ? Sqlite().step(m_stmt) : SQLITE_ERROR; }
    void Bind(int at, const std::string& text) {
        if (m_stmt != nullptr) Sqlite().bindText(m_stmt, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int at, std::int64_t value) {
        if (m_stmt != nullptr) Sqlite().bindInt64(m_stmt, at, value);
    }
    // Steps through the rows; false when the statement failed.
    template <typename Row>
    bool Each(Row row) {
        if (m_stmt == nullptr) return false;
        int step;
        while ((step = Sqlite().step(m_stmt)) == SQLITE_ROW) row(m_stmt);
        return step == SQLITE_DONE;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace kotopen
