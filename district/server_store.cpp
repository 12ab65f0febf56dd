// SPDX-License-Identifier: GPL-3.0-or-later
#include "district/server_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>

namespace kotopen::district {
namespace {

constexpr std::int64_t kDaySeconds = 86'400;
// The columns of Select(), which LessonFrom reads.
constexpr int kSelectColumns = 23;
// The last rows of pages read that a page further on may start after.
constexpr size_t kPageEnds = 64;
// A lesson's local date is at most this far from its UTC date, so a range on the end
// time (the partitions' key, and the indexes') narrows a range of dates first.
constexpr std::int64_t kOffsetMargin = 2 * kDaySeconds;

// Appends a value and gives its parameter ("$3").
std::string Param(std::vector<std::string>& values, std::string value) {
    // The number is taken right after the push, so a name belongs to its own value even when two
    // calls stand in one concatenation and the compiler runs them in either order. The list must
    // go to Run whole and in this order.
    values.push_back(std::move(value));
    std::string name = "$";
    name += std::to_string(values.size());
    return name;
}

// The school year that begins on `day` (1 April), or that ends on it (31 March).
std::optional<int> YearBeginningOn(query::Day day) {
    using namespace std::chrono;
    // Days count from 1970-01-01: 19814 is 2024-04-01 and gives 2024, while 19815 is 2 April and
    // gives nothing.
    const year_month_day date{sys_days{days{day}}};
    if (date.month() != April || date.day() != std::chrono::day{1}) return std::nullopt;
    return static_cast<int>(date.year());
}
// The day after must begin a year, and the year that ends is the one before it: 19813 is
// 2024-03-31, the next day begins 2024, so the answer is 2023.
std::optional<int> YearEndingOn(query::Day day) {
    if (const std::optional<int> next = YearBeginningOn(day + 1)) return *next - 1;
    return std::nullopt;
}

}  // namespace

// No connection is made here; Open and Take make them when needed, so a server that cannot be
// reached shows only then.
ServerStore::ServerStore(std::string service) : m_service(std::move(service)) {}
ServerStore::~ServerStore() = default;

// Gives a pooled connection, or a new one when the pool is empty, or null when connecting fails.
// The reason for a failure is dropped here; only Open keeps it, in m_failure.
std::unique_ptr<PgConnection> ServerStore::Take() {
    {
        // The lock ends with this block, before Connect, so a slow connection attempt does not
        // hold up other threads that need the pool or the chosen school.
        const std::lock_guard lock(m_mutex);
        if (!m_pool.empty()) {
            auto db = std::move(m_pool.back());
            m_pool.pop_back();
            return db;
        }
    }
    auto db = std::make_unique<PgConnection>();
    ConnectFailure failure;
    if (!db->Connect(m_service, &failure)) return nullptr;
    return db;
}

// Keeps only a connection that is still up and outside a transaction. Any other is closed as the
// pointer goes out of scope, so the next taker never inherits an open or failed transaction. Null
// is accepted, for a Lease that got no connection.
void ServerStore::Give(std::unique_ptr<PgConnection> db) {
    if (db == nullptr || !db->Connected() || PQtransactionStatus(db->Handle()) != PQTRANS_IDLE) return;
    const std::lock_guard lock(m_mutex);
    m_pool.push_back(std::move(db));
}

// One connection for the length of a call, back to the pool after it.
class ServerStore::Lease {
public:
    // The lease may be empty, so every caller tests it before using the arrow.
    explicit Lease(ServerStore& store) : m_store(store), m_db(store.Take()) {}
    // Give locks m_mutex, so a function holding a Lease must have let go of that mutex before the
    // Lease is destroyed.
    ~Lease() { m_store.Give(std::move(m_db)); }
    PgConnection* operator->() { return m_db.get(); }
    explicit operator bool() const { return m_db != nullptr; }

private:
    ServerStore& m_store;
    std::unique_ptr<PgConnection> m_db;
};

// No code means all schools together. The remembered page ends can stay as they are, because the
// school is part of the question each one is stored under.
void ServerStore::SetSchool(std::optional<std::string> code) {
    const std::lock_guard lock(m_mutex);
    m_school = std::move(code);
}

// Both lists must keep the same 23 columns in the same order, since LessonFrom reads them by
// position and Page finds its key columns right after them. What the board may not read is filled
// with a constant of the same kind, so the reader needs no second form.
std::string ServerStore::Select() const {
    // The board's role may not read a name, a login, a machine or a file's row: a pupil is
    // the number the server gave them, in place of both the name and the login (so that
    // whatever groups lessons by pupil still tells pupils apart).
    if (m_pseudonymous)
        return "0, l.ended_utc, l.utc_offset_min, '', l.difficulty, l.mode, l.problem_set, l.lesson, l.result, l.unit,"
               " l.answered, l.right_count, l.refused, l.place, '児童 ' || l.pupil_id, '児童 ' || l.pupil_id, '',"
               " coalesce(l.right_chars, -1), l.pupil_grade, l.pupil_class, 0, '', l.school";
    return "l.row_id, l.ended_utc, l.utc_offset_min, l.host, l.difficulty, l.mode, l.problem_set, l.lesson, l.result,"
           " l.unit, l.answered, l.right_count, l.refused, l.place, l.name, coalesce(p.login, ''),"
           " coalesce(p.full_name, ''), coalesce(l.right_chars, -1), l.pupil_grade, l.pupil_class,"
           " coalesce(p.number, 0), coalesce(p.pupil_name, ''), l.school";
}

// The join is a LEFT JOIN so that a lesson without a pupil's row is still counted and listed.
// Anything that names p needs `who` to be true; leaving the join out spares the server work when
// nothing does.
std::string ServerStore::From(bool who) const {
    return m_pseudonymous || !who ? "kotopen.lessons l"
                                  : "kotopen.lessons l LEFT JOIN kotopen.pupils p ON p.pupil_id = l.pupil_id";
}

// Eight expressions in a fixed order: the first six are the key that PupilsJson writes and Where
// compares, the last two are names that are only shown. The coalesce calls matter for the key,
// because a NULL in a row comparison would make a lesson match no pupil.
std::vector<std::string> ServerStore::WhoParts() const {
    // The school year of the lesson's local date: it begins in April.
    const std::string year = "(EXTRACT(YEAR FROM (DATE '1970-01-01' + l.local_day) - INTERVAL '3 months'))::integer";
    if (m_pseudonymous) return {year, "'児童 ' || l.pupil_id", "''::text", "0", "''::text", "0", "''::text", "''::text"};
    // A lesson without a login is told apart by its host instead; with a login the host is left
    // blank, so one pupil on two machines stays one pupil.
    return {year,
            "coalesce(p.login, '')",
            "CASE WHEN coalesce(p.login, '') = '' THEN l.host ELSE '' END",
            "coalesce(p.grade, 0)::integer",
            "coalesce(p.class, '')",
            "coalesce(p.number, 0)::integer",
            "coalesce(p.full_name, '')",
            "coalesce(p.pupil_name, '')"};
}

namespace {

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Room for the backslash, the u, four hex digits and the ending zero: seven bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The pupils a filter chooses, as JSON for json_to_recordset.
std::string PupilsJson(const std::vector<query::PupilKey>& keys) {
    // An empty list gives "[]", which yields no records, so a filter with an empty choice of
    // pupils matches no lesson. That differs from a filter without a choice, which matches them
    // all.
    std::string json = "[";
    for (const query::PupilKey& k : keys) {
        // Only the opening bracket is there before the first pupil, so a longer text means that a
        // comma is due.
        if (json.size() > 1) json += ',';
        json += "{\"year\":" + std::to_string(k.year) + ",\"login\":" + JsonText(k.login) +
                ",\"host\":" + JsonText(k.host) + ",\"grade\":" + std::to_string(k.grade) +
                ",\"class\":" + JsonText(k.classText) + ",\"number\":" + std::to_string(k.number) + "}";
    }
    return json + "]";
}

// The join to the pupils is needed when the filter chooses pupils or the answer is grouped by
// them; other filters use columns of the lesson alone.
bool NeedsWho(const query::LessonFilter& f, unsigned by = 0) { return f.pupils.has_value() || (by & query::kByPupil) != 0; }

}  // namespace

// Reads the columns strictly in the order of Select(), so a column added, removed or moved there
// must change here too, along with kSelectColumns. Columns after those, such as Page's keys, are
// not touched.
LessonRow ServerStore::LessonFrom(const PgResult& r, int row) const {
    LessonRow l;
    int c = 0;
    l.id = r.Int(row, c++);
    l.endedUtc = r.Int(row, c++);
    l.utcOffsetMinutes = static_cast<int>(r.Int(row, c++));
    l.host = r.Text(row, c++);
    l.difficulty = static_cast<int>(r.Int(row, c++));
    l.mode = static_cast<int>(r.Int(row, c++));
    l.problemSet = static_cast<int>(r.Int(row, c++));
    l.lesson = static_cast<int>(r.Int(row, c++));
    l.result = static_cast<int>(r.Int(row, c++));
    l.unit = r.Text(row, c++);
    l.answered = static_cast<int>(r.Int(row, c++));
    l.right = static_cast<int>(r.Int(row, c++));
    l.refused = static_cast<int>(r.Int(row, c++));
    l.place = static_cast<int>(r.Int(row, c++));
    l.name = r.Text(row, c++);
    l.login = r.Text(row, c++);
    l.fullName = r.Text(row, c++);
    l.rightChars = static_cast<int>(r.Int(row, c++));
    l.pupilGrade = static_cast<int>(r.Int(row, c++));
    l.pupilClass = r.Text(row, c++);
    l.pupilNumber = static_cast<int>(r.Int(row, c++));
    l.pupilName = r.Text(row, c++);
    // The source is the school's index in m_schools, the same order in which Open returns its
    // states. A school that is not in the list leaves the row's source as it was constructed.
    const std::string school = r.Text(row, c++);
    for (size_t i = 0; i < m_schools.size(); ++i)
        if (m_schools[i].code == school) l.source = static_cast<int>(i);
    return l;
}

// Builds a condition on the lessons, adding its values to the list as it goes. It starts from TRUE
// so that each part can begin with AND and an empty filter is still valid SQL. Choosing pupils
// needs the join in From for a role that reads names, which callers decide with NeedsWho.
std::string ServerStore::Where(const query::LessonFilter& f, std::vector<std::string>& values) const {
    std::string sql = "TRUE";
    std::optional<std::string> school;
    {
        // The code is copied under the lock, so one query uses one school throughout even if
        // SetSchool is called meanwhile.
        const std::lock_guard lock(m_mutex);
        school = m_school;
    }
    if (school) sql += " AND l.school = " + Param(values, *school);
    if (f.from) {
        // For day 19814 the end time must be at least 19814 * 86400 - 172800 = 1711756800. That
        // only narrows the search, by two days too little; the test on local_day decides which
        // lessons belong.
        sql += " AND l.ended_utc >= " + Param(values, std::to_string(*f.from * kDaySeconds - kOffsetMargin)) +
               "::bigint AND l.local_day >= " + Param(values, std::to_string(*f.from)) + "::integer";
    }
    if (f.to) {
        // The last day is included, so the limit is the start of the day after it plus the margin:
        // for 19814 that is 19815 * 86400 + 172800 = 1712188800, not reached.
        sql += " AND l.ended_utc < " + Param(values, std::to_string((*f.to + 1) * kDaySeconds + kOffsetMargin)) +
               "::bigint AND l.local_day <= " + Param(values, std::to_string(*f.to)) + "::integer";
    }
    // To the board every host reads as empty, so asking for the empty host keeps all lessons and
    // asking for any other keeps none. No value is added in either case, so the parameter numbers
    // stay unbroken.
    if (f.host) sql += m_pseudonymous ? (f.host->empty() ? "" : " AND FALSE") : " AND l.host = " + Param(values, *f.host);
    if (f.name) {
        // The board's name is the text that Select() makes from the pupil's number, so a name it
        // was shown can be given back as a filter.
        sql += m_pseudonymous ? " AND '児童 ' || l.pupil_id = " + Param(values, *f.name)
                              : " AND l.name = " + Param(values, *f.name);
    }
    if (f.lesson) sql += " AND l.lesson = " + Param(values, std::to_string(*f.lesson)) + "::smallint";
    if (f.pupils) {
        // All chosen pupils travel as one JSON parameter, so the SQL stays the same length however
        // many there are. The column list after AS k must name the same keys and types that
        // PupilsJson writes.
        const std::vector<std::string> w = WhoParts();
        sql += " AND (" + w[0] + ", " + w[1] + ", " + w[2] + ", " + w[3] + ", " + w[4] + ", " + w[5] +
               ") IN (SELECT k.year, k.login, k.host, k.grade, k.class, k.number FROM json_to_recordset(" +
               Param(values, PupilsJson(*f.pupils)) +
               "::json) AS k(year integer, login text, host text, grade integer, class text, number integer))";
    }
    return sql;
}

// Gives a condition on kotopen.pupil_totals, or nothing when only the lessons can answer. Each
// refusal comes before the first value is added, so a caller can go on to Where with the same list
// and its parameters still start at the right number.
std::optional<std::string> ServerStore::TotalsWhere(const query::LessonFilter& f, std::vector<std::string>& values,
                                                    bool byYear) const {
    // The totals are not asked by host, by name or by chosen pupils, so any such filter sends the
    // question to the lessons.
    if (!m_hasTotals || f.host || f.name || f.pupils) return std::nullopt;
    std::optional<std::string> school;
    {
        const std::lock_guard lock(m_mutex);
        school = m_school;
    }
    // One pending school rules the totals out when all schools are asked for; with a school
    // chosen, only that school's own pending state counts.
    for (const std::string& pending : m_totalsPending)
        if (!school || *school == pending) return std::nullopt;
    std::optional<int> from, to;
    // A range fits the totals only when it cuts at school years. From 2023-04-01 to 2024-03-31
    // gives 2023 for both ends and so t.year from 2023 to 2023; from 2023-04-02 gives nothing.
    if (f.from && !(from = YearBeginningOn(*f.from))) return std::nullopt;
    if (f.to && !(to = YearEndingOn(*f.to))) return std::nullopt;
    // Every year together in the rows of year 0, unless the answer is by school year.
    std::string sql = from || to || byYear ? "t.year > 0" : "t.year = 0";
    if (school) sql += " AND t.school = " + Param(values, *school);
    if (from) sql += " AND t.year >= " + Param(values, std::to_string(*from)) + "::smallint";
    if (to) sql += " AND t.year <= " + Param(values, std::to_string(*to)) + "::smallint";
    if (f.lesson) sql += " AND t.lesson = " + Param(values, std::to_string(*f.lesson)) + "::smallint";
    return sql;
}

// Four parts that tell pupils apart without the school year or the host, in the order in which
// PupilLessons and Activity read them into `who`. The table's name is used only for the board;
// otherwise the query must have p joined.
std::vector<std::string> ServerStore::LessonPupilParts(const char* table) const {
    if (m_pseudonymous) return {"'児童 ' || " + std::string(table) + ".pupil_id", "0", "''::text", "0"};
    return {"coalesce(p.login, '')", "coalesce(p.grade, 0)::integer", "coalesce(p.class, '')",
            "coalesce(p.number, 0)::integer"};
}

// The keys, most important first, with the type each one's text is cast to when Page sends it back
// as a parameter. COLLATE "C" orders text by its bytes, whatever the database's own collation. The
// board's ties have no type, because Page does not send its keys back.
std::vector<ServerStore::OrderKey> ServerStore::OrderKeys(const query::LessonOrder& order) const {
    const std::string host = m_pseudonymous ? "''" : "l.host COLLATE \"C\"";
    const std::string name = m_pseudonymous ? "l.pupil_id" : "l.name COLLATE \"C\"";
    const std::string login = m_pseudonymous ? "l.pupil_id" : "coalesce(p.login, '') COLLATE \"C\"";
    const char* text = m_pseudonymous ? "bigint" : "text";
    OrderKey key{"l.ended_utc", "bigint"};  // also for a column this store does not know yet
    switch (order.column) {
        case query::SortColumn::Ended: break;
        case query::SortColumn::Host: key = {host, "text"}; break;
        case query::SortColumn::Name: key = {name, text}; break;
        case query::SortColumn::Lesson: key = {"l.lesson", "smallint"}; break;
        case query::SortColumn::Result: key = {"l.result", "integer"}; break;
        case query::SortColumn::Right: key = {"l.right_count", "integer"}; break;
        case query::SortColumn::Refused: key = {"l.refused", "integer"}; break;
        case query::SortColumn::Answered: key = {"l.answered", "integer"}; break;
        // A place of 0 is moved behind the small numbers: places 0, 2, 1 sort ascending as 1, 2,
        // 0.
        case query::SortColumn::Place: key = {"CASE WHEN l.place = 0 THEN 99 ELSE l.place END", "integer"}; break;
        case query::SortColumn::Login: key = {login, text}; break;
        default: break;
    }
    std::vector<OrderKey> keys = {key};
    // The end time is added once only; when it is already the first key, a second copy would bring
    // nothing.
    if (key.sql != "l.ended_utc") keys.push_back({"l.ended_utc", "bigint"});
    // Then a total order, so that pages never overlap (for the board, who may not read a
    // lesson's own key, as near to one as it may).
    if (m_pseudonymous) {
        for (const char* tie : {"l.school", "l.pupil_id", "l.lesson", "l.result"}) keys.push_back({tie, ""});
    } else {
        keys.push_back({"l.school", "text"});
        keys.push_back({"l.file_id", "uuid"});
        keys.push_back({"l.row_id", "bigint"});
    }
    return keys;
}

// Each key runs the same way, never some up and some down. Page depends on this, since its single
// row comparison after the last row read can only match an order with one direction.
std::string ServerStore::OrderBy(const query::LessonOrder& order) const {
    const char* way = order.descending ? " DESC" : "";
    std::string sql;
    for (const OrderKey& k : OrderKeys(order)) sql += (sql.empty() ? "" : ", ") + k.sql + way;
    return sql;
}

// Learns what the other methods rely on, in this order: the role's rights before Select() and
// From() are used, and the schools before LessonFrom looks one up. On failure it returns a single
// state that carries the reason, and the connection is closed rather than pooled.
std::vector<query::SourceState> ServerStore::Open(const query::Progress& progress, const query::Cancel& cancel) {
    std::vector<query::SourceState> states;
    auto db = std::make_unique<PgConnection>();
    if (!db->Connect(m_service, &m_failure)) {
        query::SourceState s;
        s.path = "サーバー";
        s.note = m_failure.message;
        states.push_back(std::move(s));
        return states;
    }
    auto fail = [&](const std::string& why) {
        m_failure.message = why;
        query::SourceState s;
        s.path = "サーバー";
        s.note = why;
        states.assign(1, std::move(s));
        return states;
    };
    PgResult names = db->Run("SELECT has_column_privilege('kotopen.lessons', 'name', 'SELECT')");
    if (!names.Ok()) return fail("サーバーの記録を読めません: " + names.Error());
    // PostgreSQL writes a boolean as "t" or "f"; anything but "t" turns on the pupil's number in
    // place of names.
    m_pseudonymous = names.Text(0, 0) != "t";
    PgResult schools = db->Run("SELECT school, name FROM kotopen.schools ORDER BY school");
    if (!schools.Ok()) return fail("サーバーの学校の一覧を読めません: " + schools.Error());
    m_schools.clear();
    for (int i = 0; i < schools.Rows(); ++i) m_schools.push_back({schools.Text(i, 0), schools.Text(i, 1)});
    // A server of an earlier schema has no totals: every answer then comes from the lessons.
    PgResult pending = db->Run("SELECT school FROM kotopen.totals_pending");
    // This query may fail without ending Open. No transaction is open, so the failed statement
    // leaves the connection usable for the ones after it.
    m_hasTotals = pending.Ok();
    m_totalsPending.clear();
    for (int i = 0; m_hasTotals && i < pending.Rows(); ++i) m_totalsPending.push_back(pending.Text(i, 0));
    if (progress) progress(0, static_cast<std::int64_t>(m_schools.size()));
    PgResult figures = db->Run(
        "SELECT school, count(*), min(local_day), max(local_day) FROM kotopen.lessons GROUP BY school");
    if (!figures.Ok()) return fail("サーバーの記録を読めません: " + figures.Error());
    // A school without lessons has no row in the grouped figures, so rows are found by code and
    // not by position.
    std::map<std::string, int> row;
    for (int i = 0; i < figures.Rows(); ++i) row[figures.Text(i, 0)] = i;
    for (size_t i = 0; i < m_schools.size(); ++i) {
        query::SourceState s;
        s.path = m_schools[i].name.empty() ? m_schools[i].code : m_schools[i].name;
        // After a cancel the remaining schools are still listed, with a note, so that the states
        // keep matching m_schools by index.
        s.reached = !cancel;
        s.read = s.reached;
        s.version = 0;
        if (const auto at = row.find(m_schools[i].code); s.read && at != row.end()) {
            s.lessons = figures.Int(at->second, 1);
            // Kept so that Count can answer the empty filter without a query.
            m_counted[m_schools[i].code] = s.lessons;
            s.firstDay = figures.Int(at->second, 2);
            s.lastDay = figures.Int(at->second, 3);
            PgResult last = db->Run("SELECT " + Select() + " FROM " + From() +
                                        " WHERE l.school = $1 ORDER BY l.ended_utc DESC LIMIT 1",
                                    {m_schools[i].code});
            if (last.Ok() && last.Rows() == 1) s.last = LessonFrom(last, 0);
        }
        if (!s.reached) s.note = "読みこみを とちゅうで やめました";
        states.push_back(std::move(s));
        if (progress) progress(static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(m_schools.size()));
    }
    Give(std::move(db));
    return states;
}

// Gives 0 when there is no connection, on cancel and when the query fails, so 0 does not prove
// that there are no lessons.
std::int64_t ServerStore::Count(const query::LessonFilter& filter, const query::Cancel& cancel) {
    if (filter == query::LessonFilter{}) {  // counted by Open, as a folder's files are
        std::optional<std::string> school;
        {
            const std::lock_guard lock(m_mutex);
            school = m_school;
        }
        std::int64_t n = 0;
        // The figures are those of Open: lessons that reach the server later are not in them until
        // Open runs again.
        for (const auto& [code, lessons] : m_counted)
            if (!school || *school == code) n += lessons;
        return n;
    }
    Lease db(*this);
    if (!db || cancel) return 0;
    std::vector<std::string> values;
    if (const std::optional<std::string> totals = TotalsWhere(filter, values)) {
        // The sum over no rows is NULL, which coalesce turns into 0.
        PgResult r = db->Run("SELECT coalesce(sum(t.lessons), 0) FROM kotopen.pupil_totals t WHERE " + *totals, values);
        return r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : 0;
    }
    const std::string where = Where(filter, values);
    PgResult r = db->Run("SELECT count(*) FROM " + From(NeedsWho(filter)) + " WHERE " + where, values);
    return r.Ok() && r.Rows() == 1 ? r.Int(0, 0) : 0;
}

// Reads `count` rows from position `first`, counted from 0, and remembers where the page ended so
// that a later one can begin there. A negative start, a count below 1 or any failure gives an
// empty list.
std::vector<LessonRow> ServerStore::Page(const query::LessonFilter& filter, const query::LessonOrder& order,
                                         std::int64_t first, int count, const query::Cancel& cancel) {
    std::vector<LessonRow> rows;
    if (first < 0 || count <= 0) return rows;
    Lease db(*this);
    if (!db || cancel) return rows;
    std::vector<std::string> values;
    const std::string where = Where(filter, values);
    const std::vector<OrderKey> keys = OrderKeys(order);
    // The question without its page, to find the pages already read of it.
    std::string question = where + " ORDER BY " + OrderBy(order);
    for (const std::string& v : values) question += '\x1f' + v;
    // A page after one already read starts after that page's last row, by its key: the
    // server goes there through the index instead of counting every row before it. Only
    // where the order is total (a school's teacher, who may read each lesson's key).
    std::string after;
    std::int64_t skip = first;
    if (!m_pseudonymous) {
        std::optional<PageEnd> from;
        {
            const std::lock_guard lock(m_mutex);
            auto best = m_pageEnds.end();
            // Looks for the nearest end before this page. With ends at rows 49 and 99 and a page
            // from 150, row 99 wins, and the server then skips 50 rows instead of 150.
            for (auto e = m_pageEnds.begin(); e != m_pageEnds.end(); ++e)
                if (e->question == question && e->row < first && (best == m_pageEnds.end() || e->row > best->row)) best = e;
            if (best != m_pageEnds.end()) {
                // The end used is kept as the newest too.
                from = std::move(*best);
                m_pageEnds.erase(best);
                m_pageEnds.push_back(*from);
            }
        }
        if (from) {
            const char* than = order.descending ? " < " : " > ";
            const char* orEqual = order.descending ? " <= " : " >= ";
            std::string mine, theirs;
            for (size_t i = 0; i < keys.size(); ++i) {
                // PostgreSQL compares two rows from left to right, the first difference deciding,
                // which is just how ORDER BY treats the keys. Both sides must therefore list the
                // keys in the same order.
                mine += (i > 0 ? ", " : "") + keys[i].sql;
                theirs += (i > 0 ? ", " : "") + Param(values, from->key[i]) + "::" + keys[i].type;
            }
            // The first key alone as well, which an index on it can take.
            after = " AND (" + mine + ")" + than + "(" + theirs + ") AND " + keys[0].sql + orEqual + "$" +
                    std::to_string(values.size() - keys.size() + 1) + "::" + keys[0].type;
            // The rows between the end used and this page are still skipped: first 100 after row
            // 49 leaves 50, and after row 99 leaves 0.
            skip = first - from->row - 1;
        }
    }
    std::string keyColumns;
    if (!m_pseudonymous)
        for (const OrderKey& k : keys) keyColumns += ", (" + k.sql + ")::text";
    const std::string offset = Param(values, std::to_string(skip)), limit = Param(values, std::to_string(count));
    PgResult r = db->Run("SELECT " + Select() + keyColumns + " FROM " + From() + " WHERE " + where + after +
                             " ORDER BY " + OrderBy(order) + " OFFSET " + offset + "::bigint LIMIT " + limit +
                             "::integer",
                         values);
    if (!r.Ok()) return rows;
    rows.reserve(static_cast<size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) rows.push_back(LessonFrom(r, i));
    // A page past the last lesson has no rows and so no end to remember.
    if (!m_pseudonymous && r.Rows() > 0) {
        // The end is a position in the whole list: 50 rows from 100 end at row 149, so the page
        // from 150 skips nothing.
        PageEnd end{question, first + r.Rows() - 1, {}};
        const int last = r.Rows() - 1, base = kSelectColumns;
        for (size_t i = 0; i < keys.size(); ++i) end.key.push_back(r.Text(last, base + static_cast<int>(i)));
        // Kept as the newest; a page read again replaces its own end, so that a view
        // asking the same page over and over does not push out the others.
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_pageEnds, [&](const PageEnd& e) { return e.row == end.row && e.question == end.question; });
        m_pageEnds.push_back(std::move(end));
        if (m_pageEnds.size() > kPageEnds) m_pageEnds.pop_front();
    }
    return rows;
}

// Groups the chosen lessons by the parts set in `by` and adds up their results. The columns are
// added in a fixed order (day, host, name, lesson, pupil, then eight figures), and the reading
// loop at the end tests the same bits in the same order; the two must change together.
std::vector<query::GroupTotal> ServerStore::Totals(const query::LessonFilter& filter, unsigned by,
                                                   const query::Cancel& cancel) {
    std::vector<query::GroupTotal> out;
    Lease db(*this);
    if (!db || cancel) return out;
    // What each group is told by, what it shows, and how groups are ordered (as the
    // folder's files order them, text by its bytes); the board's pupils are grouped by
    // their number and only then written as text. An empty group: a part that is the
    // same for every lesson.
    struct Part {
        std::string group, shown, order;
    };
    std::vector<Part> parts;
    const std::string c = " COLLATE \"C\"";
    // The pupils' totals answer a question by lesson, and for the board by pupil, over
    // whole school years; any other from the lessons themselves.
    std::vector<std::string> values;
    // For a role that reads names only the lesson can be grouped from the totals, so the queries
    // on t never mention p and need no join.
    const unsigned fromTotals = query::kByLesson | (m_pseudonymous ? query::kByName | query::kByPupil : 0u);
    // A pupil's key holds the school year, so grouping by pupil asks for the rows of single years
    // and not those of year 0.
    const std::optional<std::string> totals =
        (by & ~fromTotals) == 0 ? TotalsWhere(filter, values, (by & query::kByPupil) != 0) : std::nullopt;
    const std::string a = totals ? "t" : "l";
    if (by & query::kByDay) parts.push_back({"l.local_day", "l.local_day", "l.local_day"});
    // A text is grouped by the same expression it is ordered by, so that one sort does
    // for both.
    auto text = [&](const std::string& sql) {
        const std::string collated = "(" + sql + ")" + c;
        return Part{collated, collated, collated};
    };
    if (by & query::kByHost) parts.push_back(m_pseudonymous ? Part{"", "''", ""} : text("l.host"));
    if (by & query::kByName) parts.push_back(text(m_pseudonymous ? "'児童 ' || " + a + ".pupil_id" : "l.name"));
    if (by & query::kByLesson) parts.push_back({a + ".lesson", a + ".lesson", a + ".lesson"});
    std::vector<std::string> who = WhoParts();
    // WhoParts speaks of the lesson's columns; from the totals the year and the number must come
    // from t instead. This happens only for the board, whose other parts are constants.
    if (totals) who[0] = "t.year::integer", who[1] = "'児童 ' || t.pupil_id";
    if (by & query::kByPupil) {
        for (size_t i = 0; i < 6; ++i) {
            const bool isText = i == 1 || i == 2 || i == 4;
            // The board's pupil is its number alone: the rest are constants, which
            // GROUP BY and ORDER BY would take for column positions.
            if (m_pseudonymous && i >= 2) parts.push_back({"", who[i], ""});
            else parts.push_back(isText ? text(who[i]) : Part{who[i], who[i], who[i]});
        }
    }
    std::string shown, group, order;
    for (const Part& part : parts) {
        shown += part.shown + ", ";
        if (!part.group.empty()) group += (group.empty() ? "" : ", ") + part.group;
        if (!part.order.empty()) order += (order.empty() ? "" : ", ") + part.order;
    }
    // The names are not part of the group, so a pupil stays one group if they differ; max only
    // picks one to show.
    if (by & query::kByPupil) shown += "max(" + who[6] + "), max(" + who[7] + "), ";
    std::string sql = "SELECT " + shown;
    // The board's totals by pupil and lesson over every year are rows of year 0 as they
    // stand: one a group (a pupil's number is the district's), nothing to add up.
    const bool rowsAreGroups = totals && m_pseudonymous && !filter.from && !filter.to &&
                               (by & (query::kByName | query::kByLesson | query::kByPupil)) ==
                                   (query::kByName | query::kByLesson);
    if (rowsAreGroups) {
        sql += "t.lessons, t.result_sum, t.result_squares, t.result_min, t.result_max, t.first_ended, t.last_ended,"
               " t.unit FROM kotopen.pupil_totals t WHERE " + *totals + " ORDER BY " + order;
        // The order is already in the SQL, and an empty group keeps the line that would add GROUP
        // BY and a second ORDER BY from running.
        group.clear();
    } else if (totals) {
        sql += "sum(t.lessons), sum(t.result_sum), sum(t.result_squares), min(t.result_min), max(t.result_max),"
               " min(t.first_ended), max(t.last_ended), max(t.unit) FROM kotopen.pupil_totals t WHERE " + *totals;
    } else {
        // The square is worked out as float8, since an integer one would overflow from 46341 up:
        // 46341 * 46341 = 2147488281, above the limit of 2147483647.
        sql += "count(*), sum(l.result), sum(l.result::float8 * l.result), min(l.result), max(l.result),"
               " min(l.ended_utc), max(l.ended_utc), max(l.unit) FROM " + From(NeedsWho(filter, by)) + " WHERE " +
               Where(filter, values);
    }
    // Without a group the query is one plain aggregate, which returns a single row even when
    // nothing matched; the loop drops that row by its count of 0, before it reads the figures that
    // are then NULL.
    if (!group.empty()) sql += " GROUP BY " + group + " ORDER BY " + order;
    PgResult r = db->Run(sql, values);
    if (!r.Ok()) return out;
    for (int i = 0; i < r.Rows(); ++i) {
        query::GroupTotal t;
        int k = 0;
        if (by & query::kByDay) t.day = r.Int(i, k++);
        if (by & query::kByHost) t.host = r.Text(i, k++);
        if (by & query::kByName) t.name = r.Text(i, k++);
        if (by & query::kByLesson) t.lesson = static_cast<int>(r.Int(i, k++));
        if (by & query::kByPupil) {
            t.pupil.year = static_cast<int>(r.Int(i, k++));
            t.pupil.login = r.Text(i, k++);
            t.pupil.host = r.Text(i, k++);
            t.pupil.grade = static_cast<int>(r.Int(i, k++));
            t.pupil.classText = r.Text(i, k++);
            t.pupil.number = static_cast<int>(r.Int(i, k++));
            t.fullName = r.Text(i, k++);
            t.pupilName = r.Text(i, k++);
        }
        t.lessons = r.Int(i, k++);
        if (t.lessons == 0) continue;  // no group at all: the totals of nothing
        t.resultSum = r.Int(i, k++);
        // A float8 may arrive with a fraction or an exponent, so its text goes through strtod and
        // not through Int.
        t.resultSquares = std::strtod(r.Text(i, k++).c_str(), nullptr);
        t.resultMin = static_cast<int>(r.Int(i, k++));
        t.resultMax = static_cast<int>(r.Int(i, k++));
        t.firstEnded = r.Int(i, k++);
        t.lastEnded = r.Int(i, k++);
        t.unit = r.Text(i, k++);
        out.push_back(std::move(t));
    }
    return out;
}

// Adds up the keys expected and missed and the wrong keys typed instead, over the lessons that
// have key data. If one of the three queries fails the answer is left empty, so a partial result
// is never shown.
query::KeyTotals ServerStore::Keys(const query::LessonFilter& filter, const query::Cancel& cancel) {
    query::KeyTotals out;
    if (cancel) return out;
    std::vector<std::string> values;
    const std::string where = Where(filter, values) + " AND l.key_codes IS NOT NULL";
    // The three questions at once, each on a connection of its own: each runs through
    // every chosen practice-1 lesson.
    auto ask = [&](const std::string& sql) {
        // The SQL is copied into the task, but the values are shared by reference. That holds
        // because nothing changes them once the tasks start, and the futures wait for their tasks
        // before `values` is destroyed, even if get() throws.
        return std::async(std::launch::async, [this, sql, &values] {
            Lease db(*this);
            return db ? db->Run(sql, values) : PgResult();
        });
    };
    const std::string from = From(NeedsWho(filter));
    // unnest walks the three arrays side by side: codes {97, 98} with expected {5, 3} and missed
    // {1, 0} give the rows (97, 5, 1) and (98, 3, 0).
    auto keys = ask("SELECT u.k, sum(u.e), sum(u.m) FROM " + from + ","
                    " unnest(l.key_codes, l.key_expected, l.key_missed) AS u(k, e, m) WHERE " +
                    where + " GROUP BY u.k ORDER BY u.k");
    // The most frequent mistakes come first; ties go by the key's code and then the typed one, so
    // the order is the same each time.
    auto misses = ask("SELECT u.k, u.t, sum(u.c) FROM " + from + ","
                      " unnest(l.miss_keys, l.miss_typed, l.miss_counts) AS u(k, t, c) WHERE " +
                      where + " GROUP BY u.k, u.t ORDER BY 3 DESC, 1, 2");
    // Counted apart, because after unnest a lesson appears once for each of its keys and count(*)
    // would count keys.
    auto lessons = ask("SELECT count(*) FROM " + from + " WHERE " + where);
    const PgResult k = keys.get(), m = misses.get(), n = lessons.get();
    if (!k.Ok() || !m.Ok() || !n.Ok()) return out;
    // The code goes through unsigned char so that one above 127 keeps its byte: 177 becomes the
    // char with the bits 0xB1.
    auto key = [](long long code) { return static_cast<char>(static_cast<unsigned char>(code)); };
    for (int i = 0; i < k.Rows(); ++i) out.keys.push_back({key(k.Int(i, 0)), k.Int(i, 1), k.Int(i, 2)});
    for (int i = 0; i < m.Rows(); ++i) out.misses.push_back({key(m.Int(i, 0)), key(m.Int(i, 1)), m.Int(i, 2)});
    out.lessons = n.Int(0, 0);
    return out;
}

// Gives each lesson with its pupil, oldest first. Lessons that ended at the same second are
// ordered by school and then by the tie columns, which for the board are only those it may read.
std::vector<query::PupilLesson> ServerStore::PupilLessons(const query::LessonFilter& filter,
                                                          const query::Cancel& cancel) {
    std::vector<query::PupilLesson> out;
    Lease db(*this);
    if (!db || cancel) return out;
    std::vector<std::string> values;
    const std::vector<std::string> who = LessonPupilParts("l");
    const std::string tie = m_pseudonymous ? "l.pupil_id, l.lesson, l.result" : "l.file_id, l.row_id";
    // The nine columns are read below by number, so their order here and there must agree. A count
    // of right characters that is missing arrives as -1, which keeps it apart from a true 0.
    PgResult r = db->Run("SELECT " + who[0] + ", " + who[1] + ", " + who[2] + ", " + who[3] +
                             ", l.local_day, l.ended_utc, l.lesson, l.result, coalesce(l.right_chars, -1) FROM " +
                             From(!m_pseudonymous) + " WHERE " + Where(filter, values) +
                             " ORDER BY l.ended_utc, l.school, " + tie,
                         values);
    if (!r.Ok()) return out;
    out.reserve(static_cast<size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) {
        query::PupilLesson l;
        l.who = {r.Text(i, 0), static_cast<int>(r.Int(i, 1)), r.Text(i, 2), static_cast<int>(r.Int(i, 3))};
        l.day = r.Int(i, 4);
        l.endedUtc = r.Int(i, 5);
        l.lesson = static_cast<int>(r.Int(i, 6));
        l.result = static_cast<int>(r.Int(i, 7));
        l.rightChars = static_cast<int>(r.Int(i, 8));
        out.push_back(std::move(l));
    }
    return out;
}

// Gives each pupil's number of lessons and last day, over all school years in the filter together:
// the year is no part of this key, so lessons of two years add up to one entry.
std::vector<query::PupilActivity> ServerStore::Activity(const query::LessonFilter& filter,
                                                       const query::Cancel& cancel) {
    std::vector<query::PupilActivity> out;
    Lease db(*this);
    if (!db || cancel) return out;
    std::vector<std::string> values;
    const std::optional<std::string> totals = TotalsWhere(filter, values);
    const std::vector<std::string> who = LessonPupilParts(totals ? "t" : "l");
    std::string sql = "SELECT " + who[0] + ", " + who[1] + ", " + who[2] + ", " + who[3];
    if (totals) {
        sql += ", sum(t.lessons), max(t.last_day) FROM kotopen.pupil_totals t";
        if (!m_pseudonymous) sql += " LEFT JOIN kotopen.pupils p ON p.pupil_id = t.pupil_id";
        sql += " WHERE " + *totals;
    } else {
        sql += ", count(*), max(l.local_day) FROM " + From(!m_pseudonymous) + " WHERE " + Where(filter, values);
    }
    // Grouping by position also works where a part is a constant, as the board's grade is. Written
    // out, a bare 0 would itself be taken for a position and refused.
    PgResult r = db->Run(sql + " GROUP BY 1, 2, 3, 4", values);
    if (!r.Ok()) return out;
    for (int i = 0; i < r.Rows(); ++i) {
        query::PupilActivity a;
        a.who = {r.Text(i, 0), static_cast<int>(r.Int(i, 1)), r.Text(i, 2), static_cast<int>(r.Int(i, 3))};
        a.lessons = r.Int(i, 4);
        a.lastDay = r.Int(i, 5);
        if (a.lessons > 0) out.push_back(std::move(a));
    }
    // In the pupils' order, as the folder's files give them.
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.who < y.who; });
    return out;
}

// Sends the rows as text in batches and leaves the number written so far in `rows`. It returns
// false on cancel, on an error or when `take` refuses a batch; `whyNot` is set only for errors of
// the server.
bool ServerStore::Stream(const query::LessonFilter& filter, const query::LessonOrder& order, const RowText& text,
                         const std::function<bool(std::string_view)>& take, const query::Progress& progress,
                         const query::Cancel& cancel, std::int64_t* rows, std::string* whyNot) {
    *rows = 0;
    // Counted before the lease is taken, so that Count's connection is back in the pool and can
    // serve the export too. The total is only for the progress: lessons may arrive before the
    // transaction begins, so the final number of rows can differ.
    const std::int64_t total = Count(filter, cancel);
    Lease db(*this);
    if (!db) {
        *whyNot = "サーバーにつなげません";
        return false;
    }
    std::vector<std::string> values;
    const std::string sql = "SELECT " + Select() + " FROM " + From() + " WHERE " + Where(filter, values) +
                            " ORDER BY " + OrderBy(order);
    // A cursor in one read-only transaction: every row as at its start, a batch at a time.
    PgResult begin = db->Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    PgResult declared = db->Run("DECLARE export NO SCROLL CURSOR FOR " + sql, values);
    if (!begin.Ok() || !declared.Ok()) {
        *whyNot = "サーバーの記録を読めません: " + (begin.Ok() ? declared.Error() : begin.Error());
        // A connection still in a transaction would not go back to the pool, so it is ended here
        // as well as after the loop.
        db->Run("ROLLBACK");
        return false;
    }
    std::string batch;
    bool ok = true;
    for (;;) {
        if (cancel) {
            ok = false;
            break;
        }
        // 12000 rows come as 5000, 5000, 2000 and then 0, and the empty fetch is what ends the
        // loop.
        PgResult r = db->Run("FETCH 5000 FROM export");
        if (!r.Ok()) {
            *whyNot = "サーバーの記録を読めません: " + r.Error();
            ok = false;
            break;
        }
        for (int i = 0; i < r.Rows(); ++i) text(LessonFrom(r, i), batch);
        *rows += r.Rows();
        // A batch is handed on once it reaches 4 MiB (4194304 bytes), and whatever is left goes
        // with the empty last fetch. Its size is tested only after a whole fetch, so a batch can
        // be larger than that.
        if (batch.size() >= (4u << 20) || r.Rows() == 0) {
            // `take` gets a view of the batch, which is cleared right after, so it must use or
            // copy the text before it returns. Without any rows it is not called at all.
            if (!batch.empty() && !take(batch)) {
                ok = false;
                break;
            }
            batch.clear();
        }
        if (progress) progress(*rows, total);
        if (r.Rows() == 0) break;
    }
    db->Run(ok ? "COMMIT" : "ROLLBACK");
    return ok;
}

}  // namespace kotopen::district
