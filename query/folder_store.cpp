// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/folder_store.h"

#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <tuple>
#include <unordered_map>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/lesson_columns.h"
#include "history/sqlite_library.h"
#include "history/sqlite_statement.h"
#include "query/deleted_rows.h"
#include "query/parallel.h"
#include "query/file_summary.h"
#include "query/read_reason.h"
#include "query/text_spill.h"

namespace kotopen::query {
namespace {

constexpr std::int64_t kDaySeconds = 86'400;
// A lesson's local date is at most this far from its UTC date (offsets are within a
// day), so the files' index on the end time narrows a date range before the exact test.
constexpr std::int64_t kOffsetMargin = 2 * kDaySeconds;
constexpr size_t kKeptOrders = 3;
// Each thread of an export holds a connection and a batch of texts: six keep its memory
// within what an export may take.
constexpr unsigned kStreamThreads = 6;

using Statement = SqliteStatement;

std::string Text(sqlite3_stmt* s, int column) { return std::string(ColumnText(s, column)); }

// Who typed a lesson (see PupilKey), as SQL on the lessons table named `l` of a file of
// that schema version; ?7 is the file's own login when its owner tells it (NULL: the
// rows'). Texts are cut as the reader cuts them, so that a key read is a key matched.
struct WhoColumns {
    std::string year, login, host, grade, classText, number, fullName, pupilName;
};

const WhoColumns& WhoOf(int version) {
    static const WhoColumns second = [] {
        WhoColumns w;
        w.year = "coalesce(CAST(strftime('%Y', l.ended_utc + 60 * l.utc_offset_min, 'unixepoch', '-3 months')"
                 " AS INTEGER), 0)";
        w.login = "coalesce(?7, substr(l.login, 1, 256))";
        w.host = "CASE WHEN " + w.login + " = '' THEN substr(l.host, 1, 256) ELSE '' END";
        w.grade = "CASE WHEN typeof(l.pupil_grade) = 'integer' THEN l.pupil_grade ELSE 0 END";
        w.classText = "CASE WHEN typeof(l.pupil_grade) = 'integer' THEN substr(coalesce(l.pupil_class, ''), 1, 256)"
                      " ELSE '' END";
        w.number = "CASE WHEN typeof(l.pupil_grade) = 'integer' AND typeof(l.pupil_number) = 'integer'"
                   " THEN l.pupil_number ELSE 0 END";
        w.fullName = "substr(l.full_name, 1, 256)";
        w.pupilName = "CASE WHEN typeof(l.pupil_grade) = 'integer' THEN substr(coalesce(l.pupil_name, ''), 1, 256)"
                      " ELSE '' END";
        return w;
    }();
    static const WhoColumns first = [] {
        WhoColumns w = second;
        w.login = "coalesce(?7, '')";
        w.host = "CASE WHEN " + w.login + " = '' THEN substr(l.host, 1, 256) ELSE '' END";
        w.grade = w.number = "0";
        w.classText = w.fullName = w.pupilName = "''";
        return w;
    }();
    return version >= 2 ? second : first;
}

// A pupil's key as one text, as SQL makes it of a lesson and as the filter lists it.
constexpr char kKeySeparator = '\x1f';

// The school year of a lesson as SQL, for a filter that wants only these years: a few
// comparisons of the local time with each year's April, where the calendar's own
// reckoning would cost more than the rest of the question.
std::string YearsSql(const std::vector<PupilKey>& keys) {
    std::vector<int> years;
    for (const PupilKey& k : keys) years.push_back(k.year);
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    auto april = [](int year) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = 3;
        tm.tm_mday = 1;
        return static_cast<std::int64_t>(timegm(&tm));
    };
    const std::string local = "(l.ended_utc + 60 * l.utc_offset_min)";
    std::string sql = "CASE";
    for (const int year : years) {
        if (year <= 0) continue;
        sql += " WHEN " + local + " >= " + std::to_string(april(year)) + " AND " + local + " < " +
               std::to_string(april(year + 1)) + " THEN " + std::to_string(year);
    }
    return sql == "CASE" ? "0" : sql + " ELSE 0 END";
}

std::string KeyTextSql(int version, const std::vector<PupilKey>& keys) {
    WhoColumns w = WhoOf(version);
    w.year = YearsSql(keys);
    std::string sql;
    for (const std::string* part : {&w.year, &w.login, &w.host, &w.grade, &w.classText, &w.number}) {
        if (!sql.empty()) sql += " || char(31) || ";
        sql += "(" + *part + ")";
    }
    return sql;
}

std::string KeyText(const PupilKey& k) {
    const char sep = kKeySeparator;
    return std::to_string(k.year) + sep + k.login + sep + k.host + sep + std::to_string(k.grade) + sep + k.classText +
           sep + std::to_string(k.number);
}

// A JSON array of texts, for json_each: the filter's keys are bound, never written into SQL.
std::string JsonArray(const std::vector<PupilKey>& keys) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "[";
    for (const PupilKey& k : keys) {
        if (json.size() > 1) json += ',';
        json += '"';
        for (const unsigned char c : KeyText(k)) {
            if (c == '"' || c == '\\') {
                json += '\\';
                json += static_cast<char>(c);
            } else if (c < 0x20) {
                json += "\\u00";
                json += kHex[c >> 4];
                json += kHex[c & 15];
            } else {
                json += static_cast<char>(c);
            }
        }
        json += '"';
    }
    return json + "]";
}

// The filter as SQL on the lessons table named `l` of a file of that schema version, its
// values bound by number.
// The pupil filter on a file of one login: the years wanted of its lessons without a
// chosen pupil, and the keys of its chosen pupils; the key is then made only of those.
std::string OneLoginPupilsSql(const std::vector<PupilKey>& keys, int version, const std::string& login) {
    std::vector<PupilKey> mine;
    std::string years;
    for (const PupilKey& k : keys) {
        if (k.login != login) continue;
        mine.push_back(k);
        if (k.grade == 0) years += (years.empty() ? "" : ", ") + std::to_string(k.year);
    }
    std::string sql;
    const std::string unchosen = version >= 2 ? "typeof(l.pupil_grade) <> 'integer' AND " : "";
    if (!years.empty()) sql += "(" + unchosen + YearsSql(mine) + " IN (" + years + "))";
    const bool chosen = version >= 2 && std::any_of(mine.begin(), mine.end(), [](const PupilKey& k) { return k.grade > 0; });
    if (chosen) {
        if (!sql.empty()) sql += " OR ";
        sql += "(typeof(l.pupil_grade) = 'integer' AND " + KeyTextSql(version, mine) + " IN (SELECT value FROM json_each(?6)))";
    }
    return sql.empty() ? "0" : "(" + sql + ")";
}

std::string WhereOf(const LessonFilter& f, int version, const std::string& fileLogin = {}) {
    std::string sql = "1";
    if (f.from)
        sql += " AND l.ended_utc >= ?1 - " + std::to_string(kOffsetMargin) + " AND l.ended_utc + 60 * l.utc_offset_min >= ?1";
    if (f.to)
        sql += " AND l.ended_utc < ?2 + " + std::to_string(kOffsetMargin) + " AND l.ended_utc + 60 * l.utc_offset_min < ?2";
    if (f.host) sql += " AND l.host = ?3";
    if (f.name) sql += " AND coalesce(l.name, '') = ?4";
    if (f.lesson) sql += " AND l.lesson = ?5";
    if (f.pupils && !fileLogin.empty()) sql += " AND " + OneLoginPupilsSql(*f.pupils, version, fileLogin);
    else if (f.pupils) sql += " AND " + KeyTextSql(version, *f.pupils) + " IN (SELECT value FROM json_each(?6))";
    return sql;
}

// Binds the filter's values and the file's own login (empty: none).
void BindFilter(const Statement& st, const LessonFilter& f, const std::string& fileLogin = {}) {
    sqlite3_stmt* s = st.Get();
    if (s == nullptr) return;
    if (f.from) Sqlite().bindInt64(s, 1, *f.from * kDaySeconds);
    if (f.to) Sqlite().bindInt64(s, 2, (*f.to + 1) * kDaySeconds);
    if (f.host) Sqlite().bindText(s, 3, f.host->data(), static_cast<int>(f.host->size()), SQLITE_TRANSIENT);
    if (f.name) Sqlite().bindText(s, 4, f.name->data(), static_cast<int>(f.name->size()), SQLITE_TRANSIENT);
    if (f.lesson) Sqlite().bindInt64(s, 5, *f.lesson);
    if (f.pupils) {
        const std::string json = JsonArray(*f.pupils);
        Sqlite().bindText(s, 6, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    }
    // ?7 may appear without a pupil filter (in the totals by pupil); unbound, it is NULL.
    if (!fileLogin.empty()) Sqlite().bindText(s, 7, fileLogin.data(), static_cast<int>(fileLogin.size()), SQLITE_TRANSIENT);
}

bool IsText(SortColumn c) { return c == SortColumn::Host || c == SortColumn::Name || c == SortColumn::Login; }

std::string SortExpression(SortColumn c, int version) {
    switch (c) {
        case SortColumn::Login: return WhoOf(version).login;
        case SortColumn::Ended: return "l.ended_utc";
        case SortColumn::Host: return "l.host";
        case SortColumn::Name: return "coalesce(l.name, '')";
        case SortColumn::Lesson: return "l.lesson";
        case SortColumn::Result: return "l.result";
        case SortColumn::Right: return "l.right_count";
        case SortColumn::Refused: return "l.refused";
        case SortColumn::Answered: return "l.answered";
        case SortColumn::Place: return "CASE WHEN coalesce(l.place, 0) = 0 THEN 99 ELSE l.place END";
    }
    return "l.ended_utc";
}

// The logins of the pupils a filter chooses, sorted.
std::vector<std::string> LoginsOf(const LessonFilter& f) {
    std::vector<std::string> logins;
    if (!f.pupils) return logins;
    for (const PupilKey& k : *f.pupils) logins.push_back(k.login);
    std::sort(logins.begin(), logins.end());
    logins.erase(std::unique(logins.begin(), logins.end()), logins.end());
    return logins;
}

// A question's SQL for a file: made once for the files of schema version 1 and once for
// later ones, and for each file of one login when the filter chooses pupils.
template <typename Make>
class PerFile {
public:
    PerFile(const LessonFilter& filter, Make make)
        : m_pupils(filter.pupils.has_value()), m_make(make), m_first(make(1, std::string())),
          m_later(make(2, std::string())) {}
    std::string For(int version, const std::string& login) const {
        if (m_pupils && !login.empty()) return m_make(version, login);
        return version >= 2 ? m_later : m_first;
    }

private:
    bool m_pupils;
    Make m_make;
    std::string m_first, m_later;
};

// The login a file's lessons are counted for, when its owner tells it: a file of a
// school's history is "<login>@<host>.sqlite3", made by that login, and no pupil can
// write another's. One whose owner is not the login of its name was made by someone
// else: its lessons are its owner's, and its note says so. A file of the reader's own
// (a copy the teacher made) is taken by its name. Empty: the rows' own logins.
class FileLogins {
public:
    // The part of a file's name before its '@', empty for a name without one.
    static std::string Named(const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const size_t at = name.find('@');
        return at == std::string::npos ? std::string() : name.substr(0, at);
    }
    std::string Of(const std::string& path, uid_t owner, std::string* note);

private:
    // A school's thousands of files have a few hundred owners: each is looked up once.
    const std::string& LoginOf(uid_t uid) {
        auto [it, added] = m_logins.try_emplace(uid);
        if (added) {
            passwd pw {}, *found = nullptr;
            char buffer[4096];
            it->second = getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
                                 pw.pw_name != nullptr
                             ? pw.pw_name
                             : std::to_string(uid);
        }
        return it->second;
    }
    std::unordered_map<uid_t, std::string> m_logins;
    const std::string m_self = LoginName();
};

std::string FileLogins::Of(const std::string& path, uid_t uid, std::string* note) {
    const std::string named = Named(path);
    if (named.empty()) return {};
    const std::string& owner = LoginOf(uid);
    if (SafeHostFileName(owner) == named) return owner;
    if (owner == m_self) return named;
    if (!note->empty()) *note += "。";
    *note += "このファイルを作ったのは " + owner + " で、名前のログイン (" + named + ") ではありません。" + owner +
             " の記録として数えます";
    return owner;
}

// A chosen lesson with what it is ordered by.
struct Entry {
    std::int64_t key;
    std::int64_t ended;
    std::uint32_t file;
    std::uint32_t id;
};

bool Before(const Entry& a, const Entry& b) {
    return std::tie(a.key, a.ended, a.file, a.id) < std::tie(b.key, b.ended, b.file, b.id);
}

std::string IdList(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ids, size_t from, size_t to) {
    std::string list;
    for (size_t i = from; i < to; ++i) {
        if (!list.empty()) list += ',';
        list += std::to_string(ids[i].first);
    }
    return list;
}

}  // namespace

FolderStore::FolderStore(std::vector<std::string> files, std::string cacheFolder)
    : m_files(std::move(files)), m_cacheFolder(std::move(cacheFolder)) {}
FolderStore::~FolderStore() {
    m_stopSummaries = true;
    WaitForSummaries();
}

void FolderStore::LeaveOut(std::vector<school::DeletedPupil> pupils) { m_leftOutSql = DeletedRowsSql(pupils); }

const std::string& FolderStore::LeftOut(int version) const {
    static const std::string kNothing;
    return version >= 2 ? m_leftOutSql : kNothing;
}

namespace {

// A folder whose files to sum up hold at most this much is summed up as it is read: the
// summaries then cost less than the files read again for the first questions.
constexpr std::int64_t kSummedAtOnceBytes = 32 << 20;

// What Open tells of a file, on its connection: its version, lessons, days and last
// lesson, and the first lessons of the default order (rows a page cannot hold left out).
// False, with a note or SQLite's own reason, for a file that is no history of lessons.
bool ReadState(sqlite3* db, const std::string& leftOutSql, SourceState* state, std::string* note,
               std::vector<LatestLesson>* latest) {
    note->clear();
    latest->clear();
    state->version = SchemaVersionOf(db);
    if (state->version < 0) return false;  // SQLite's own reason tells why
    const std::string leftOut = state->version >= 2 ? leftOutSql : std::string();
    // The last lesson's columns are those the version must have: the statement is made
    // only when they are all there, which is asked of the table itself only when not.
    Statement last(db, "SELECT " + LessonColumns(state->version) + " FROM lessons l WHERE 1" + leftOut +
                           " ORDER BY ended_utc DESC, id DESC LIMIT 1");
    std::string missing;
    if (!last.Ok() && !HasLessonColumns(db, std::min(state->version, CurrentSchemaVersion()), &missing)) {
        *note = state->version > CurrentSchemaVersion()
                    ? "新しい版 (" + std::to_string(state->version) + ") のファイルで、読める列がありません"
                    : "練習の記録のファイルではありません";
        return false;
    }
    if (state->version > CurrentSchemaVersion())
        *note = "新しい版 (" + std::to_string(state->version) + ") のファイルです。この版が知っている列だけを読みました";
    Statement count(db, "SELECT count(*), min((ended_utc + 60 * utc_offset_min) / 86400),"
                        " max((ended_utc + 60 * utc_offset_min) / 86400) FROM lessons l WHERE 1" + leftOut);
    state->firstDay.reset();
    state->lastDay.reset();
    if (!count.Each([&](sqlite3_stmt* s) {
            state->lessons = Sqlite().columnInt64(s, 0);
            if (state->lessons > 0) state->firstDay = Sqlite().columnInt64(s, 1), state->lastDay = Sqlite().columnInt64(s, 2);
        }))
        return false;
    state->last.reset();
    if (!last.Each([&](sqlite3_stmt* s) { state->last = LessonRowFrom(s); })) return false;
    Statement first(db, "SELECT ended_utc, id FROM lessons l WHERE id BETWEEN 1 AND 4294967295" + leftOut +
                            " ORDER BY ended_utc DESC, id DESC LIMIT " + std::to_string(SummaryHead::kLatest));
    return first.Each([&](sqlite3_stmt* s) {
        latest->push_back({Sqlite().columnInt64(s, 0), static_cast<std::uint32_t>(Sqlite().columnInt64(s, 1))});
    });
}

// The memory freed by the threads that read the files, given back to the system: each
// thread's allocations come from an arena of its own, which keeps what was freed amid
// what is still held (the summaries, the windows of orders) unless told otherwise.
void ReturnFreedMemory() { malloc_trim(0); }

// Only what the questions ask of a summary's head is kept: the rest is in the file's state.
void Trim(SummaryHead& head) {
    std::vector<LatestLesson>().swap(head.latest);
    head.state.last.reset();
    std::string().swap(head.state.note);
    std::string().swap(head.state.path);
}

}  // namespace

std::vector<SourceState> FolderStore::Open(const Progress& progress, const Cancel& cancel) {
    std::vector<SourceState> states(m_files.size());
    std::vector<std::optional<uid_t>> owners(m_files.size());  // of a file named "<login>@<host>"
    std::atomic<std::int64_t> done{0};
    const auto total = static_cast<std::int64_t>(m_files.size());
    if (progress) progress(0, total);
    // The summaries of the files unchanged since they were summed up.
    std::vector<std::unique_ptr<Summed>> summed(m_files.size());
    for (auto& s : summed) s = std::make_unique<Summed>();
    // The latest lessons of all files (by their index in m_files), the first of the order kept.
    std::vector<Entry> latest;
    std::mutex latestMutex;
    auto keepLatest = [&](size_t i, const std::vector<LatestLesson>& mine) {
        const std::lock_guard lock(latestMutex);
        for (const LatestLesson& l : mine) latest.push_back({l.ended, l.ended, static_cast<std::uint32_t>(i), l.id});
        if (latest.size() <= 2 * SummaryHead::kLatest) return;
        std::nth_element(latest.begin(), latest.begin() + SummaryHead::kLatest, latest.end(),
                         [](const Entry& a, const Entry& b) { return Before(b, a); });
        latest.resize(SummaryHead::kLatest);
    };
    std::vector<std::string> folders;
    {
        std::set<std::string> in;
        for (const std::string& f : m_files) in.insert(f.rfind('/') == std::string::npos ? "." : f.substr(0, f.rfind('/')));
        folders.assign(in.begin(), in.end());
    }
    m_folders = folders;
    const auto beside = ListBeside();
    if (!m_cacheFolder.empty()) {
        m_cache = std::make_unique<SummaryCache>(m_cacheFolder, folders);
        if (!m_cache->Ok()) m_cache.reset();
    }
    bool summedAtOnce = false;
    if (m_cache != nullptr) {
        std::vector<std::optional<FileStamp>> stamps(m_files.size());
        // A summary is made for the rows left out then: another list of pupils who left
        // makes every file's anew.
        const std::uint64_t leftOut = TextHash(m_leftOutSql);
        ForEachIndex(m_files.size(), cancel, [&](size_t i) {
            stamps[i] = StampOf(m_files[i], beside.get());
            if (stamps[i]) stamps[i]->leftOut = leftOut;
        });
        // Each head as it is read: only the first lessons of the order are kept of the
        // latest lessons it lists.
        m_cache->Heads(m_files, stamps, [&](size_t i, SummaryHead&& head) {
            keepLatest(i, head.latest);
            states[i] = std::move(head.state);
            head.state.lessons = states[i].lessons;
            head.state.firstDay = states[i].firstDay;
            head.state.lastDay = states[i].lastDay;
            summed[i]->Publish(std::make_unique<SummaryHead>(std::move(head)));
        });
        std::vector<std::string> listed = m_files;
        std::sort(listed.begin(), listed.end());
        m_cache->DropGone(folders, listed);
        std::int64_t unsummed = 0;
        for (size_t i = 0; i < m_files.size(); ++i) {
            summed[i]->stamp = stamps[i];
            if (stamps[i] && summed[i]->Head() == nullptr) unsummed += stamps[i]->size;
        }
        summedAtOnce = unsummed <= kSummedAtOnceBytes;
    }
    ForEachIndex(m_files.size(), cancel, [&](size_t i) {
        SourceState& state = states[i];
        Summed& mine = *summed[i];
        if (mine.Head() != nullptr) {  // from the cache
            struct stat st {};
            if (!FileLogins::Named(m_files[i]).empty() && lstat(m_files[i].c_str(), &st) == 0) owners[i] = st.st_uid;
            const std::int64_t d = ++done;
            if (progress) progress(d, total);
            return;
        }
        state.path = m_files[i];
        std::string note;
        HistoryFailure failure;
        std::optional<FileSummary> summary;
        std::vector<LatestLesson> first;
        const bool ok = ReadFile(
            m_files[i],
            [&](sqlite3* db) {
                if (!ReadState(db, m_leftOutSql, &state, &note, &first)) return false;
                summary.reset();
                if (summedAtOnce && mine.stamp) {
                    SourceState read = state;
                    read.read = true;
                    read.note = note;
                    if (!SummarizeFile(db, read, LeftOut(state.version), &summary.emplace())) summary.reset();
                }
                return true;
            },
            &failure);
        state.read = ok;
        state.note = ok || !note.empty() ? note : ReasonText(failure);
        if (ok) keepLatest(i, first);
        if (ok && summary) {
            m_cache->Put(m_files[i], *mine.stamp, *summary);
            mine.Publish(std::make_unique<SummaryHead>(std::move(summary->head)));
        }
        struct stat st {};
        if (ok && !FileLogins::Named(m_files[i]).empty() && lstat(m_files[i].c_str(), &st) == 0) owners[i] = st.st_uid;
        const std::int64_t d = ++done;
        if (progress) progress(d, total);
    });
    std::vector<std::string> read;
    for (SourceState& s : states) {
        if (s.path.empty()) {  // cancelled before its turn
            s.reached = false;
            s.note = "読みこみを とちゅうで やめました";
        }
        if (s.read) read.push_back(s.path);
    }
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].path.empty()) states[i].path = m_files[i];
    m_versions.clear();
    m_logins.clear();
    FileLogins logins;
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i].read) continue;
        m_versions.push_back(states[i].version);
        m_logins.push_back(owners[i] ? logins.Of(states[i].path, *owners[i], &states[i].note) : std::string());
        if (states[i].last) {
            states[i].last->source = static_cast<int>(m_logins.size() - 1);
            if (!m_logins.back().empty()) states[i].last->login = m_logins.back();
        }
    }
    m_files = std::move(read);
    m_lessons = 0;
    m_fileLessons.clear();
    for (const SourceState& s : states)
        if (s.read) m_lessons += s.lessons, m_fileLessons.push_back(s.lessons);
    // The summaries of the files read, and the first lessons of the default order: the
    // first page opens only the files it shows.
    m_summed.clear();
    m_latest.clear();
    std::vector<std::uint32_t> index(states.size(), 0);  // in m_files, of each file read
    std::vector<size_t> later;  // the files read to sum up afterwards
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i].read) continue;
        index[i] = static_cast<std::uint32_t>(m_summed.size());
        if (summed[i]->stamp && summed[i]->Head() == nullptr && m_cache != nullptr) later.push_back(m_summed.size());
        m_summed.push_back(std::move(summed[i]));
    }
    for (Entry& e : latest) e.file = index[e.file];
    const size_t n = std::min(latest.size(), SummaryHead::kLatest);
    std::partial_sort(latest.begin(), latest.begin() + static_cast<std::ptrdiff_t>(n), latest.end(),
                      [](const Entry& a, const Entry& b) { return Before(b, a); });
    for (size_t i = 0; i < n; ++i) m_latest.push_back({latest[i].file, latest[i].id});
    ReturnFreedMemory();
    if (!cancel && !later.empty()) SummarizeLater(std::move(later));
    return states;
}

void FolderStore::Summed::Publish(std::unique_ptr<SummaryHead> made) {
    Trim(*made);
    head = std::move(made);
    ready.store(head.get(), std::memory_order_release);
}

void FolderStore::SummarizeLater(std::vector<size_t> files) {
    m_later = std::move(files);
    // A quarter of the reading threads: the questions come first, and each summary in
    // the making holds a file's groups and key counts (some 10 MB for a machine's year).
    const size_t threads = std::min<size_t>(WorkThreads() / 4 + 1, m_later.size());
    for (size_t t = 0; t < threads; ++t) m_summarizers.emplace_back([this] { SummarizeInTurn(); });
}

void FolderStore::SummarizeInTurn() {
    // Behind every question: the summaries only make later looks quicker.
    const auto self = static_cast<id_t>(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, nice + kLaterNice));
    auto stopped = [](void* stop) { return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0; };
    for (size_t at; !m_stopSummaries && (at = m_nextLater.fetch_add(1)) < m_later.size();) {
        const size_t f = m_later[at];
        Summed& s = *m_summed[f];
        std::optional<FileSummary> summary;
        const auto beside = Beside();
        ReadHistoryFile(m_files[f], [&](sqlite3* db) {
            summary.reset();
            Sqlite().progressHandler(db, 4096, stopped, &m_stopSummaries);
            SourceState state;
            std::string note;
            std::vector<LatestLesson> first;
            if (!ReadState(db, m_leftOutSql, &state, &note, &first)) return false;
            state.path = m_files[f];
            state.read = true;
            state.note = note;
            if (!SummarizeFile(db, state, LeftOut(state.version), &summary.emplace())) summary.reset();
            return true;
        }, nullptr, beside.get());
        // Only for the file as Open read it: one changed since is read by every question.
        std::optional<FileStamp> now = StampOf(m_files[f], beside.get());
        if (now) now->leftOut = s.stamp->leftOut;
        if (m_stopSummaries || !summary || now != s.stamp) continue;
        // The cache answers with its other parts from the moment it is given them.
        m_cache->Put(m_files[f], *s.stamp, *summary);
        s.Publish(std::make_unique<SummaryHead>(std::move(summary->head)));
        summary.reset();
    }
    if (!m_stopSummaries) m_cache->Flush();
    ReturnFreedMemory();
}

void FolderStore::WaitForSummaries() {
    for (std::thread& t : m_summarizers) t.join();
    m_summarizers.clear();
    if (m_cache != nullptr && !m_stopSummaries) m_cache->Flush();
}

bool FolderStore::ReadFile(const std::string& path, const std::function<bool(sqlite3*)>& read,
                           HistoryFailure* failure) const {
    ++m_opened;
    const Cancel* const dropped = t_dropped;
    if (dropped == nullptr) return ReadHistoryFile(path, read, failure, Beside().get());
    return ReadHistoryFile(
        path,
        [&](sqlite3* db) {
            // A look every thousand steps or so: a statement stops within a millisecond.
            Sqlite().progressHandler(
                db, 1000,
                [](void* flag) { return static_cast<const Cancel*>(flag)->load(std::memory_order_relaxed) ? 1 : 0; },
                const_cast<Cancel*>(dropped));
            return read(db);
        },
        failure, Beside().get());
}

std::shared_ptr<const BesideListing> FolderStore::ListBeside() {
    auto listing = std::make_shared<const BesideListing>(m_folders);
    const std::lock_guard lock(m_besideMutex);
    m_beside = listing;
    return listing;
}

std::shared_ptr<const BesideListing> FolderStore::Beside() const {
    const std::lock_guard lock(m_besideMutex);
    return m_beside;
}

const SummaryHead* FolderStore::HeadOf(size_t file) const {
    const SummaryHead* head = file < m_summed.size() ? m_summed[file]->Head() : nullptr;
    if (head == nullptr) return nullptr;
    std::optional<FileStamp> now = StampOf(m_files[file], Beside().get());
    if (now) now->leftOut = m_summed[file]->stamp->leftOut;  // the rows left out are those of Open
    return now == m_summed[file]->stamp ? head : nullptr;
}

bool FolderStore::Skips(const LessonFilter& filter, size_t file) const {
    // A file of one login holds none of the lessons of pupils with other logins: it is
    // not even opened, so that a pupil's lessons come from that pupil's few files.
    if (!filter.pupils || m_logins[file].empty()) return false;
    const std::vector<std::string> logins = LoginsOf(filter);
    return !std::binary_search(logins.begin(), logins.end(), m_logins[file]);
}

std::int64_t FolderStore::Count(const LessonFilter& filter, const Cancel& cancel) {
    if (filter == LessonFilter{}) return m_lessons;  // counted by Open
    {
        const std::lock_guard lock(m_mutex);
        for (const CachedOrder& c : m_orders)
            if (c.filter == filter) return static_cast<std::int64_t>(c.refs->size());
        for (const CachedWindow& c : m_windows)
            if (c.filter == filter && c.window->from == 0 && c.window->toTheEnd)
                return static_cast<std::int64_t>(c.window->refs.size());
    }
    const auto beside = ListBeside();
    std::atomic<std::int64_t> total{0};
    const PerFile sql(filter, [&](int v, const std::string& login) { return "SELECT count(*) FROM lessons l WHERE " + WhereOf(filter, v, login) + LeftOut(v); });
    ForEachIndex(m_files.size(), cancel, [&](size_t i) {
        std::int64_t n = 0;
        if (Skips(filter, i)) return;
        if (const SummaryHead* head = HeadOf(i)) {
            const FileChoice choice = ChoiceOf(filter, *head);
            SummaryGroups groups;
            if (choice.kind == FileChoice::None) return;
            if (choice.kind == FileChoice::All) {
                total += head->state.lessons;
                return;
            }
            if (choice.kind == FileChoice::Some && m_cache->Groups(m_files[i], *m_summed[i]->stamp, *head, &groups)) {
                for (const SummaryGroup& g : groups.groups)
                    if (GroupChosen(g, *head, choice.within)) n += g.lessons;
                total += n;
                return;
            }
        }
        ReadFile(m_files[i], [&](sqlite3* db) {
            Statement st(db, sql.For(m_versions[i], m_logins[i]));
            BindFilter(st, filter, m_logins[i]);
            return st.Each([&](sqlite3_stmt* s) { n = Sqlite().columnInt64(s, 0); });
        });
        total += n;
    });
    return total;
}

std::shared_ptr<const std::vector<FolderStore::Ref>> FolderStore::OrderOf(const LessonFilter& filter,
                                                                           const LessonOrder& order,
                                                                           const Cancel& cancel) {
    {
        const std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_orders.size(); ++i) {
            if (m_orders[i].filter == filter && m_orders[i].order == order) {
                std::rotate(m_orders.begin(), m_orders.begin() + static_cast<std::ptrdiff_t>(i),
                            m_orders.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return m_orders.front().refs;
            }
        }
    }
    const bool text = IsText(order.column);
    const PerFile sql(filter, [&](int v, const std::string& login) {
        return std::string("SELECT l.id, ") + SortExpression(order.column, v) + ", l.ended_utc FROM lessons l WHERE " +
               WhereOf(filter, v, login) + LeftOut(v);
    });
    // Each file's chosen lessons, sorted there; text keys first by their place among the
    // file's own texts, then by their place among every file's.
    std::vector<std::vector<Entry>> perFile(m_files.size());
    std::vector<std::vector<std::string>> texts(m_files.size());
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        auto& entries = perFile[f];
        auto& words = texts[f];
        std::unordered_map<std::string, std::int64_t> wordIndex;
        if (Skips(filter, f)) return;
        if (const SummaryHead* head = HeadOf(f); head != nullptr && ChoiceOf(filter, *head).kind == FileChoice::None)
            return;
        ReadFile(m_files[f], [&](sqlite3* db) {
            entries.clear();
            // Every lesson of the file: as many as Open counted (more room only if it grew).
            if (filter == LessonFilter{}) entries.reserve(static_cast<size_t>(m_fileLessons[f]));
            words.clear();
            wordIndex.clear();
            Statement st(db, sql.For(m_versions[f], m_logins[f]));
            BindFilter(st, filter, m_logins[f]);
            return st.Each([&](sqlite3_stmt* s) {
                const std::int64_t id = Sqlite().columnInt64(s, 0);
                if (id <= 0 || id > UINT32_MAX) return;
                std::int64_t key;
                if (text) {
                    auto [it, added] = wordIndex.try_emplace(Text(s, 1), static_cast<std::int64_t>(words.size()));
                    if (added) words.push_back(it->first);
                    key = it->second;
                } else {
                    key = Sqlite().columnInt64(s, 1);
                }
                entries.push_back({key, Sqlite().columnInt64(s, 2), static_cast<std::uint32_t>(f),
                                   static_cast<std::uint32_t>(id)});
            });
        });
    });
    if (cancel) return nullptr;
    if (text) {
        std::vector<std::string> all;
        for (const auto& w : texts) all.insert(all.end(), w.begin(), w.end());
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        ForEachIndex(m_files.size(), cancel, [&](size_t f) {
            std::vector<std::int64_t> rank(texts[f].size());
            for (size_t w = 0; w < texts[f].size(); ++w)
                rank[w] = std::lower_bound(all.begin(), all.end(), texts[f][w]) - all.begin();
            for (Entry& e : perFile[f]) e.key = rank[static_cast<size_t>(e.key)];
        });
    }
    const bool down = order.descending;
    auto first = [down](const Entry& a, const Entry& b) { return down ? Before(b, a) : Before(a, b); };
    ForEachIndex(m_files.size(), cancel, [&](size_t f) { std::sort(perFile[f].begin(), perFile[f].end(), first); });
    if (cancel) return nullptr;
    // Merged across files, with a heap of each file's next lesson.
    size_t total = 0;
    for (const auto& e : perFile) total += e.size();
    auto refs = std::make_shared<std::vector<Ref>>();
    refs->reserve(total);
    std::vector<size_t> at(m_files.size(), 0);
    auto later = [&](std::uint32_t a, std::uint32_t b) { return first(perFile[b][at[b]], perFile[a][at[a]]); };
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(later)> next(later);
    for (std::uint32_t f = 0; f < perFile.size(); ++f)
        if (!perFile[f].empty()) next.push(f);
    while (!next.empty()) {
        const std::uint32_t f = next.top();
        next.pop();
        const Entry& e = perFile[f][at[f]];
        refs->push_back({e.file, e.id});
        if (++at[f] < perFile[f].size()) next.push(f);
        else std::vector<Entry>().swap(perFile[f]);
    }
    ReturnFreedMemory();
    const std::lock_guard lock(m_mutex);
    m_orders.insert(m_orders.begin(), {filter, order, refs});
    if (m_orders.size() > kKeptOrders) m_orders.pop_back();
    return refs;
}

namespace {

// An order's key as SQL on the lessons table `l`, its values as the full order takes
// them (a number as SQLite's column_int64 reads it, a text by its bytes).
std::string KeySql(SortColumn c, int version) {
    return IsText(c) ? "CAST(coalesce(" + SortExpression(c, version) + ", '') AS TEXT) COLLATE BINARY"
                     : "CAST(coalesce(" + SortExpression(c, version) + ", 0) AS INTEGER)";
}
const std::string kEndedSql = "CAST(coalesce(l.ended_utc, 0) AS INTEGER)";
const std::string kEndedDaySql = "(" + kEndedSql + " / 86400)";
constexpr const char* kPageable = " AND l.id BETWEEN 1 AND 4294967295";  // the rows an order can hold

// A lesson of a window of an order, with what it is ordered by (text empty for a number).
struct Ranked {
    std::string text;
    std::int64_t key;
    std::int64_t ended;
    std::uint32_t file;
    std::uint32_t id;
};

bool Before(const Ranked& a, const Ranked& b) {
    return std::tie(a.text, a.key, a.ended, a.file, a.id) < std::tie(b.text, b.key, b.ended, b.file, b.id);
}

// A key of an order and how many chosen lessons have it (or, within one key, a day of
// their ends), in the order's direction.
struct Bucket {
    std::string text;
    std::int64_t key = 0;
    std::int64_t lessons = 0;
};

}  // namespace

// Where a window of an order starts: at the first lesson of a key, or of a day of the
// end within a key (for the order by the end, of a day).
struct FolderStore::Seek {
    bool any = false;  // false: at the order's first lesson
    std::string text;
    std::int64_t key = 0;
    std::optional<std::int64_t> day;
};

std::string FolderStore::SeekSql(const LessonOrder& order, const Seek& seek, int version) {
    if (!seek.any) return {};
    const bool down = order.descending;
    const std::string from = down ? " <= " : " >= ", after = down ? " < " : " > ";
    if (order.column == SortColumn::Ended) return " AND " + kEndedDaySql + from + "?9";
    const std::string key = KeySql(order.column, version);
    if (!seek.day) return " AND " + key + from + "?8";
    return " AND (" + key + after + "?8 OR (" + key + " = ?8 AND " + kEndedDaySql + from + "?9))";
}

void FolderStore::BindSeek(sqlite3_stmt* s, const LessonOrder& order, const Seek& seek) {
    if (s == nullptr || !seek.any) return;
    if (order.column == SortColumn::Ended) {
        Sqlite().bindInt64(s, 9, seek.day.value_or(0));
        return;
    }
    if (IsText(order.column)) Sqlite().bindText(s, 8, seek.text.data(), static_cast<int>(seek.text.size()), SQLITE_TRANSIENT);
    else Sqlite().bindInt64(s, 8, seek.key);
    if (seek.day) Sqlite().bindInt64(s, 9, *seek.day);
}

bool FolderStore::Chooses(const LessonFilter& filter, size_t file) const {
    if (Skips(filter, file)) return false;
    const SummaryHead* head = HeadOf(file);
    return head == nullptr || ChoiceOf(filter, *head).kind != FileChoice::None;
}

bool FolderStore::SummedResults(size_t file, const LessonFilter& filter,
                                std::vector<ResultOrder::Lesson>* chosen) const {
    chosen->clear();
    if (Skips(filter, file)) return true;
    const SummaryHead* head = HeadOf(file);
    if (head == nullptr) return false;
    const FileChoice choice = ChoiceOf(filter, *head);
    if (choice.kind == FileChoice::None) return true;
    if (choice.kind == FileChoice::Unknown) return false;
    const FileStamp& stamp = *m_summed[file]->stamp;
    ResultOrder order;
    if (!m_cache->Results(m_files[file], stamp, *head, &order)) return false;
    if (choice.kind == FileChoice::All) {
        *chosen = std::move(order.lessons);
        return true;
    }
    SummaryGroups groups;
    if (!m_cache->Groups(m_files[file], stamp, *head, &groups) || groups.groups.size() != order.groups) return false;
    for (const ResultOrder::Lesson& l : order.lessons)
        if (GroupChosen(groups.groups[l.group], *head, choice.within)) chosen->push_back(l);
    return true;
}

namespace {

// Whether a lesson of a file's order by result is at or after where a window starts, as
// SeekSql tells SQLite.
bool FromSeek(const ResultOrder::Lesson& l, bool down, bool any, std::int64_t key, std::optional<std::int64_t> day) {
    if (!any) return true;
    const std::int64_t d = l.ended / kDaySeconds;
    if (!day) return down ? l.result <= key : l.result >= key;
    return down ? l.result < key || (l.result == key && d <= *day) : l.result > key || (l.result == key && d >= *day);
}

}  // namespace

std::vector<FolderStore::Ref> FolderStore::Gather(const LessonFilter& filter, const LessonOrder& order, const Seek& seek,
                                                  size_t most, const Cancel& cancel) {
    const bool text = IsText(order.column);
    const bool byResult = order.column == SortColumn::Result && m_cache != nullptr;
    const std::string dir = order.descending ? " DESC" : "";
    const PerFile sql(filter, [&](int v, const std::string& login) {
        return "SELECT l.id, " + KeySql(order.column, v) + ", " + kEndedSql + " FROM lessons l WHERE " +
               WhereOf(filter, v, login) + LeftOut(v) + kPageable + SeekSql(order, seek, v) + " ORDER BY 2" + dir +
               ", 3" + dir + ", 1" + dir + " LIMIT " + std::to_string(most);
    });
    auto first = [&](const Ranked& a, const Ranked& b) { return order.descending ? Before(b, a) : Before(a, b); };
    // Each file's first lessons (SQLite keeps only those while it sorts), kept here only
    // while they may be among the first of all.
    std::vector<Ranked> kept;
    std::optional<Ranked> cutoff;  // once `most` are kept: a lesson after it is not among the first
    std::mutex mutex;
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        std::vector<Ranked> mine;
        std::vector<ResultOrder::Lesson> summed;
        if (byResult && SummedResults(f, filter, &summed)) {
            // The file's order from its summary, in the order's direction from the seek on.
            std::optional<Ranked> last;
            {
                const std::lock_guard lock(mutex);
                last = cutoff;
            }
            auto take = [&](const ResultOrder::Lesson& l) {
                if (!FromSeek(l, order.descending, seek.any, seek.key, seek.day)) return true;
                Ranked r{std::string(), l.result, l.ended, static_cast<std::uint32_t>(f), l.id};
                if ((last && !first(r, *last)) || mine.size() >= most) return false;
                mine.push_back(std::move(r));
                return true;
            };
            if (order.descending) {
                for (auto l = summed.rbegin(); l != summed.rend() && take(*l); ++l) {}
            } else {
                for (auto l = summed.begin(); l != summed.end() && take(*l); ++l) {}
            }
        } else if (Chooses(filter, f)) {
            ReadFile(m_files[f], [&](sqlite3* db) {
                mine.clear();
                Statement st(db, sql.For(m_versions[f], m_logins[f]));
                BindFilter(st, filter, m_logins[f]);
                BindSeek(st.Get(), order, seek);
                return st.Each([&](sqlite3_stmt* s) {
                    Ranked r{text ? Text(s, 1) : std::string(), text ? 0 : Sqlite().columnInt64(s, 1),
                             Sqlite().columnInt64(s, 2), static_cast<std::uint32_t>(f),
                             static_cast<std::uint32_t>(Sqlite().columnInt64(s, 0))};
                    mine.push_back(std::move(r));
                });
            });
        }
        const std::lock_guard lock(mutex);
        kept.insert(kept.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
        if (kept.size() > 2 * most) {
            std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(most), kept.end(), first);
            cutoff = kept[most];
            kept.resize(most);
        }
    });
    std::sort(kept.begin(), kept.end(), first);
    if (kept.size() > most) kept.resize(most);
    std::vector<Ref> refs;
    refs.reserve(kept.size());
    for (const Ranked& r : kept) refs.push_back({r.file, r.id});
    std::vector<Ranked>().swap(kept);
    ReturnFreedMemory();
    return refs;
}

std::vector<std::pair<std::string, std::int64_t>> FolderStore::Buckets(const LessonFilter& filter,
                                                                     const LessonOrder& order, const Seek* within,
                                                                     const Cancel& cancel, std::vector<std::int64_t>* lessons) {
    // By key, or (within one key, and for the order by the end) by the day of the end.
    const bool byDay = within != nullptr || order.column == SortColumn::Ended;
    const bool text = !byDay && IsText(order.column);
    const PerFile sql(filter, [&](int v, const std::string& login) {
        const std::string bucket = byDay ? kEndedDaySql : KeySql(order.column, v);
        return "SELECT " + bucket + ", count(*) FROM lessons l WHERE " + WhereOf(filter, v, login) + LeftOut(v) +
               kPageable + (within != nullptr ? " AND " + KeySql(order.column, v) + " = ?8" : std::string()) +
               " GROUP BY 1";
    });
    std::map<std::pair<std::string, std::int64_t>, std::int64_t> merged;
    std::mutex mutex;
    const bool byResult = order.column == SortColumn::Result && m_cache != nullptr;
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        std::vector<std::pair<std::pair<std::string, std::int64_t>, std::int64_t>> mine;
        std::vector<ResultOrder::Lesson> summed;
        if (byResult && SummedResults(f, filter, &summed)) {
            // Counted from the file's order in its summary: by result, or by day within one.
            for (const ResultOrder::Lesson& l : summed) {
                if (within != nullptr && l.result != within->key) continue;
                const std::int64_t bucket = within != nullptr ? l.ended / kDaySeconds : l.result;
                if (mine.empty() || mine.back().first.second != bucket) mine.push_back({{std::string(), bucket}, 0});
                ++mine.back().second;
            }
            const std::lock_guard lock(mutex);
            for (auto& [key, n] : mine) merged[key] += n;
            return;
        }
        if (!Chooses(filter, f)) return;
        ReadFile(m_files[f], [&](sqlite3* db) {
            mine.clear();
            Statement st(db, sql.For(m_versions[f], m_logins[f]));
            BindFilter(st, filter, m_logins[f]);
            if (within != nullptr && st.Get() != nullptr) {
                if (IsText(order.column))
                    Sqlite().bindText(st.Get(), 8, within->text.data(), static_cast<int>(within->text.size()), SQLITE_TRANSIENT);
                else
                    Sqlite().bindInt64(st.Get(), 8, within->key);
            }
            return st.Each([&](sqlite3_stmt* s) {
                mine.push_back({{text ? Text(s, 0) : std::string(), text ? 0 : Sqlite().columnInt64(s, 0)},
                                Sqlite().columnInt64(s, 1)});
            });
        });
        const std::lock_guard lock(mutex);
        for (auto& [key, n] : mine) merged[key] += n;
    });
    std::vector<std::pair<std::string, std::int64_t>> keys;
    lessons->clear();
    for (auto& [key, n] : merged) {
        keys.push_back(key);
        lessons->push_back(n);
    }
    if (order.descending) {
        std::reverse(keys.begin(), keys.end());
        std::reverse(lessons->begin(), lessons->end());
    }
    return keys;
}

std::shared_ptr<const FolderStore::Window> FolderStore::WindowOf(const LessonFilter& filter, const LessonOrder& order,
                                                                 std::int64_t first, int count, const Cancel& cancel) {
    const std::int64_t end = first + count;
    size_t grown = 0;  // the lessons of the window from the first that is kept
    {
        const std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_windows.size(); ++i) {
            const Window& w = *m_windows[i].window;
            if (!(m_windows[i].filter == filter && m_windows[i].order == order)) continue;
            if (w.from == 0) grown = std::max(grown, w.refs.size());
            if (w.from <= first && (end <= w.from + static_cast<std::int64_t>(w.refs.size()) || w.toTheEnd)) {
                std::rotate(m_windows.begin(), m_windows.begin() + static_cast<std::ptrdiff_t>(i),
                            m_windows.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return m_windows.front().window;
            }
        }
    }
    auto window = std::make_shared<Window>();
    Seek seek;
    if (end <= static_cast<std::int64_t>(m_mostWindow)) {
        // Near the start: the first lessons, twice as many as the last time asked.
        const size_t most = std::min(m_mostWindow, std::max({static_cast<size_t>(end), 2 * grown, m_firstWindow}));
        window->refs = Gather(filter, order, seek, most, cancel);
        window->toTheEnd = window->refs.size() < most;
    } else {
        // Far in: from the first lesson of the key (or of a day within it) the page is in,
        // found by the lessons of each key before it.
        std::vector<std::int64_t> lessons;
        auto at = [&](const std::vector<std::pair<std::string, std::int64_t>>& keys, std::int64_t* before) {
            for (size_t b = 0; b < keys.size(); ++b) {
                if (*before + lessons[b] > first) return b;
                *before += lessons[b];
            }
            return keys.size();
        };
        std::int64_t before = 0;
        const auto keys = Buckets(filter, order, nullptr, cancel, &lessons);
        const size_t b = at(keys, &before);
        if (cancel) return nullptr;
        if (b == keys.size()) {  // past the last lesson
            window->from = first;
            window->toTheEnd = true;
        } else {
            seek.any = true;
            if (order.column == SortColumn::Ended) seek.day = keys[b].second;
            else seek.text = keys[b].first, seek.key = keys[b].second;
            if (order.column != SortColumn::Ended && end - before > static_cast<std::int64_t>(m_mostWindow)) {
                const auto days = Buckets(filter, order, &seek, cancel, &lessons);
                const size_t d = at(days, &before);
                if (cancel || d == days.size()) return nullptr;
                seek.day = days[d].second;
            }
            if (end - before > static_cast<std::int64_t>(m_mostWindow)) return nullptr;  // a day too full
            const size_t most = std::min(m_mostWindow, static_cast<size_t>(end - before) + m_firstWindow);
            window->from = before;
            window->refs = Gather(filter, order, seek, most, cancel);
            window->toTheEnd = window->refs.size() < most;
        }
    }
    if (cancel) return nullptr;
    const std::lock_guard lock(m_mutex);
    m_windows.insert(m_windows.begin(), {filter, order, window});
    if (m_windows.size() > kKeptWindows) m_windows.pop_back();
    return window;
}

void FolderStore::LimitWindows(size_t first, size_t most) {
    m_firstWindow = std::max<size_t>(1, first);
    m_mostWindow = std::max(m_firstWindow, most);
}

std::vector<LessonRow> FolderStore::RowsOf(std::span<const Ref> refs, const Cancel& cancel) {
    std::vector<LessonRow> rows(refs.size());
    // By file: (row id, place in `rows`), in id order.
    std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> byFile;
    for (size_t i = 0; i < refs.size(); ++i) byFile[refs[i].file].push_back({refs[i].id, static_cast<std::uint32_t>(i)});
    std::vector<std::pair<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>*>> work;
    for (auto& [file, ids] : byFile) {
        std::sort(ids.begin(), ids.end());
        work.push_back({file, &ids});
    }
    constexpr size_t kIdsPerQuery = 500;

    ForEachIndex(work.size(), cancel, [&](size_t w) {
        const std::uint32_t file = work[w].first;
        const auto& ids = *work[w].second;
        ReadFile(m_files[file], [&](sqlite3* db) {
            const std::string select = "SELECT " + LessonColumns(SchemaVersionOf(db)) + " FROM lessons WHERE id IN (";
            for (size_t from = 0; from < ids.size(); from += kIdsPerQuery) {
                const size_t to = std::min(ids.size(), from + kIdsPerQuery);
                Statement st(db, select + IdList(ids, from, to) + ") ORDER BY id");
                size_t at = from;
                const bool ok = st.Each([&](sqlite3_stmt* s) {
                    LessonRow r = LessonRowFrom(s);
                    while (at < to && ids[at].first < r.id) ++at;
                    if (at < to && ids[at].first == r.id) {
                        r.source = static_cast<int>(file);
                        if (!m_logins[file].empty()) r.login = m_logins[file];
                        rows[ids[at].second] = std::move(r);
                    }
                });
                if (!ok) return false;
            }
            return true;
        });
    });
    return rows;
}

std::vector<LessonRow> FolderStore::Page(const LessonFilter& filter, const LessonOrder& order, std::int64_t first,
                                         int count, const Cancel& cancel) {
    const auto beside = ListBeside();
    if (filter == LessonFilter{} && order == LessonOrder{} && first >= 0 && count > 0 && !m_latest.empty() &&
        (static_cast<size_t>(first + count) <= m_latest.size() || m_latest.size() < SummaryHead::kLatest)) {
        if (static_cast<size_t>(first) >= m_latest.size()) return {};
        const size_t n = std::min(m_latest.size() - static_cast<size_t>(first), static_cast<size_t>(count));
        return RowsOf(std::span<const Ref>(m_latest.data() + first, n), cancel);
    }
    if (first < 0 || count <= 0) return {};
    if (const auto window = WindowOf(filter, order, first, count, cancel)) {
        const auto at = static_cast<size_t>(first - window->from);
        if (at >= window->refs.size()) return {};
        const size_t n = std::min(window->refs.size() - at, static_cast<size_t>(count));
        return RowsOf(std::span<const Ref>(window->refs.data() + at, n), cancel);
    }
    if (cancel) return {};
    // A page amid more lessons of one key and day than a window holds: the whole order.
    const auto refs = OrderOf(filter, order, cancel);
    if (refs == nullptr || static_cast<size_t>(first) >= refs->size()) return {};
    const size_t from = static_cast<size_t>(first);
    const size_t n = std::min(refs->size() - from, static_cast<size_t>(count));
    return RowsOf(std::span<const Ref>(refs->data() + from, n), cancel);
}

bool FolderStore::SummedTotals(size_t file, const LessonFilter& filter, unsigned by,
                               std::vector<GroupTotal>* totals) const {
    const SummaryHead* head = GroupsAnswer(by) ? HeadOf(file) : nullptr;
    if (head == nullptr) return false;
    const FileChoice choice = ChoiceOf(filter, *head);
    if (choice.kind == FileChoice::None) return true;
    SummaryGroups groups;
    if (choice.kind == FileChoice::Unknown || !m_cache->Groups(m_files[file], *m_summed[file]->stamp, *head, &groups))
        return false;
    // The file's groups added up into those asked for, as SQL would group its rows.
    using Key = std::tuple<std::int32_t, std::uint16_t, std::uint16_t, std::int32_t>;
    std::map<Key, std::pair<GroupTotal, std::uint16_t>> merged;  // with the greatest unit's index
    for (const SummaryGroup& g : groups.groups) {
        if (!GroupChosen(g, *head, choice.within)) continue;
        const Key key{by & kByDay ? g.day : 0, by & kByHost ? g.host : 0, by & kByName ? g.name : 0,
                      by & kByLesson ? g.lesson : -1};
        auto [it, added] = merged.try_emplace(key);
        GroupTotal& t = it->second.first;
        if (added) {
            if (by & kByDay) t.day = g.day;
            if (by & kByHost) t.host = head->hosts[g.host];
            if (by & kByName) t.name = head->names[g.name];
            if (by & kByLesson) t.lesson = g.lesson;
            t.resultMin = g.resultMin, t.resultMax = g.resultMax;
            t.firstEnded = g.firstEnded, t.lastEnded = g.lastEnded;
            it->second.second = g.unit;
        }
        t.lessons += g.lessons;
        t.resultSum += g.resultSum;
        t.resultSquares += static_cast<double>(g.resultSquares);
        t.resultMin = std::min(t.resultMin, g.resultMin);
        t.resultMax = std::max(t.resultMax, g.resultMax);
        t.firstEnded = std::min(t.firstEnded, g.firstEnded);
        t.lastEnded = std::max(t.lastEnded, g.lastEnded);
        it->second.second = std::max(it->second.second, g.unit);  // the units are sorted
    }
    totals->clear();
    for (auto& [key, total] : merged) {
        total.first.unit = groups.units[total.second];
        totals->push_back(std::move(total.first));
    }
    return true;
}

std::vector<GroupTotal> FolderStore::Totals(const LessonFilter& filter, unsigned by, const Cancel& cancel) {
    const auto beside = ListBeside();
    std::string parts;
    auto part = [&](unsigned flag, const char* expression) {
        if ((by & flag) == 0) return;
        parts += expression;
        parts += ", ";
    };
    part(kByDay, "(l.ended_utc + 60 * l.utc_offset_min) / 86400");
    part(kByHost, "l.host");
    part(kByName, "coalesce(l.name, '')");
    part(kByLesson, "l.lesson");
    int grouped = 0;
    for (const unsigned flag : {kByDay, kByHost, kByName, kByLesson}) grouped += (by & flag) != 0;
    const PerFile sql(filter, [&](int v, const std::string& login) {
        std::string columns = parts;
        int n = grouped;
        if (by & kByPupil) {
            const WhoColumns& w = WhoOf(v);
            for (const std::string* p : {&w.year, &w.login, &w.host, &w.grade, &w.classText, &w.number})
                columns += *p + ", ", ++n;
            columns += "max(" + w.fullName + "), max(" + w.pupilName + "), ";
        }
        std::string text = "SELECT " + columns +
                           "count(*), sum(l.result), sum(l.result * l.result), min(l.result), max(l.result),"
                           " min(l.ended_utc), max(l.ended_utc), max(l.unit) FROM lessons l WHERE " + WhereOf(filter, v, login) + LeftOut(v);
        for (int c = 1; c <= n; ++c) text += (c == 1 ? " GROUP BY " : ", ") + std::to_string(c);
        return text;
    });
    // Totals of the day, machine, name and lesson are added up here as the lessons are
    // stepped through (SQL would sort them to group them), unless a lesson has values the
    // summaries cannot hold either.
    const PerFile rowsSql(filter, [&](int v, const std::string& login) {
        return "SELECT l.id, l.ended_utc, l.utc_offset_min, l.host, l.name, l.lesson, l.result, l.unit FROM lessons l"
               " WHERE " + WhereOf(filter, v, login) + LeftOut(v);
    });
    using Key = std::tuple<Day, std::string, std::string, int, PupilKey>;
    std::map<Key, GroupTotal> merged;
    std::mutex mutex;
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        std::vector<GroupTotal> mine;
        if (Skips(filter, f)) return;
        if (!SummedTotals(f, filter, by, &mine)) ReadFile(m_files[f], [&](sqlite3* db) {
            mine.clear();
            if (GroupsAnswer(by)) {
                Statement rows(db, rowsSql.For(m_versions[f], m_logins[f]));
                BindFilter(rows, filter, m_logins[f]);
                if (rows.Ok() && GroupLessons(rows.Get(), by, &mine)) return true;
                mine.clear();
            }
            Statement st(db, sql.For(m_versions[f], m_logins[f]));
            BindFilter(st, filter, m_logins[f]);
            return st.Each([&](sqlite3_stmt* s) {
                GroupTotal t;
                int c = 0;
                if (by & kByDay) t.day = Sqlite().columnInt64(s, c++);
                if (by & kByHost) t.host = Text(s, c++);
                if (by & kByName) t.name = Text(s, c++);
                if (by & kByLesson) t.lesson = Sqlite().columnInt(s, c++);
                if (by & kByPupil) {
                    t.pupil.year = Sqlite().columnInt(s, c++);
                    t.pupil.login = Text(s, c++);
                    t.pupil.host = Text(s, c++);
                    t.pupil.grade = Sqlite().columnInt(s, c++);
                    t.pupil.classText = Text(s, c++);
                    t.pupil.number = Sqlite().columnInt(s, c++);
                    t.fullName = Text(s, c++);
                    t.pupilName = Text(s, c++);
                }
                t.lessons = Sqlite().columnInt64(s, c++);
                if (t.lessons == 0) return;  // no group at all: the totals of nothing
                t.resultSum = Sqlite().columnInt64(s, c++);
                t.resultSquares = static_cast<double>(Sqlite().columnInt64(s, c++));
                t.resultMin = Sqlite().columnInt(s, c++);
                t.resultMax = Sqlite().columnInt(s, c++);
                t.firstEnded = Sqlite().columnInt64(s, c++);
                t.lastEnded = Sqlite().columnInt64(s, c++);
                t.unit = Text(s, c++);
                mine.push_back(std::move(t));
            });
        });
        const std::lock_guard lock(mutex);
        for (GroupTotal& t : mine) {
            auto [it, added] = merged.try_emplace(Key{t.day, t.host, t.name, t.lesson, t.pupil}, t);
            if (added) continue;
            GroupTotal& m = it->second;
            if (t.lastEnded > m.lastEnded) {  // the names as the latest lessons have them
                if (!t.fullName.empty()) m.fullName = t.fullName;
                if (!t.pupilName.empty()) m.pupilName = t.pupilName;
            }
            m.lessons += t.lessons;
            m.unit = std::max(m.unit, t.unit);  // as SQL's max over all of them, whichever file comes first
            m.resultSum += t.resultSum;
            m.resultSquares += t.resultSquares;
            m.resultMin = std::min(m.resultMin, t.resultMin);
            m.resultMax = std::max(m.resultMax, t.resultMax);
            m.firstEnded = std::min(m.firstEnded, t.firstEnded);
            m.lastEnded = std::max(m.lastEnded, t.lastEnded);
        }
    });
    // Taken out of the map a group at a time, so that the two never hold every group at once.
    std::vector<GroupTotal> out;
    while (!merged.empty()) out.push_back(std::move(merged.extract(merged.begin()).mapped()));
    ReturnFreedMemory();
    return out;
}

bool FolderStore::SummedKeys(size_t file, const LessonFilter& filter,
                             const std::function<void(const SummaryKeys&, const LessonFilter*)>& add) const {
    const SummaryHead* head = HeadOf(file);
    if (head == nullptr) return false;
    // Without a filter, the file's own totals; with one, those of the days chosen, when
    // the summary tells which lessons the filter takes by their days alone.
    const bool all = filter == LessonFilter{};
    const FileChoice choice = ChoiceOf(filter, *head);
    const LessonFilter& w = choice.within;
    if (!all && choice.kind == FileChoice::None) return true;
    const bool byDays = choice.kind == FileChoice::All || (choice.kind == FileChoice::Some && !w.host && !w.name && !w.lesson);
    SummaryKeys keys;
    if (!(all || byDays) || !m_cache->Keys(m_files[file], *m_summed[file]->stamp, &keys)) return false;
    add(keys, all ? nullptr : &w);
    return true;
}

KeyTotals FolderStore::Keys(const LessonFilter& filter, const Cancel& cancel) {
    const auto beside = ListBeside();
    // The rows are added up here as they are stepped through: SQLite would sort the
    // hundreds of thousands of rows of a file to group them by a handful of keys.
    const bool everyLesson = filter == LessonFilter{};
    // Every lesson of a file needs no join, unless some of its rows are left out.
    auto all = [&](int v) { return everyLesson && LeftOut(v).empty(); };
    const PerFile keysSql(filter, [&](int v, const std::string& login) {
        // The whole file's lessons with key counts are counted as their rows come, in
        // the order of the table's key.
        return all(v) ? std::string("SELECT k.key, k.expected, k.missed, k.lesson_id FROM key_counts k"
                                    " ORDER BY k.lesson_id, k.key")
                   : "SELECT k.key, k.expected, k.missed FROM lessons l JOIN key_counts k ON k.lesson_id = l.id WHERE " +
                         WhereOf(filter, v, login) + LeftOut(v);
    });
    const PerFile missesSql(filter, [&](int v, const std::string& login) {
        return all(v) ? std::string("SELECT m.key, m.typed, m.count FROM key_misses m")
                   : "SELECT m.key, m.typed, m.count FROM lessons l JOIN key_misses m ON m.lesson_id = l.id WHERE " +
                         WhereOf(filter, v, login) + LeftOut(v);
    });
    const PerFile lessonsSql(filter, [&](int v, const std::string& login) {
        return all(v) ? std::string("SELECT count(DISTINCT lesson_id) FROM key_counts")
                   : "SELECT count(*) FROM lessons l WHERE " + WhereOf(filter, v, login) + LeftOut(v) +
                         " AND EXISTS (SELECT 1 FROM key_counts k WHERE k.lesson_id = l.id)";
    });
    struct Sums {
        std::vector<std::int64_t> expected = std::vector<std::int64_t>(256), missed = std::vector<std::int64_t>(256);
        std::vector<std::int64_t> instead = std::vector<std::int64_t>(256 * 256);
        std::int64_t lessons = 0;
    };
    // A file's own: the few pairs of keys it holds, rather than every pair.
    struct FileSums {
        std::array<std::int64_t, 256> expected{}, missed{};
        std::unordered_map<std::uint16_t, std::int64_t> instead;
        std::int64_t lessons = 0;
    };
    Sums total;
    std::mutex mutex;
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        if (SummedKeys(f, filter, [&](const SummaryKeys& summed, const LessonFilter* within) {
                const std::lock_guard lock(mutex);
                if (within == nullptr) {
                    for (const KeyTotal& k : summed.all.keys) {
                        total.expected[static_cast<unsigned char>(k.key)] += k.expected;
                        total.missed[static_cast<unsigned char>(k.key)] += k.missed;
                    }
                    for (const MissTotal& m : summed.all.misses)
                        total.instead[static_cast<unsigned char>(m.key) * 256u + static_cast<unsigned char>(m.typed)] +=
                            m.count;
                    total.lessons += summed.all.lessons;
                    return;
                }
                auto chosen = [&](std::int32_t day) {
                    return (!within->from || day >= *within->from) && (!within->to || day <= *within->to);
                };
                for (const SummaryKeys::DayKey& k : summed.keys)
                    if (chosen(k.day)) {
                        total.expected[static_cast<unsigned char>(k.key)] += k.expected;
                        total.missed[static_cast<unsigned char>(k.key)] += k.missed;
                    }
                for (const SummaryKeys::DayMiss& m : summed.misses)
                    if (chosen(m.day))
                        total.instead[static_cast<unsigned char>(m.key) * 256u + static_cast<unsigned char>(m.typed)] +=
                            m.count;
                for (const SummaryKeys::DayLessons& l : summed.lessons)
                    if (chosen(l.day)) total.lessons += l.lessons;
            }))
            return;
        if (Skips(filter, f)) return;
        FileSums mine;
        ReadFile(m_files[f], [&](sqlite3* db) {
            mine = FileSums();
            const int v = m_versions[f];
            const std::string& login = m_logins[f];
            const bool whole = all(v);
            // Distinct whole numbers come one after another in the key's order; anything
            // else is counted by SQL itself.
            std::optional<std::int64_t> previous;
            bool counted = whole;
            Statement k(db, keysSql.For(v, login)), m(db, missesSql.For(v, login));
            for (const Statement* st : {&k, &m}) BindFilter(*st, filter, m_logins[f]);
            if (!k.Each([&](sqlite3_stmt* s) {
                    const auto key = static_cast<unsigned char>(ColumnKey(s, 0));
                    mine.expected[key] += Sqlite().columnInt64(s, 1);
                    mine.missed[key] += Sqlite().columnInt64(s, 2);
                    if (!whole) return;
                    if (Sqlite().columnType(s, 3) != SQLITE_INTEGER) counted = false;
                    else if (const std::int64_t id = Sqlite().columnInt64(s, 3); previous != id) ++mine.lessons, previous = id;
                }) ||
                !m.Each([&](sqlite3_stmt* s) {
                    const auto key = static_cast<unsigned char>(ColumnKey(s, 0));
                    const auto typed = static_cast<unsigned char>(ColumnKey(s, 1));
                    mine.instead[static_cast<std::uint16_t>(key * 256u + typed)] += Sqlite().columnInt64(s, 2);
                }))
                return false;
            if (counted) return true;
            Statement n(db, lessonsSql.For(v, login));
            BindFilter(n, filter, m_logins[f]);
            return n.Each([&](sqlite3_stmt* s) { mine.lessons = Sqlite().columnInt64(s, 0); });
        });
        const std::lock_guard lock(mutex);
        for (size_t i = 0; i < 256; ++i) total.expected[i] += mine.expected[i], total.missed[i] += mine.missed[i];
        for (const auto& [pair, n] : mine.instead) total.instead[pair] += n;
        total.lessons += mine.lessons;
    });
    KeyTotals out;
    for (unsigned key = 1; key < 256; ++key)
        if (total.expected[key] != 0 || total.missed[key] != 0)
            out.keys.push_back({static_cast<char>(key), total.expected[key], total.missed[key]});
    for (unsigned key = 1; key < 256; ++key)
        for (unsigned typed = 1; typed < 256; ++typed)
            if (const std::int64_t n = total.instead[key * 256 + typed]; n != 0)
                out.misses.push_back({static_cast<char>(key), static_cast<char>(typed), n});
    std::stable_sort(out.misses.begin(), out.misses.end(),
                     [](const MissTotal& a, const MissTotal& b) { return a.count > b.count; });
    out.lessons = total.lessons;
    ReturnFreedMemory();
    return out;
}

bool FolderStore::Stream(const LessonFilter& filter, const LessonOrder& order, const RowText& text,
                         const std::function<bool(std::string_view)>& take, const Progress& progress,
                         const Cancel& cancel, std::int64_t* rows, std::string* whyNot) {
    *rows = 0;
    const auto beside = ListBeside();
    const auto refs = OrderOf(filter, order, cancel);
    if (refs == nullptr) return false;
    const auto total = static_cast<std::int64_t>(refs->size());
    // Each file is read once, its chosen rows' texts made on the thread that reads it and
    // set aside in a private temporary file at their place in the order, then handed
    // over in order from there: memory holds the order and a batch, never the rows,
    // however many files share the lessons of a day.
    TextSpill spill(refs->size());
    if (!spill.Ok()) {
        *whyNot = "一時ファイルを作れません";
        return false;
    }
    std::vector<std::uint32_t> byFile(refs->size());
    for (std::uint32_t i = 0; i < byFile.size(); ++i) byFile[i] = i;
    std::sort(byFile.begin(), byFile.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Ref& x = (*refs)[a];
        const Ref& y = (*refs)[b];
        return x.file != y.file ? x.file < y.file : x.id < y.id;
    });
    std::vector<size_t> start(m_files.size() + 1, byFile.size());
    for (size_t i = byFile.size(); i-- > 0;) start[(*refs)[byFile[i]].file] = i;
    for (size_t f = m_files.size(); f-- > 0;) start[f] = std::min(start[f], start[f + 1]);
    std::atomic<std::int64_t> gathered{0};
    std::atomic<bool> failed{false};
    std::string failure;
    std::mutex mutex;
    const PerFile where(filter, [&](int v, const std::string& login) { return " FROM lessons l WHERE " + WhereOf(filter, v, login) + LeftOut(v) + " ORDER BY l.id"; });
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        if (start[f] == start[f + 1] || failed) return;
        TextSpill::Writer writer(spill);
        std::int64_t mine = 0;
        HistoryFailure why;
        const bool ok = ReadFile(
            m_files[f],
            [&](sqlite3* db) {
                mine = 0;
                size_t at = start[f];
                const size_t end = start[f + 1];
                Statement st(db, "SELECT " + LessonColumns(SchemaVersionOf(db)) + where.For(m_versions[f], m_logins[f]));
                BindFilter(st, filter, m_logins[f]);
                return st.Each([&](sqlite3_stmt* s) {
                    const std::int64_t id = Sqlite().columnInt64(s, 0);
                    while (at < end && (*refs)[byFile[at]].id < id) ++at;
                    if (at >= end || (*refs)[byFile[at]].id != id) return;
                    LessonRow r = LessonRowFrom(s);
                    r.source = static_cast<int>(f);
                    if (!m_logins[f].empty()) r.login = m_logins[f];
                    writer.Put(byFile[at], [&](std::string& out) { text(r, out); });
                    ++mine;
                });
            },
            &why);
        if (!ok || !writer.Flush()) {
            const std::lock_guard lock(mutex);
            if (!failed.exchange(true)) failure = m_files[f] + ": " + (ok ? "一時ファイルに書けません" : ReasonText(why));
            return;
        }
        const std::int64_t g = gathered += mine;
        if (progress) progress(g, 2 * total);
    }, kStreamThreads);
    if (cancel) return false;
    if (failed) {
        *whyNot = failure;
        return false;
    }
    constexpr size_t kBatch = 16384;
    std::string batch;
    for (size_t from = 0; from < refs->size(); from += kBatch) {
        if (cancel) return false;
        batch.clear();
        const size_t to = std::min(refs->size(), from + kBatch);
        if (!spill.Read(from, to, &batch)) {
            *whyNot = "一時ファイルを読めません";
            return false;
        }
        if (!take(batch)) return false;
        if (progress) progress(total + static_cast<std::int64_t>(to), 2 * total);
    }
    *rows = gathered;
    return true;
}

namespace {

// Who a lesson is of, as columns: a file of the first schema knows no login or pupil.
std::string PupilColumns(int version) {
    return version >= 2 ? "l.login, coalesce(l.pupil_grade, 0), coalesce(l.pupil_class, ''), coalesce(l.pupil_number, 0)"
                        : "'', 0, '', 0";
}

// The pupil in the statement's first four columns; false for values no row can have.
bool PupilFrom(sqlite3_stmt* s, LessonPupil* who) {
    who->login = Text(s, 0);
    who->grade = Sqlite().columnInt(s, 1);
    who->classText = Text(s, 2);
    who->number = Sqlite().columnInt(s, 3);
    constexpr size_t kMost = LessonRowLimits::kMostTextBytes;
    return who->login.size() <= kMost && who->classText.size() <= kMost && who->grade >= 0 && who->grade <= 99 &&
           who->number >= 0 && who->number <= 9999;
}

}  // namespace

std::vector<PupilLesson> FolderStore::PupilLessons(const LessonFilter& filter, const Cancel& cancel) {
    const auto beside = ListBeside();
    std::vector<std::vector<PupilLesson>> perFile(m_files.size());
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        auto& mine = perFile[f];
        if (Skips(filter, f)) return;
        const int v = m_versions[f];
        const std::string& login = m_logins[f];
        ReadHistoryFile(m_files[f], [&](sqlite3* db) {
            mine.clear();
            // The rows' own reader and its checks: a row no lesson can have gives no speed.
            Statement st(db, "SELECT " + LessonColumns(SchemaVersionOf(db)) + " FROM lessons l WHERE " +
                                 WhereOf(filter, v, login) + LeftOut(v) + " ORDER BY l.id");
            BindFilter(st, filter, login);
            return st.Each([&](sqlite3_stmt* s) {
                const LessonRow r = LessonRowFrom(s);
                if (r.damaged) return;
                mine.push_back(PupilLessonOf(r));
                // A file's lessons are its owner's login's, as every other answer counts them.
                if (!login.empty()) mine.back().who.login = login;
            });
        }, nullptr, beside.get());
    });
    std::vector<PupilLesson> out;
    for (auto& mine : perFile) out.insert(out.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
    std::stable_sort(out.begin(), out.end(), [](const PupilLesson& a, const PupilLesson& b) { return a.endedUtc < b.endedUtc; });
    return out;
}

std::vector<PupilActivity> FolderStore::Activity(const LessonFilter& filter, const Cancel& cancel) {
    const auto beside = ListBeside();
    std::map<LessonPupil, PupilActivity> merged;
    std::mutex mutex;
    ForEachIndex(m_files.size(), cancel, [&](size_t f) {
        std::vector<PupilActivity> mine;
        if (Skips(filter, f)) return;
        const int v = m_versions[f];
        const std::string& login = m_logins[f];
        ReadHistoryFile(m_files[f], [&](sqlite3* db) {
            mine.clear();
            Statement st(db, "SELECT " + PupilColumns(SchemaVersionOf(db)) +
                                 ", count(*), max((l.ended_utc + 60 * l.utc_offset_min) / 86400) FROM lessons l WHERE " +
                                 WhereOf(filter, v, login) + LeftOut(v) + " GROUP BY 1, 2, 3, 4");
            BindFilter(st, filter, login);
            return st.Each([&](sqlite3_stmt* s) {
                PupilActivity a;
                if (!PupilFrom(s, &a.who)) return;
                if (!login.empty()) a.who.login = login;
                a.lessons = Sqlite().columnInt64(s, 4);
                a.lastDay = Sqlite().columnInt64(s, 5);
                if (a.lessons > 0) mine.push_back(std::move(a));
            });
        }, nullptr, beside.get());
        const std::lock_guard lock(mutex);
        for (PupilActivity& a : mine) {
            auto [it, added] = merged.try_emplace(a.who, a);
            if (added) continue;
            it->second.lessons += a.lessons;
            it->second.lastDay = std::max(it->second.lastDay, a.lastDay);
        }
    });
    std::vector<PupilActivity> out;
    for (auto& [who, a] : merged) out.push_back(std::move(a));
    return out;
}

}  // namespace kotopen::query
