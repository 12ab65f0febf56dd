// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One connection to the district's PostgreSQL server, through libpq. The service is a
// connection string or "service=NAME" (pg_service.conf); libpq finds the password in
// ~/.pgpass, or a client certificate or GSSAPI does without one. A password written into
// the service itself is refused (it would stand on a command line), and a server that is
// not on this machine is used only with sslmode=verify-full: the check is made on the
// options libpq has resolved (service file and environment included) before anything is
// sent to the server.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace kotopen::district {

// Why a connection could not be made: a service that is refused before any connection
// (a bad argument) or a server that could not be reached or refused us.
struct ConnectFailure {
    bool refusedHere = false;  // the service itself is unsafe or malformed
    std::string message;       // Japanese, with libpq's own reason
};

// What a query gave back; empty rows for a command.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* r) : m_result(r, PQclear) {}
    bool Ok() const;
    int Rows() const { return m_result ? PQntuples(m_result.get()) : 0; }
    bool IsNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) != 0; }
    std::string Text(int row, int column) const;
    long long Int(int row, int column) const;
    // The rows a command changed.
    long long Affected() const;
    // The server's reason, and its SQLSTATE ("42501" for a privilege refused).
    std::string Error() const;
    std::string State() const;

private:
    std::shared_ptr<PGresult> m_result;
};

class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects; false with the reason. `seconds`: how long to wait for the server.
    bool Connect(const std::string& service, ConnectFailure* failure, int seconds = 20);
    bool Connected() const;

    // A command or query with its values as text parameters ($1, $2, ...), never spliced
    // into the SQL. A failed one leaves its reason in the result.
    PgResult Run(const std::string& sql, const std::vector<std::string>& values = {});
    PgResult RunNullable(const std::string& sql, const std::vector<const char*>& values);
    // Sends `data` (COPY text format) to a COPY ... FROM STDIN command.
    bool CopyIn(const std::string& copySql, const std::string& data, std::string* whyNot);

    std::string LastError() const;
    PGconn* Handle() const { return m_conn; }

private:
    PGconn* m_conn = nullptr;
};

// Whether every host the options name is this machine (a Unix socket, localhost, a
// loopback address); exposed for the tests.
bool AllHostsLocal(const std::string& hosts, const std::string& hostaddrs);

// COPY text format: a value with its backslash, tab and line ends escaped, and \N for
// none. Text from a history file is made valid UTF-8 without NULs first.
void AppendCopyText(std::string& out, const std::string& value);
std::string ValidUtf8(const std::string& text);
// A JSON string of valid UTF-8 text (for json_to_recordset).
std::string JsonText(const std::string& text);

}  // namespace kotopen::district
