// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/summary_cache.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "history/sqlite_library.h"
#include "history/sqlite_statement.h"

namespace kotopen::query {
namespace {

constexpr int kApplicationId = 0x4b4b5343;  // "KKSC"
// OpenFile refuses a file with another number and the constructor then makes it anew, so raise
// this when the meaning of a blob changes.
constexpr int kVersion = 2;  // 2: the lessons in the order of their result
constexpr int kMostBlobBytes = 48 << 20;
// One transaction for many puts saves a commit for each file; up to this many can be lost if the
// process dies.
constexpr int kPutsPerCommit = 256;
// OpenFile compares this text with the one SQLite stored, so even a changed space makes existing
// caches be rebuilt. Put binds its values by position and must follow the order of the columns.
constexpr const char* kTable =
    "CREATE TABLE summaries(path TEXT PRIMARY KEY, device INTEGER NOT NULL, inode INTEGER NOT NULL,"
    " size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL, ctime_ns INTEGER NOT NULL, left_out INTEGER NOT NULL,"
    " head BLOB NOT NULL, groups BLOB NOT NULL, keys BLOB NOT NULL, results BLOB NOT NULL)";

std::int64_t Ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// lstat looks at the name itself, so a link that leads nowhere still exists.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string out = real;
    std::free(real);
    return out;
}

// Makes each missing folder of `path` with mode 0700.
void MakeFolders(const std::string& path) {
    // Starts at 1 to pass over the leading slash: "/a/b" makes "/a", then "/a/b". Errors are
    // ignored because existing folders give one too; the constructor finds out by opening the
    // result.
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/') mkdir(path.substr(0, at).c_str(), 0700);
}

// One statement, finalized when it goes.
using Statement = SqliteStatement;

// The view points into SQLite's memory and lasts only until the statement is stepped, reset or
// finalized. Anything but a non-empty blob gives an empty view, which is left to the decoders.
std::string_view BlobOf(sqlite3_stmt* s, int column) {
    const void* data = Sqlite().columnBlob(s, column);
    const int n = Sqlite().columnBytes(s, column);
    if (Sqlite().columnType(s, column) != SQLITE_BLOB || data == nullptr || n <= 0) return {};
    return {static_cast<const char*>(data), static_cast<size_t>(n)};
}

std::string TextOf(sqlite3_stmt* s, int column) {
    const auto* t = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return t != nullptr ? std::string(t, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string();
}

// Six columns in a row from `first`, in the order of the table. The unsigned values were stored as
// signed 64-bit integers, and the casts bring back the same bits.
FileStamp StampIn(sqlite3_stmt* s, int first) {
    FileStamp f;
    f.device = static_cast<std::uint64_t>(Sqlite().columnInt64(s, first));
    f.inode = static_cast<std::uint64_t>(Sqlite().columnInt64(s, first + 1));
    f.size = Sqlite().columnInt64(s, first + 2);
    f.modifiedNs = Sqlite().columnInt64(s, first + 3);
    f.changedNs = Sqlite().columnInt64(s, first + 4);
    f.leftOut = static_cast<std::uint64_t>(Sqlite().columnInt64(s, first + 5));
    return f;
}

}  // namespace

// A read-only connection with one prepared statement for each large column, used by one thread at
// a time. Statements are finalized first, since SQLite will not close a connection that still has
// some. The null checks matter because TakeReader can give up halfway.
struct SummaryCache::Reader {
    sqlite3* db = nullptr;
    sqlite3_stmt* groups = nullptr;
    sqlite3_stmt* keys = nullptr;
    sqlite3_stmt* results = nullptr;
    ~Reader() {
        for (sqlite3_stmt* s : {groups, keys, results})
            if (s != nullptr) Sqlite().finalize(s);
        if (db != nullptr) Sqlite().close(db);
    }
};

// Tells a file's state without opening it. There is no stamp for a link, for anything else that is
// not a regular file, or while a log or journal lies beside it, as the main file may then not hold
// the whole content. `leftOut` is not set from anything here.
std::optional<FileStamp> StampOf(const std::string& path, const BesideListing* listing) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::optional<BesideListing::Told> told = listing != nullptr ? listing->Of(path) : std::nullopt;
    // The listing's answer, if it has one, saves two lstat calls; the || belongs to the last
    // branch only.
    if (told ? told->beside : Exists(path + "-wal") || Exists(path + "-journal")) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size), Ns(st.st_mtim), Ns(st.st_ctim)};
}

// 64-bit FNV-1a, wrapping on overflow. It gives the same value in every run, which std::hash does
// not promise. The unsigned char keeps bytes above 127 from being sign-extended.
std::uint64_t TextHash(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Relative values of either variable are passed over, as the folder would then depend on where the
// program was started. The password entry is asked only when HOME is of no use. Empty when no home
// is found, which the constructor takes as no cache.
std::string TeacherCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/kotopen-kiroku";
    std::string home;
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
    return home.empty() ? std::string() : home + "/.cache/kotopen-kiroku";
}

// Any early return leaves m_db null, and the methods then find nothing and store nothing, so
// callers work on without a cache.
SummaryCache::SummaryCache(const std::string& folder, const std::vector<std::string>& notIn) {
    if (folder.empty() || folder.front() != '/' || SqliteLibrary::Open() == nullptr) return;
    MakeFolders(folder);
    // The folder must be this user's own and no one else's to look into.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // Checked and changed through the open descriptor, so that both concern the same folder even
    // if the name is replaced meanwhile. Mode 0755 leaves 055 under the mask and is tightened to
    // 0700.
    const bool own = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                     ((st.st_mode & 077) == 0 || fchmod(fd, 0700) == 0);
    close(fd);
    if (!own) return;
    // Compared as resolved paths, so a link or ".." does not hide that two names are one folder.
    const std::string real = RealPath(folder);
    for (const std::string& f : notIn)
        if (RealPath(f) == real) return;  // never beside a pupil's file
    const std::string file = folder + "/" + kFileName;
    // Set before opening, because TakeReader opens its own connections to this path.
    m_file = file;
    if (!OpenFile(file)) {
        // Damaged, foreign or of another version: put aside and made anew.
        Close();
        // The log and journal go with the database, or SQLite could apply old ones to the new
        // file. If the second try fails too, the cache stays off.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((file + suffix).c_str());
        if (!OpenFile(file)) Close();
    }
}

// Flush comes first, as closing the connection would roll back an open batch.
SummaryCache::~SummaryCache() {
    Flush();
    Close();
}

// Frees only the readers in the pool, so one taken by Blob must be back before this runs. The put
// statement has to go before its connection.
void SummaryCache::Close() {
    for (Reader* r : m_readers) delete r;
    m_readers.clear();
    if (m_put != nullptr) Sqlite().finalize(m_put);
    m_put = nullptr;
    if (m_db != nullptr) Sqlite().close(m_db);
    m_db = nullptr;
}

// Opens and checks the cache file, or fills in a new one. On false, m_db may already be set, and
// the caller has to Close.
bool SummaryCache::OpenFile(const std::string& file) {
    struct stat st {};
    // A missing file passes, as SQLite will create it. One that exists must be a plain file of
    // this user with a single name, so that nothing is written through a link to some other file.
    if (lstat(file.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1))
        return false;
    if (Sqlite().openV2(file.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK)
        return false;
    chmod(file.c_str(), 0600);
    Sqlite().busyTimeout(m_db, 2000);
    // Defensive mode is switched on, and trusted schema, triggers and views off. The null is cast
    // because sqlite3_db_config takes variable arguments and expects an int pointer there.
    for (const int option : {SQLITE_DBCONFIG_DEFENSIVE, SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER,
                             SQLITE_DBCONFIG_ENABLE_VIEW})
        Sqlite().dbConfig(m_db, option, option == SQLITE_DBCONFIG_DEFENSIVE ? 1 : 0, static_cast<int*>(nullptr));
    // A megabyte above the largest blob that Put accepts.
    Sqlite().limit(m_db, SQLITE_LIMIT_LENGTH, kMostBlobBytes + (1 << 20));
    auto exec = [&](const char* sql) { return Sqlite().exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (!exec("PRAGMA trusted_schema=OFF") || !exec("PRAGMA cache_size=-1024")) return false;
    auto number = [&](const char* sql) {
        Statement s(m_db, sql);
        return s.Step() == SQLITE_ROW ? Sqlite().columnInt64(s.Get(), 0) : -1;
    };
    const std::int64_t id = number("PRAGMA application_id"), version = number("PRAGMA user_version");
    // Exactly the one table of this version, or nothing yet.
    int objects = 0;
    bool ours = true;
    {
        // The scope finalizes the statement before the journal mode is changed below.
        Statement s(m_db, "SELECT type, name, sql FROM sqlite_schema");
        int step;
        while ((step = s.Step()) == SQLITE_ROW) {
            ++objects;
            const std::string type = TextOf(s.Get(), 0), name = TextOf(s.Get(), 1), sql = TextOf(s.Get(), 2);
            // The index is the one SQLite makes by itself for a TEXT primary key, and it has no
            // SQL text. With the table that makes the two objects expected below.
            ours &= (type == "table" && name == "summaries" && sql == kTable) ||
                    (type == "index" && name == "sqlite_autoindex_summaries_1" &&
                     Sqlite().columnType(s.Get(), 2) == SQLITE_NULL);
        }
        // A read that broke off must not pass for a short or empty schema.
        if (step != SQLITE_DONE) return false;
    }
    // A new database has no objects and 0 for both numbers. The page size has to come before WAL
    // and the table, since it cannot be changed in WAL mode. The numbers are written last, so a
    // file left half made fails the check at the next opening and is made anew.
    if (objects == 0 && id == 0 && version == 0) {
        // Pages large enough that a file's summary seldom spills over into more.
        if (!exec("PRAGMA page_size=16384") || !exec("PRAGMA journal_mode=WAL") || !exec(kTable) ||
            !exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str()) ||
            !exec(("PRAGMA user_version=" + std::to_string(kVersion)).c_str()))
            return false;
    } else if (!ours || objects != 2 || id != kApplicationId || version != kVersion) {
        return false;
    }
    // A cache lost to a crash is only read again: the log keeps it whole, unsynced.
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL");
}

// Reads the whole table once rather than looking up each path. `take` gets the index of the path
// and is called with the mutex held, so it must not call back into the cache.
void SummaryCache::Heads(const std::vector<std::string>& paths, const std::vector<std::optional<FileStamp>>& stamps,
                         const std::function<void(size_t index, SummaryHead&& head)>& take) {
    const std::lock_guard lock(m_mutex);
    if (m_db == nullptr) return;
    // The keys are views into `paths`. Paths without a stamp are left out, and of a path listed
    // twice only the first index is answered.
    std::map<std::string_view, size_t> wanted;
    for (size_t i = 0; i < paths.size() && i < stamps.size(); ++i)
        if (stamps[i]) wanted.emplace(paths[i], i);
    if (wanted.empty()) return;
    Statement s(m_db, "SELECT path, device, inode, size, mtime_ns, ctime_ns, left_out, head FROM summaries");
    while (s.Step() == SQLITE_ROW) {
        const std::string path = TextOf(s.Get(), 0);
        const auto found = wanted.find(path);
        // Every part of the stamp must agree; a row for an earlier state of the file is passed
        // over and stays until Put replaces it.
        if (found == wanted.end() || !(StampIn(s.Get(), 1) == *stamps[found->second])) continue;
        SummaryHead head;
        if (DecodeHead(BlobOf(s.Get(), 7), &head) && head.state.path == path) take(found->second, std::move(head));
    }
}

// Forgets files that have vanished from the given folders. `listed` must be sorted for the binary
// search, and the folders must come without a slash at the end.
void SummaryCache::DropGone(const std::vector<std::string>& folders, const std::vector<std::string>& listed) {
    const std::lock_guard lock(m_mutex);
    if (m_db == nullptr || folders.empty()) return;
    std::vector<std::string> gone;
    for (const std::string& folder : folders) {
        // The paths under the folder, from the index of the paths alone (the summaries
        // themselves are not read): those from "folder/" up to "folder0", '0' being the
        // byte after '/'.
        Statement s(m_db, "SELECT path FROM summaries WHERE path >= ?1 AND path < ?2");
        s.Bind(1, folder + "/");
        s.Bind(2, folder + "0");
        while (s.Step() == SQLITE_ROW) {
            std::string path = TextOf(s.Get(), 0);
            // Only files directly in the folder count: for "/a", "/a/b" has its last slash at 2,
            // the folder's length, while "/a/c/d" has it at 4 and is skipped.
            if (path.rfind('/') != folder.size() || std::binary_search(listed.begin(), listed.end(), path)) continue;
            // Not being listed is not enough; the name itself must be gone as well.
            if (!Exists(path)) gone.push_back(std::move(path));
        }
    }
    if (gone.empty()) return;
    // Inside the batch of puts, if one is open: its commit writes the deletes too.
    if (m_unwritten == 0 && Sqlite().exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    {
        Statement s(m_db, "DELETE FROM summaries WHERE path = ?1");
        for (const std::string& path : gone) {
            if (!s.Ok()) break;
            Sqlite().bindText(s.Get(), 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
            s.Step();
            Sqlite().reset(s.Get());
        }
    }
    // Commits only the transaction begun here; an open batch is left to Put or Flush.
    if (m_unwritten == 0) Sqlite().exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
}

// Hands out an idle reader or opens another, so several threads can read at once. The mutex is not
// held while opening. Null when the cache is off or the opening fails, and Blob then reports
// nothing found.
SummaryCache::Reader* SummaryCache::TakeReader() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_db == nullptr) return nullptr;
        if (!m_readers.empty()) {
            Reader* r = m_readers.back();
            m_readers.pop_back();
            return r;
        }
    }
    // Until the release at the end, each early return closes whatever was opened so far.
    auto r = std::make_unique<Reader>();
    if (Sqlite().openV2(m_file.c_str(), &r->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK)
        return nullptr;
    Sqlite().busyTimeout(r->db, 2000);
    for (const int option : {SQLITE_DBCONFIG_DEFENSIVE, SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER,
                             SQLITE_DBCONFIG_ENABLE_VIEW})
        Sqlite().dbConfig(r->db, option, option == SQLITE_DBCONFIG_DEFENSIVE ? 1 : 0, static_cast<int*>(nullptr));
    Sqlite().limit(r->db, SQLITE_LIMIT_LENGTH, kMostBlobBytes + (1 << 20));
    // Each question reads one summary's part per file: a small page cache for each of
    // the threads asking at once.
    if (Sqlite().exec(r->db, "PRAGMA trusted_schema=OFF; PRAGMA cache_size=-256", nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    // A column name cannot be bound as a parameter, so each column gets a statement of its own.
    // The stamp comes first, at 0 to 5, and the blob at 6.
    for (auto [column, statement] :
         {std::pair{"groups", &r->groups}, std::pair{"keys", &r->keys}, std::pair{"results", &r->results}}) {
        const std::string sql = std::string("SELECT device, inode, size, mtime_ns, ctime_ns, left_out, ") + column +
                                " FROM summaries WHERE path = ?1";
        if (Sqlite().prepareV2(r->db, sql.c_str(), -1, statement, nullptr) != SQLITE_OK) return nullptr;
    }
    // The caller now owns the reader and must pass it to GiveBack, after which Close deletes it.
    return r.release();
}

// The pool grows to the largest number of readers in use at once and shrinks only in Close.
void SummaryCache::GiveBack(Reader* reader) {
    const std::lock_guard lock(m_mutex);
    m_readers.push_back(reader);
}

// Reads one large column if the row's stamp still fits. Readers have their own connections and see
// only committed rows, so a summary in the open batch is not found here before its commit.
bool SummaryCache::Blob(const std::string& path, const FileStamp& stamp, const char* column, std::string* bytes) {
    Reader* r = TakeReader();
    if (r == nullptr) return false;
    const std::string_view c = column;
    sqlite3_stmt* s = c == "groups" ? r->groups : c == "keys" ? r->keys : r->results;
    Sqlite().bindText(s, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const bool found = Sqlite().step(s) == SQLITE_ROW && StampIn(s, 0) == stamp;
    // Copied before the reset, which ends the life of SQLite's bytes.
    if (found) *bytes = BlobOf(s, 6);
    Sqlite().reset(s);
    GiveBack(r);
    return found;
}

bool SummaryCache::Groups(const std::string& path, const FileStamp& stamp, const SummaryHead& head,
                          SummaryGroups* groups) {
    std::string bytes;
    if (!Blob(path, stamp, "groups", &bytes)) return false;
    // A blob that does not decode takes its whole row with it, so that it is not read in vain
    // again; Keys and Results do the same.
    if (DecodeGroups(bytes, head, groups)) return true;
    Forget(path);
    return false;
}

bool SummaryCache::Keys(const std::string& path, const FileStamp& stamp, SummaryKeys* keys) {
    std::string bytes;
    if (!Blob(path, stamp, "keys", &bytes)) return false;
    if (DecodeKeys(bytes, keys)) return true;
    Forget(path);
    return false;
}

bool SummaryCache::Results(const std::string& path, const FileStamp& stamp, const SummaryHead& head,
                           ResultOrder* order) {
    std::string bytes;
    if (!Blob(path, stamp, "results", &bytes)) return false;
    // The head's number of lessons is the upper limit for the order, so `head` must be the one
    // stored with the same stamp.
    if (DecodeResultOrder(bytes, head.state.lessons, order)) return true;
    Forget(path);
    return false;
}

// Part of the open batch if there is one, and then final only with its commit; otherwise it takes
// effect at once.
void SummaryCache::Forget(const std::string& path) {
    const std::lock_guard lock(m_mutex);
    if (m_db == nullptr) return;
    Statement s(m_db, "DELETE FROM summaries WHERE path = ?1");
    if (!s.Ok()) return;
    Sqlite().bindText(s.Get(), 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    s.Step();
}

// Stores or replaces a file's summary. Failures are not reported, since a missing entry only means
// that the file has to be read again.
void SummaryCache::Put(const std::string& path, const FileStamp& stamp, const FileSummary& summary) {
    // Encoded before the lock is taken, so that other threads need not wait for it.
    const std::string head = EncodeHead(summary.head), groups = EncodeGroups(summary.groups),
                      keys = EncodeKeys(summary.keys), results = EncodeResultOrder(summary.results);
    // One blob over the limit keeps the whole summary out, as a row needs all four.
    for (const std::string* b : {&head, &groups, &keys, &results})
        if (b->size() > static_cast<size_t>(kMostBlobBytes)) return;
    const std::lock_guard lock(m_mutex);
    if (m_db == nullptr) return;
    // The first put of a batch opens the transaction that later ones join.
    if (m_unwritten == 0 && Sqlite().exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    // Prepared once and kept until Close.
    if (m_put == nullptr &&
        Sqlite().prepareV2(m_db, "INSERT OR REPLACE INTO summaries VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)", -1,
                           &m_put, nullptr) != SQLITE_OK)
        return;
    sqlite3_stmt* s = m_put;
    Sqlite().bindText(s, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    Sqlite().bindInt64(s, 2, static_cast<std::int64_t>(stamp.device));
    Sqlite().bindInt64(s, 3, static_cast<std::int64_t>(stamp.inode));
    Sqlite().bindInt64(s, 4, stamp.size);
    Sqlite().bindInt64(s, 5, stamp.modifiedNs);
    Sqlite().bindInt64(s, 6, stamp.changedNs);
    Sqlite().bindInt64(s, 7, static_cast<std::int64_t>(stamp.leftOut));
    int column = 8;
    // Columns 8 to 11, in the table's order. SQLITE_STATIC avoids copying the blobs, which works
    // because the strings live until after the step.
    for (const std::string* b : {&head, &groups, &keys, &results})
        Sqlite().bindBlob(s, column++, b->data(), static_cast<int>(b->size()), SQLITE_STATIC);
    Sqlite().step(s);
    Sqlite().reset(s);
    if (++m_unwritten >= kPutsPerCommit) {
        Sqlite().exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        m_unwritten = 0;
    }
}

// Ends a batch before it is full, which also makes its rows visible to the readers.
void SummaryCache::Flush() {
    const std::lock_guard lock(m_mutex);
    if (m_db == nullptr || m_unwritten == 0) return;
    Sqlite().exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    m_unwritten = 0;
}

}  // namespace kotopen::query
