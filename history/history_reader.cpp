// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_reader.h"

#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <functional>
#include <map>

#include "catalogue/lesson_catalogue.h"
#include "history/history_location.h"
#include "history/history_schema.h"
#include "history/lesson_columns.h"
#include "history/sqlite_library.h"

namespace kotopen {
namespace {

constexpr std::string_view kExtension = ".sqlite3";

// A path as the file part of an SQLite URI: everything but plain characters escaped.
std::string UriOf(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool Earlier(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The same file, unchanged: also its change time, which every write moves and no one
// can set back, and its inode, so that a file put in its place is not taken for it.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && SameTime(a.st_mtim, b.st_mtim) &&
           SameTime(a.st_ctim, b.st_ctim);
}

// What is read of a file at most: anything larger is not a pupil's history.
constexpr off_t kMostFileBytes = off_t{1} << 30;
constexpr int kMostValueBytes = 1 << 20;
constexpr int kMostLessons = 2'000'000;
constexpr int kMostKeyRows = 64 * kMostLessons;

// Copies a regular file, never through a link and never from a pipe or device (which
// could hang or never end); false when `from` is not one or is too large.
bool CopyFile(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    bool ok = fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMostFileBytes;
    const int out = ok ? open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600) : -1;
    ok = ok && out >= 0;
    char buffer[1 << 16];
    for (off_t total = 0; ok;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        total += n;
        ok = n > 0 && total <= kMostFileBytes && write(out, buffer, static_cast<size_t>(n)) == n;
    }
    close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    return ok;
}

// The files beside a history file that hold its last transactions: a write-ahead log, or
// the rollback journal of a writer that died mid-write (a hot journal).
constexpr const char* kSidecars[] = {"-wal", "-journal"};

// A private copy of the file and its log or journal, taken while none of them changed,
// for a file that cannot be read in place: its log needs a shared-memory index that a
// read-only or shared folder cannot hold, and its hot journal must be rolled back, which
// only the copy may be.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::string& path) {
        char folder[] = "/tmp/kotopen-kiroku-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        m_folder = folder;
        const std::string copy = m_folder + "/copy.sqlite3";
        for (int attempt = 0; attempt < 5; ++attempt) {
            struct stat db1 {}, db2 {};
            struct stat side1[std::size(kSidecars)] {}, side2[std::size(kSidecars)] {};
            bool has[std::size(kSidecars)] = {};
            if (stat(path.c_str(), &db1) != 0) return;
            for (size_t i = 0; i < std::size(kSidecars); ++i) {
                has[i] = lstat((path + kSidecars[i]).c_str(), &side1[i]) == 0;
                std::remove((copy + kSidecars[i]).c_str());
            }
            if (!CopyFile(path, copy)) return;
            bool same = true;
            for (size_t i = 0; i < std::size(kSidecars); ++i)
                if (has[i] && !CopyFile(path + kSidecars[i], copy + kSidecars[i])) return;
            same = stat(path.c_str(), &db2) == 0 && SameFile(db1, db2);
            for (size_t i = 0; i < std::size(kSidecars); ++i)
                same = same && has[i] == (lstat((path + kSidecars[i]).c_str(), &side2[i]) == 0) &&
                       (!has[i] || SameFile(side1[i], side2[i]));
            if (same) {
                m_path = copy;
                return;
            }
        }
    }
    ~PrivateCopy() {
        if (m_folder.empty()) return;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::remove((m_folder + "/copy.sqlite3" + suffix).c_str());
        rmdir(m_folder.c_str());
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

class ReadOnlyDatabase {
public:
    enum class Mode {
        Immutable,  // in place, no locks and no files beside it: for a file with no log
        Private,    // our own copy, which may recover its log
    };

    ReadOnlyDatabase(const std::string& path, Mode mode) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            m_why = std::strerror(errno);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            m_why = "not a file";
            return;
        }
        if (SqliteLibrary::Open(&m_why) == nullptr) return;
        const bool inPlace = mode == Mode::Immutable;
        // A file read in place takes no locks, so it is opened through SQLite's Unix VFS
        // without locking: the default one takes a lock of the whole process around each
        // open and close, which made the threads reading thousands of files wait in turn.
        const int code = Sqlite().openV2((UriOf(path) + (inPlace ? "?mode=ro&immutable=1" : "")).c_str(), &m_db,
                                         (inPlace ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI |
                                             SQLITE_OPEN_NOMUTEX,
                                         inPlace ? "unix-none" : nullptr);
        if (code != SQLITE_OK) {
            Fail();
            return;
        }
        Sqlite().busyTimeout(m_db, 2000);
        // Every file read is hostile input: nothing in it may run (no functions of the
        // schema, no triggers or views), nothing is written through this connection, and
        // no value may be huge.
        for (const int option : {SQLITE_DBCONFIG_DEFENSIVE, SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER,
                                 SQLITE_DBCONFIG_ENABLE_VIEW})
            Sqlite().dbConfig(m_db, option, option == SQLITE_DBCONFIG_DEFENSIVE ? 1 : 0, static_cast<int*>(nullptr));
        Sqlite().limit(m_db, SQLITE_LIMIT_LENGTH, kMostValueBytes);
        if (!Exec("PRAGMA trusted_schema=OFF") || !Exec("PRAGMA query_only=ON")) return;
        CheckPlainTables();
    }
    ~ReadOnlyDatabase() {
        if (m_db != nullptr) Sqlite().close(m_db);
    }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    bool Ok() const { return m_why.empty(); }
    const std::string& Why() const { return m_why; }
    int Code() const { return m_code; }

    // Runs the query, calling `row` for each result; false (reason kept) on an error.
    bool Query(const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        if (Sqlite().prepareV2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) return Fail();
        int step;
        while ((step = Sqlite().step(stmt)) == SQLITE_ROW) row(stmt);
        Sqlite().finalize(stmt);
        return step == SQLITE_DONE || Fail();
    }
    bool Exec(const char* sql) { return Sqlite().exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(); }

    sqlite3* Handle() const { return m_db; }

private:
    // The history's tables must be plain tables (not views or virtual tables, whose
    // modules could run code), and the lessons must be there.
    void CheckPlainTables() {
        bool lessons = false, plain = true;
        const bool read = Query(
            "SELECT name, type, sql FROM sqlite_schema WHERE name IN"
            " ('lessons', 'key_counts', 'key_misses', 'schema_version', 'file_info')",
            [&](sqlite3_stmt* s) {
                const auto* type = reinterpret_cast<const char*>(Sqlite().columnText(s, 1));
                const auto* sql = reinterpret_cast<const char*>(Sqlite().columnText(s, 2));
                const bool table = type != nullptr && std::string_view(type) == "table" && sql != nullptr &&
                                   strncasecmp(sql, "CREATE TABLE", 12) == 0;
                plain = plain && table;
                const auto* name = reinterpret_cast<const char*>(Sqlite().columnText(s, 0));
                lessons = lessons || (name != nullptr && std::string_view(name) == "lessons");
            });
        if (!read) return;
        if (!plain) m_why = "a table of the history is not a plain table";
        else if (!lessons) m_why = "no lessons in it";
        if (!m_why.empty()) m_code = SQLITE_CORRUPT;
    }

    bool Fail() {
        m_code = m_db != nullptr ? Sqlite().extendedErrcode(m_db) : SQLITE_CANTOPEN;
        m_why = m_db != nullptr ? Sqlite().errmsg(m_db) : "cannot open";
        return false;
    }

    sqlite3* m_db = nullptr;
    std::string m_why;
    int m_code = SQLITE_OK;
};

std::string Text(sqlite3_stmt* s, int column) { return std::string(ColumnText(s, column)); }

// The lessons of a file of schema version 3 or later, of version 2 (no word lists), and
// of one of version 1 (no pupil, no characters).
const std::string kLessonsFrom = " FROM lessons ORDER BY id LIMIT " + std::to_string(kMostLessons + 1);
const std::string kColumns =
    "id, ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson, result, unit,"
    " answered, right_count, refused, coalesce(place, 0), coalesce(name, ''), login, full_name, right_chars,"
    " pupil_grade, pupil_class, pupil_number, pupil_name, word_list, word_list_title";
const std::string kSecondVersionColumns =
    "id, ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson, result, unit,"
    " answered, right_count, refused, coalesce(place, 0), coalesce(name, ''), login, full_name, right_chars,"
    " pupil_grade, pupil_class, pupil_number, pupil_name, NULL, NULL";
const std::string kFirstVersionColumns =
    "id, ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson, result, unit,"
    " answered, right_count, refused, coalesce(place, 0), coalesce(name, ''), '', '', NULL, NULL, NULL, NULL, NULL,"
    " NULL, NULL";
const std::string kLessonsQuery = "SELECT " + kColumns + kLessonsFrom;
const std::string kSecondVersionLessonsQuery = "SELECT " + kSecondVersionColumns + kLessonsFrom;
const std::string kFirstVersionLessonsQuery = "SELECT " + kFirstVersionColumns + kLessonsFrom;

// One value of a row, checked against its range; out of it, `bad` is set and `otherwise`
// taken.
int Checked(sqlite3_stmt* s, int column, std::int64_t least, std::int64_t most, bool* bad, int otherwise = 0) {
    const std::int64_t v = Sqlite().columnInt64(s, column);
    if (Sqlite().columnType(s, column) == SQLITE_INTEGER && v >= least && v <= most) return static_cast<int>(v);
    *bad = true;
    return otherwise;
}

std::string CheckedText(sqlite3_stmt* s, int column, bool* bad) {
    std::string t = Text(s, column);
    if (t.size() > LessonRowLimits::kMostTextBytes) {
        *bad = true;
        t.resize(LessonRowLimits::kMostTextBytes);
    }
    return t;
}

std::string CheckedTextOf(sqlite3_stmt* s, int column) {
    bool bad = false;
    return CheckedText(s, column, &bad);
}

const std::string& LessonsQuery(int version) {
    return version >= 3 ? kLessonsQuery : version == 2 ? kSecondVersionLessonsQuery : kFirstVersionLessonsQuery;
}

LessonRow ReadRow(sqlite3_stmt* s) {
    using L = LessonRowLimits;
    LessonRow r;
    bool bad = false;
    r.id = Sqlite().columnInt64(s, 0);
    r.endedUtc = Sqlite().columnInt64(s, 1);
    if (Sqlite().columnType(s, 1) != SQLITE_INTEGER || r.endedUtc < 0 || r.endedUtc > L::kLastEndedUtc) {
        bad = true;
        r.endedUtc = L::kUnknownEnd;
    }
    r.utcOffsetMinutes =
        Checked(s, 2, -L::kMostOffsetMinutes, L::kMostOffsetMinutes, &bad, L::kUnknownOffsetMinutes);
    r.host = CheckedText(s, 3, &bad);
    r.difficulty = Checked(s, 4, 0, 1, &bad);
    r.mode = Checked(s, 5, 0, 2, &bad);
    r.problemSet = Checked(s, 6, 0, std::max(kWordListSet, kWeakKeySet), &bad);
    r.lesson = Checked(s, 7, 0, kLessonNumbers - 1, &bad);
    const Lesson* lesson = FindLesson(r.difficulty, r.mode, r.problemSet);
    if (lesson == nullptr || lesson->number != r.lesson) bad = true;
    r.result = Checked(s, 8, 0, L::kMostResult, &bad);
    r.unit = Text(s, 9);
    if (r.unit != "点" && r.unit != "秒") {
        bad = true;
        r.unit = "?";
    }
    r.answered = Checked(s, 10, 0, L::kMostQuestions, &bad);
    r.right = Checked(s, 11, 0, L::kMostQuestions, &bad);
    r.refused = Checked(s, 12, 0, L::kMostQuestions, &bad);
    r.place = Checked(s, 13, 0, L::kLastPlace, &bad);
    r.name = CheckedText(s, 14, &bad);
    r.login = CheckedText(s, 15, &bad);
    r.fullName = CheckedText(s, 16, &bad);
    r.rightChars = Sqlite().columnType(s, 17) == SQLITE_NULL ? -1 : Checked(s, 17, 0, L::kMostResult, &bad, -1);
    if (Sqlite().columnType(s, 18) != SQLITE_NULL) {
        r.pupilGrade = Checked(s, 18, 1, 9, &bad);
        r.pupilClass = CheckedText(s, 19, &bad);
        r.pupilNumber = Checked(s, 20, 0, 999, &bad);
        r.pupilName = CheckedText(s, 21, &bad);
    }
    r.wordList = CheckedText(s, 22, &bad);
    r.wordListTitle = CheckedText(s, 23, &bad);
    // A word list's lesson names its list; no other lesson does.
    if ((lesson != nullptr && lesson->source == LessonSource::WordList) != !r.wordList.empty()) bad = true;
    r.damaged = bad;
    return r;
}

// Reads one file's lessons and its id in one read transaction: the file as at its last
// commit.
bool ReadLessons(ReadOnlyDatabase& db, int source, std::vector<LessonRow>& into, size_t before, std::string* id) {
    into.resize(before);  // a read tried again starts afresh
    id->clear();
    if (!db.Ok() || !db.Exec("BEGIN")) return false;
    const int version = SchemaVersionOf(db.Handle());
    const bool ok = db.Query(LessonsQuery(version).c_str(),
                             [&](sqlite3_stmt* s) {
                                 LessonRow r = ReadRow(s);
                                 r.source = source;
                                 into.push_back(std::move(r));
                             }) &&
                    (version < 2 || db.Query("SELECT file_id FROM file_info LIMIT 1",
                                             [&](sqlite3_stmt* s) { *id = CheckedTextOf(s, 0); }));
    db.Exec("COMMIT");
    const bool tooMany = into.size() - before > static_cast<size_t>(kMostLessons);
    if (!ok || tooMany) into.resize(before);
    return ok && !tooMany;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Runs `read` on the file as at its last transaction, never writing beside it: nothing
// may appear in a pupil's or a class folder, where a log index made by the teacher's
// user could keep a pupil's machine from writing, and a shared folder cannot hold one
// for several machines anyway. A file without a log is whole: it is read in place
// (immutable: no locks, no files made) and read again should it change meanwhile. A
// file with a log (its writer is running, or ended without closing) is read from a
// private copy of both, where the log's committed transactions are recovered.
template <typename Read>
bool WithFile(const std::string& path, Read read, std::string* whyNot, HistoryFailure* failure = nullptr,
              const BesideListing* listing = nullptr) {
    constexpr int kTries = 5;
    auto sidecar = [&] { return Exists(path + "-wal") || Exists(path + "-journal"); };
    const std::optional<BesideListing::Told> told = listing != nullptr ? listing->Of(path) : std::nullopt;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        struct stat before {}, after {};
        if (stat(path.c_str(), &before) != 0) {
            if (failure != nullptr) failure->error = errno;
            *whyNot = path + ": " + std::strerror(errno);
            return false;
        }
        // The listing tells there is nothing beside the file, and the file is as it was
        // then; else (and when it changed while it was read) it is looked beside.
        const bool listed = attempt == 0 && told && !told->beside && Earlier(before.st_ctim, told->folderChanged);
        if (!listed && sidecar()) break;
        ReadOnlyDatabase db(path, ReadOnlyDatabase::Mode::Immutable);
        const bool ok = db.Ok() && read(db);
        const bool unchanged = stat(path.c_str(), &after) == 0 && SameFile(before, after) && (listed || !sidecar());
        if (!unchanged) continue;
        if (!ok) {
            *whyNot = path + ": " + db.Why();
            if (failure != nullptr) failure->sqliteCode = db.Code();
        }
        return ok;
    }
    PrivateCopy copy(path);
    if (copy.Path().empty()) {
        *whyNot = path + ": cannot be copied to read it";
        return false;
    }
    ReadOnlyDatabase db(copy.Path(), ReadOnlyDatabase::Mode::Private);
    if (db.Ok() && read(db)) return true;
    *whyNot = path + ": " + db.Why();
    if (failure != nullptr) failure->sqliteCode = db.Code();
    return false;
}

}  // namespace

FileOwner OwnerOf(const std::string& path) {
    FileOwner owner;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return owner;
    const passwd* pw = getpwuid(st.st_uid);
    owner.login = pw != nullptr && pw->pw_name != nullptr ? pw->pw_name : std::to_string(st.st_uid);
    const std::string name = path.substr(path.rfind('/') + 1);
    const size_t at = name.find('@');
    owner.matchesName = at != std::string::npos && name.substr(0, at) == SafeHostFileName(owner.login);
    return owner;
}

std::vector<std::string> HistoryFilesIn(const std::string& folder, std::string* whyNot) {
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        *whyNot = folder + ": " + std::strerror(errno);
        return files;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= kExtension.size() || name.front() == '.' ||
            name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
            continue;
        const std::string path = folder + "/" + name;
        // lstat: a link planted in a shared folder is not followed. The entry's own type
        // where the file system gives it: a school folder holds thousands of files, and
        // a stat of each costs as much as reading the folder.
        struct stat st {};
        const bool regular = entry->d_type == DT_REG ||
                             (entry->d_type == DT_UNKNOWN && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
        if (regular) files.push_back(path);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

bool HistoryReader::Load(const std::vector<std::string>& files, std::string* whyNot) {
    m_files.clear();
    m_fileIds.clear();
    m_lessons.clear();
    m_keys.clear();
    m_keysLoaded = false;
    bool all = true;
    for (const std::string& path : files) {
        const int source = static_cast<int>(m_files.size());
        std::string why;
        const size_t before = m_lessons.size();
        std::string id;
        if (WithFile(path, [&](ReadOnlyDatabase& db) { return ReadLessons(db, source, m_lessons, before, &id); },
                     &why)) {
            m_files.push_back(path);
            m_fileIds.push_back(id);
        } else if (all) {
            all = false;
            if (whyNot != nullptr) *whyNot = why;
        }
    }
    std::stable_sort(m_lessons.begin(), m_lessons.end(),
                     [](const LessonRow& a, const LessonRow& b) { return a.endedUtc < b.endedUtc; });
    return all;
}

bool HistoryReader::LoadKeys(std::string* whyNot) {
    if (m_keysLoaded) return true;
    m_keysLoaded = true;
    // By file, row id -> index in m_lessons + 1 (0: no such lesson). Row ids are dense.
    std::vector<std::vector<std::uint32_t>> index(m_files.size());
    for (std::uint32_t i = 0; i < m_lessons.size(); ++i) {
        auto& ids = index[static_cast<size_t>(m_lessons[i].source)];
        const auto id = static_cast<size_t>(m_lessons[i].id);
        if (id >= ids.size()) ids.resize(id + 1, 0);
        ids[id] = i + 1;
    }
    bool all = true;
    for (size_t f = 0; f < m_files.size(); ++f) {
        const auto& ids = index[f];
        auto add = [&](std::int64_t id, char key, char typed, int a, int b) {
            if (a < 0 || b < 0 || (typed == 0 && b > a)) return;  // a count no lesson makes
            if (id > 0 && static_cast<size_t>(id) < ids.size() && ids[static_cast<size_t>(id)] != 0)
                m_keys.push_back({ids[static_cast<size_t>(id)] - 1, key, typed, a, b});
        };
        std::string why;
        const size_t before = m_keys.size();
        const bool ok = WithFile(
            m_files[f],
            [&](ReadOnlyDatabase& db) {
                m_keys.resize(before);  // a read tried again starts afresh
                return db.Exec("BEGIN") &&
                       db.Query(("SELECT lesson_id, key, expected, missed FROM key_counts LIMIT " +
                                 std::to_string(kMostKeyRows)).c_str(),
                                [&](sqlite3_stmt* s) {
                                    add(Sqlite().columnInt64(s, 0), ColumnKey(s, 1), 0, Sqlite().columnInt(s, 2),
                                        Sqlite().columnInt(s, 3));
                                }) &&
                       db.Query(("SELECT lesson_id, key, typed, count FROM key_misses LIMIT " +
                                 std::to_string(kMostKeyRows)).c_str(),
                                [&](sqlite3_stmt* s) {
                                    add(Sqlite().columnInt64(s, 0), ColumnKey(s, 1), ColumnKey(s, 2),
                                        Sqlite().columnInt(s, 3), 0);
                                }) &&
                       db.Exec("COMMIT");
            },
            &why);
        if (!ok && all) {
            all = false;
            if (whyNot != nullptr) *whyNot = why;
        }
    }
    return all;
}

std::vector<KeyTotal> HistoryReader::KeyTotals(const std::vector<bool>& chosen) {
    LoadKeys(nullptr);
    std::map<char, KeyTotal> totals;
    for (const KeyRow& k : m_keys) {
        if (k.typed != 0 || k.key == 0 || (!chosen.empty() && !chosen[k.lesson])) continue;
        KeyTotal& t = totals[k.key];
        t.key = k.key;
        t.expected += k.a;
        t.missed += k.b;
    }
    std::vector<KeyTotal> out;
    for (const auto& [key, total] : totals) out.push_back(total);
    return out;
}

std::vector<MissTotal> HistoryReader::MissTotals(const std::vector<bool>& chosen) {
    LoadKeys(nullptr);
    std::map<std::pair<char, char>, std::int64_t> totals;
    for (const KeyRow& k : m_keys)
        if (k.typed != 0 && k.key != 0 && (chosen.empty() || chosen[k.lesson])) totals[{k.key, k.typed}] += k.a;
    std::vector<MissTotal> out;
    for (const auto& [keys, count] : totals) out.push_back({keys.first, keys.second, count});
    std::sort(out.begin(), out.end(), [](const MissTotal& a, const MissTotal& b) { return a.count > b.count; });
    return out;
}

const std::string& LessonColumns(int version) {
    return version >= 3 ? kColumns : version == 2 ? kSecondVersionColumns : kFirstVersionColumns;
}

LessonRow LessonRowFrom(sqlite3_stmt* s) { return ReadRow(s); }

BesideListing::BesideListing(const std::vector<std::string>& folders) {
    for (const std::string& path : folders) {
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        Folder folder{path, {}, {}};
        struct stat st {};
        // The change time first: a log or journal made while the folder is listed is then
        // either listed or later than it.
        DIR* dir = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
        if (dir == nullptr) {
            close(fd);
            continue;
        }
        folder.changed = st.st_ctim;
        errno = 0;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            for (const std::string_view suffix : {std::string_view("-wal"), std::string_view("-journal")})
                if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
                    folder.beside.emplace(name.substr(0, name.size() - suffix.size()));
        }
        const bool whole = errno == 0;
        closedir(dir);
        if (whole) m_folders.push_back(std::move(folder));
    }
}

std::optional<BesideListing::Told> BesideListing::Of(const std::string& path) const {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string_view folder(path.data(), slash), name(path.data() + slash + 1, path.size() - slash - 1);
    for (const Folder& f : m_folders)
        if (f.path == folder) return Told{f.beside.count(std::string(name)) != 0, f.changed};
    return std::nullopt;
}

bool ReadHistoryFile(const std::string& path, const std::function<bool(sqlite3*)>& read, HistoryFailure* failure,
                     const BesideListing* listing) {
    HistoryFailure ignored;
    HistoryFailure& f = failure != nullptr ? *failure : ignored;
    f = {};
    if (access(path.c_str(), R_OK) != 0) {
        f.error = errno;
        f.message = path + ": " + std::strerror(errno);
        return false;
    }
    return WithFile(
        path,
        [&](ReadOnlyDatabase& db) {
            // Each question reads a file once: a small page cache is enough and keeps the
            // memory of many files read at once low.
            db.Exec("PRAGMA cache_size = -256");
            const bool ok = read(db.Handle());
            if (!ok && Sqlite().extendedErrcode(db.Handle()) != SQLITE_OK)
                f.sqliteCode = Sqlite().extendedErrcode(db.Handle());
            return ok;
        },
        &f.message, &f, listing);
}

}  // namespace kotopen
