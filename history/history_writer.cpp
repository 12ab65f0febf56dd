#include "history/history_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "history/history_location.h"
#include "history/history_schema.h"
#include "history/sqlite_library.h"

namespace kotopen {
namespace {

constexpr int kBusyMs = 200;  // a teacher's reader never blocks a write for longer

// Makes the folders above the file, as the data folder may not exist yet.
bool MakeFolders(const std::string& file, std::string* whyNot) {
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        const std::string folder = file.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            *whyNot = "cannot make " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool IsDamage(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }

struct Failure {
    int code;
    std::string why;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (Sqlite().prepareV2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) Throw();
    }
    ~Statement() { Sqlite().finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, std::int64_t v) {
        Sqlite().bindInt64(m_stmt, i, v);
        return *this;
    }
    Statement& Bind(int i, const std::string& v) {
        Sqlite().bindText(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindNull(int i) {
        Sqlite().bindNull(m_stmt, i);
        return *this;
    }
    void Run() {
        if (Sqlite().step(m_stmt) != SQLITE_DONE) Throw();
        Sqlite().reset(m_stmt);
    }
    [[noreturn]] void Throw() const { throw Failure{Sqlite().extendedErrcode(m_db), Sqlite().errmsg(m_db)}; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    if (Sqlite().exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Failure{Sqlite().extendedErrcode(db), Sqlite().errmsg(db)};
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves the damaged file and its log out of the way; the next open starts a new one.
std::string SetAside(const std::string& path) {
    const std::string aside = path + ".damaged-" + Stamp();
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
    std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    return aside;
}

// Opens the file in write-ahead-log mode at its current schema. Every commit is flushed
// to the disk (synchronous=FULL), so a lesson whose score dialog was shown survives a
// power cut, not only a crash of the program.
sqlite3* Open(const std::string& path) {
    std::string noLibrary;
    if (SqliteLibrary::Open(&noLibrary) == nullptr) throw Failure{SQLITE_CANTOPEN, noLibrary};
    sqlite3* db = nullptr;
    const int opened =
        Sqlite().openV2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        Failure f{db != nullptr ? Sqlite().extendedErrcode(db) : opened,
                  db != nullptr ? Sqlite().errmsg(db) : Sqlite().errstr(opened)};
        Sqlite().close(db);
        throw f;
    }
    try {
        Sqlite().busyTimeout(db, kBusyMs);
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=FULL");
        std::string why;
        if (!MigrateSchema(db, &why)) throw Failure{Sqlite().extendedErrcode(db), why};
    } catch (...) {
        Sqlite().close(db);
        throw;
    }
    return db;
}

}  // namespace

void HistoryWriter::Fail(const std::string& why) {
    m_lastError = why;
    if (m_told) return;
    m_told = true;
    std::fprintf(stderr, "kotopen: the lesson history was not written: %s\n", why.c_str());
}

HistoryWriter::~HistoryWriter() { Close(); }

void HistoryWriter::Close() {
    if (m_db == nullptr) return;
    Sqlite().close(m_db);  // the last connection folds the log into the file
    m_db = nullptr;
}

template <typename Work>
bool HistoryWriter::WithDatabase(Work work) {
    if (m_path.empty()) m_path = HistoryPath();
    if (m_path.empty()) {
        Fail("no home folder is known");
        return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (m_db == nullptr) {
                std::string why;
                // A class folder is the school's to make; the own data folder is made here.
                if (ClassHistoryFolder().empty() && !MakeFolders(m_path, &why)) {
                    Fail(why);
                    return false;
                }
                m_db = Open(m_path);
            }
            work(m_db);
            m_lastError.clear();
            return true;
        } catch (const Failure& f) {
            if (m_db != nullptr) Sqlite().exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            // Opened afresh next time: the disk may have room again, the file be back.
            Close();
            if (attempt == 0 && IsDamage(f.code)) {
                const std::string aside = SetAside(m_path);
                if (!aside.empty()) {
                    std::fprintf(stderr, "kotopen: the damaged lesson history was kept as %s; a new one is started\n",
                                 aside.c_str());
                    continue;
                }
            }
            Fail(m_path + ": " + f.why);
            return false;
        }
    }
    return false;
}

std::int64_t HistoryWriter::Write(const LessonRow& row, const LessonTally& tally) {
    std::int64_t id = 0;
    const bool written = WithDatabase([&](sqlite3* db) {
        Exec(db, "BEGIN IMMEDIATE");
        Statement lesson(db,
                         "INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson,"
                         " result, unit, answered, right_count, refused, place, name)"
                         " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        lesson.Bind(1, row.endedUtc).Bind(2, row.utcOffsetMinutes).Bind(3, row.host).Bind(4, row.difficulty);
        lesson.Bind(5, row.mode).Bind(6, row.problemSet).Bind(7, row.lesson).Bind(8, row.result).Bind(9, row.unit);
        lesson.Bind(10, row.answered).Bind(11, row.right).Bind(12, row.refused);
        if (row.place > 0) lesson.Bind(13, row.place); else lesson.BindNull(13);
        if (!row.name.empty()) lesson.Bind(14, row.name); else lesson.BindNull(14);
        lesson.Run();
        id = Sqlite().lastInsertRowid(db);
        Statement key(db, "INSERT INTO key_counts(lesson_id, key, expected, missed) VALUES(?,?,?,?)");
        for (const auto& [k, count] : tally.Keys())
            key.Bind(1, id).Bind(2, std::string(1, k)).Bind(3, count.expected).Bind(4, count.missed).Run();
        Statement miss(db, "INSERT INTO key_misses(lesson_id, key, typed, count) VALUES(?,?,?,?)");
        for (const auto& [keys, count] : tally.Misses())
            miss.Bind(1, id).Bind(2, std::string(1, keys.first)).Bind(3, std::string(1, keys.second)).Bind(4, count).Run();
        Exec(db, "COMMIT");
    });
    return written ? id : 0;
}

bool HistoryWriter::SetName(std::int64_t id, const std::string& name) {
    if (id <= 0) return false;
    return WithDatabase([&](sqlite3* db) {
        Statement update(db, "UPDATE lessons SET name=? WHERE id=?");
        update.Bind(1, name).Bind(2, id).Run();
    });
}

}  // namespace kotopen
