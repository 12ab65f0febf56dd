#include "history/history_reader.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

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

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

// A private copy of the file and its write-ahead log, taken while neither changed, for
// a file whose log cannot be read in place (a read-only folder or a shared folder,
// where the log's shared-memory index is missing or cannot be made).
class PrivateCopy {
public:
    explicit PrivateCopy(const std::string& path) {
        char folder[] = "/tmp/kotopen-kiroku-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        m_folder = folder;
        const std::string copy = m_folder + "/copy.sqlite3";
        for (int attempt = 0; attempt < 5; ++attempt) {
            struct stat db1 {}, wal1 {}, db2 {}, wal2 {};
            if (stat(path.c_str(), &db1) != 0) return;
            const bool hasLog = stat((path + "-wal").c_str(), &wal1) == 0;
            std::remove((copy + "-wal").c_str());
            if (!CopyFile(path, copy)) return;
            if (hasLog && !CopyFile(path + "-wal", copy + "-wal")) return;
            if (stat(path.c_str(), &db2) == 0 && SameFile(db1, db2) &&
                hasLog == (stat((path + "-wal").c_str(), &wal2) == 0) && (!hasLog || SameFile(wal1, wal2))) {
                m_path = copy;
                return;
            }
        }
    }
    ~PrivateCopy() {
        if (m_folder.empty()) return;
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((m_folder + "/copy.sqlite3" + suffix).c_str());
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
        const int code = Sqlite().openV2((UriOf(path) + (inPlace ? "?mode=ro&immutable=1" : "")).c_str(), &m_db,
                                         (inPlace ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI |
                                             SQLITE_OPEN_NOMUTEX,
                                         nullptr);
        if (code != SQLITE_OK) Fail();
        else Sqlite().busyTimeout(m_db, 2000);
    }
    ~ReadOnlyDatabase() {
        if (m_db != nullptr) Sqlite().close(m_db);
    }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    bool Ok() const { return m_why.empty(); }
    sqlite3* Handle() const { return m_db; }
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

private:
    bool Fail() {
        m_code = m_db != nullptr ? Sqlite().extendedErrcode(m_db) : SQLITE_CANTOPEN;
        m_why = m_db != nullptr ? Sqlite().errmsg(m_db) : "cannot open";
        return false;
    }

    sqlite3* m_db = nullptr;
    std::string m_why;
    int m_code = SQLITE_OK;
};

std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string();
}

char KeyChar(sqlite3_stmt* s, int column) {
    const std::string t = Text(s, column);
    return t.size() == 1 ? t[0] : 0;
}

// Reads one file's lessons in one read transaction: the file as at its last commit.
bool ReadLessons(ReadOnlyDatabase& db, int source, std::vector<LessonRow>& into, size_t before) {
    into.resize(before);  // a read tried again starts afresh
    if (!db.Ok() || !db.Exec("BEGIN")) return false;
    const std::string query = std::string("SELECT ") + kLessonColumns + " FROM lessons ORDER BY id";
    const bool ok = db.Query(query.c_str(), [&](sqlite3_stmt* s) {
        LessonRow r = LessonRowFrom(s);
        r.source = source;
        into.push_back(std::move(r));
    });
    db.Exec("COMMIT");
    if (!ok) into.resize(before);
    return ok;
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
bool WithFile(const std::string& path, Read read, std::string* whyNot, HistoryFailure* failure = nullptr) {
    constexpr int kTries = 5;
    for (int attempt = 0; attempt < kTries && !Exists(path + "-wal"); ++attempt) {
        struct stat before {}, after {};
        if (stat(path.c_str(), &before) != 0) {
            if (failure != nullptr) failure->error = errno;
            *whyNot = path + ": " + std::strerror(errno);
            return false;
        }
        ReadOnlyDatabase db(path, ReadOnlyDatabase::Mode::Immutable);
        const bool ok = db.Ok() && read(db);
        const bool unchanged = stat(path.c_str(), &after) == 0 && SameFile(before, after) && !Exists(path + "-wal");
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
        // The entry's own type where the file system gives it: a school folder holds
        // thousands of files, and a stat of each costs as much as reading the folder.
        const std::string path = folder + "/" + name;
        struct stat st {};
        const bool regular = entry->d_type == DT_REG ||
                             ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) && stat(path.c_str(), &st) == 0 &&
                              S_ISREG(st.st_mode));
        if (regular) files.push_back(path);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

bool HistoryReader::Load(const std::vector<std::string>& files, std::string* whyNot) {
    m_files.clear();
    m_lessons.clear();
    m_keys.clear();
    m_keysLoaded = false;
    bool all = true;
    for (const std::string& path : files) {
        const int source = static_cast<int>(m_files.size());
        std::string why;
        const size_t before = m_lessons.size();
        if (WithFile(path, [&](ReadOnlyDatabase& db) { return ReadLessons(db, source, m_lessons, before); }, &why)) {
            m_files.push_back(path);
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
                       db.Query("SELECT lesson_id, key, expected, missed FROM key_counts",
                                [&](sqlite3_stmt* s) {
                                    add(Sqlite().columnInt64(s, 0), KeyChar(s, 1), 0, Sqlite().columnInt(s, 2),
                                        Sqlite().columnInt(s, 3));
                                }) &&
                       db.Query("SELECT lesson_id, key, typed, count FROM key_misses",
                                [&](sqlite3_stmt* s) {
                                    add(Sqlite().columnInt64(s, 0), KeyChar(s, 1), KeyChar(s, 2),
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

bool ReadHistoryFile(const std::string& path, const std::function<bool(sqlite3*)>& read, HistoryFailure* failure) {
    HistoryFailure ignored;
    HistoryFailure& f = failure != nullptr ? *failure : ignored;
    f = {};
    if (access(path.c_str(), R_OK) != 0) {
        f.error = errno;
        f.message = path + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = WithFile(
        path,
        [&](ReadOnlyDatabase& db) {
            // Each question reads a file once: a small page cache is enough and keeps the
            // memory of many files read at once low.
            db.Exec("PRAGMA cache_size = -256");
            const bool read_ok = read(db.Handle());
            if (!read_ok && Sqlite().extendedErrcode(db.Handle()) != SQLITE_OK) f.sqliteCode = Sqlite().extendedErrcode(db.Handle());
            return read_ok;
        },
        &f.message, &f);
    return ok;
}

}  // namespace kotopen
