// SPDX-License-Identifier: GPL-3.0-or-later
#include "district/pg_connection.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kotopen::district {
namespace {

// Wraps libpq for one server connection: connecting within a time limit, running statements with
// parameters, sending COPY data and preparing text for both. Connect comes first and checks the
// given options before it drives the handshake to its end. Statements hand back a PgResult, whose
// accessors read the libpq result it holds; an empty one stands for having no connection. The text
// helpers at the end touch no connection and can be used at any time.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Empty parts are kept so that positions still line up between two lists: "a,,b" gives three parts
// and an empty string gives one empty part.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t comma = list.find(',', at);
        parts.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) return parts;
        at = comma + 1;
    }
}

bool IsLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1";
}

// The value libpq resolved for an option, empty when it has none.
std::string OptionOf(PQconninfoOption* options, const char* name) {
    for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o)
        if (std::strcmp(o->keyword, name) == 0) return o->val != nullptr ? o->val : "";
    return {};
}

}  // namespace

// Hosts and addresses are paired by position and the shorter list is filled up with empty entries.
// One outside entry decides: "localhost,db1" without addresses gives false at db1, since libpq may
// go on to any host of the list.
bool AllHostsLocal(const std::string& hosts, const std::string& hostaddrs) {
    const std::vector<std::string> names = Split(hosts), addresses = Split(hostaddrs);
    for (size_t i = 0; i < std::max(names.size(), addresses.size()); ++i) {
        const std::string name = i < names.size() ? names[i] : "";
        const std::string address = i < addresses.size() ? addresses[i] : "";
        // An address given is where libpq connects, whatever the name says.
        if (!address.empty()) {
            if (!IsLoopback(address)) return false;
            continue;
        }
        // An empty name means libpq's default, and a name starting with / or @ is a Unix socket,
        // so none of these leaves the machine.
        if (name.empty() || name[0] == '/' || name[0] == '@' || name == "localhost" || IsLoopback(name)) continue;
        return false;
    }
    return true;
}

bool PgResult::Ok() const {
    if (!m_result) return false;
    const ExecStatusType s = PQresultStatus(m_result.get());
    // PGRES_COPY_IN counts as success because it is the answer CopyIn waits for before it sends
    // data.
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_COPY_IN;
}

// An SQL NULL comes back as an empty string, and as 0 from Int, so a caller cannot tell it from a
// stored empty text or zero.
std::string PgResult::Text(int row, int column) const {
    const char* v = PQgetvalue(m_result.get(), row, column);
    return v != nullptr ? std::string(v, static_cast<size_t>(PQgetlength(m_result.get(), row, column))) : "";
}

long long PgResult::Int(int row, int column) const {
    const char* v = PQgetvalue(m_result.get(), row, column);
    return v != nullptr ? std::strtoll(v, nullptr, 10) : 0;
}

long long PgResult::Affected() const {
    // libpq gives the count as text, empty for commands that have none, which strtoll turns into
    // 0.
    return m_result ? std::strtoll(PQcmdTuples(m_result.get()), nullptr, 10) : 0;
}

std::string PgResult::Error() const {
    if (!m_result) return "サーバーとつながっていません";
    return Trimmed(PQresultErrorMessage(m_result.get()));
}

std::string PgResult::State() const {
    if (!m_result) return {};
    const char* s = PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE);
    return s != nullptr ? s : "";
}

PgConnection::~PgConnection() {
    if (m_conn != nullptr) PQfinish(m_conn);
}

bool PgConnection::Connect(const std::string& service, ConnectFailure* failure, int seconds) {
    failure->refusedHere = false;
    char* error = nullptr;
    // This parses the string alone, without the environment or the service file, so the password
    // check below sees just what was written in it.
    PQconninfoOption* given = PQconninfoParse(service.c_str(), &error);
    if (given == nullptr) {
        failure->refusedHere = true;
        failure->message = "サーバーの指定を読めません: " + Trimmed(error != nullptr ? error : "");
        PQfreemem(error);
        return false;
    }
    const bool passwordGiven = !OptionOf(given, "password").empty();
    PQconninfoFree(given);
    if (passwordGiven) {
        failure->refusedHere = true;
        failure->message = "パスワードはサーバーの指定に書かないでください (コマンドラインやログに残ります)。"
                           "~/.pgpass (0600)、クライアント証明書または GSSAPI を使います";
        return false;
    }
    // libpq resolves the service file and the environment as it starts; the first step
    // looks the host up and starts the socket's connect, and sends nothing that matters
    // yet: the check stands on the options it would use.
    m_conn = PQconnectStart(service.c_str());
    if (m_conn == nullptr) {
        failure->message = "libpq が使えません";
        return false;
    }
    PQconninfoOption* used = PQconninfo(m_conn);
    const std::string hosts = OptionOf(used, "host"), addresses = OptionOf(used, "hostaddr");
    const std::string sslmode = OptionOf(used, "sslmode");
    PQconninfoFree(used);
    if (!AllHostsLocal(hosts, addresses) && sslmode != "verify-full") {
        PQfinish(m_conn);
        // The destructor finishes any connection that is not null, so the pointer must be cleared
        // after PQfinish here.
        m_conn = nullptr;
        failure->refusedHere = true;
        failure->message = "この機械の外のサーバー (" + (addresses.empty() ? hosts : addresses) +
                           ") には sslmode=verify-full でだけつなぎます (今は sslmode=" + sslmode + ")";
        return false;
    }
    // PQconnectStart returns an object even when it failed at once. It is kept, since LastError
    // reads the reason from it.
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        failure->message = "サーバーにつなげません: " + LastError();
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // libpq asks that the first wait be for writing, as if PQconnectPoll had just returned that
    // state.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) {
            failure->message = "サーバーにつなげません: " + LastError();
            return false;
        }
        // The deadline is set once before the loop, so all the steps of the handshake share the
        // one limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The socket is asked for on each turn because libpq may open another one while
        // connecting, for instance for the next host.
        pollfd fd{PQsocket(m_conn), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (left.count() <= 0 || (fd.fd >= 0 && poll(&fd, 1, static_cast<int>(left.count())) == 0)) {
            failure->message = "サーバーが " + std::to_string(seconds) + " 秒のあいだ答えません";
            return false;
        }
        state = PQconnectPoll(m_conn);
    }
    return true;
}

bool PgConnection::Connected() const { return m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK; }

PgResult PgConnection::Run(const std::string& sql, const std::vector<std::string>& values) {
    std::vector<const char*> v;
    v.reserve(values.size());
    // These pointers borrow from the caller's strings, which outlive the call. Each value ends at
    // its first NUL byte.
    for (const std::string& s : values) v.push_back(s.c_str());
    return RunNullable(sql, v);
}

PgResult PgConnection::RunNullable(const std::string& sql, const std::vector<const char*>& values) {
    if (m_conn == nullptr) return PgResult();
    // A null pointer among the values is sent as SQL NULL. The server works out the parameter
    // types, and results come as text, which Text and Int rely on.
    return PgResult(PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                 nullptr, 0));
}

bool PgConnection::CopyIn(const std::string& copySql, const std::string& data, std::string* whyNot) {
    PgResult start(PQexec(m_conn, copySql.c_str()));
    if (!start.Ok()) {
        *whyNot = start.Error();
        return false;
    }
    // PQputCopyData takes its length as an int, so the data goes in pieces of 1 MiB: 2.5 MiB makes
    // three calls. A cut may fall inside a row, as COPY does not heed piece borders.
    constexpr size_t kPiece = 1 << 20;
    for (size_t at = 0; at < data.size(); at += kPiece) {
        const size_t n = std::min(kPiece, data.size() - at);
        if (PQputCopyData(m_conn, data.data() + at, static_cast<int>(n)) != 1) {
            *whyNot = LastError();
            return false;
        }
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1) {
        *whyNot = LastError();
        return false;
    }
    bool ok = true;
    // The server reports refused rows only here. Reading goes on to the null result even after an
    // error, since the connection takes no new command before that.
    while (PGresult* r = PQgetResult(m_conn)) {
        PgResult result(r);
        if (!result.Ok()) {
            ok = false;
            *whyNot = result.Error();
        }
    }
    return ok;
}

std::string PgConnection::LastError() const {
    return m_conn != nullptr ? Trimmed(PQerrorMessage(m_conn)) : "libpq が使えません";
}

std::string ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte's top bits give the length: 0xE3 >> 4 is 14, so three bytes. A stray
        // continuation byte gives 0 and counts as bad.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool good = length > 0 && i + length <= n;
        for (size_t k = 1; good && k < length; ++k) good = (s[i + k] & 0xC0) == 0x80;
        if (good && length > 1) {
            // No overlong forms, no surrogates, nothing past U+10FFFF.
            std::uint32_t cp = c & (0xFF >> (length + 1));
            for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            // Indexed by length, the smallest code point that needs that many bytes: C0 AF decodes
            // to 0x2F, below 0x80, and is refused.
            const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            good = cp >= least[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (!good) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // Only one byte is skipped, so a good character after a broken one survives: E3 41
            // becomes U+FFFD and A.
            ++i;
            continue;
        }
        // NUL is valid UTF-8 but PostgreSQL text cannot hold it, so it is dropped.
        if (c != 0) out.append(text, i, length);
        i += length;
    }
    return out;
}

void AppendCopyText(std::string& out, const std::string& value) {
    for (const char c : value) {
        switch (c) {
            // Tab and newline part columns and rows in COPY text, and a backslash starts an
            // escape. Doubled, a value of \N stays those two characters and does not become NULL.
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    // The unsigned type matters: as signed chars, the bytes of kana would be negative and fall
    // under the control-character test.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace kotopen::district
