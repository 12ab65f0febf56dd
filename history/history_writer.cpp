// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "history/history_location.h"
#include "history/history_schema.h"
#include "history/own_file.h"
#include "history/sqlite_library.h"

namespace kotopen {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kBusyMs = 200;        // a teacher's reader never blocks a write for longer
constexpr int kFirstTryMs = 1000;   // the longest a call waits for its first try
constexpr int kLastBusyMs = 2000;   // each try once the window has gone
constexpr int kLastTriesMs = 8000;  // how long the writer's end waits for what is kept
constexpr int kRetryFirstMs = 500;  // the pause before a busy row is tried again, doubled
constexpr int kRetryMostMs = 30000; // up to this
constexpr int kHungEndMs = 500;     // the writer's end waits no longer for a folder that does not answer
// A try given up because its lesson went to the local history meanwhile.
constexpr int kAbandoned = -1;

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
bool IsBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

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

// Moves the damaged file and its log out of the way; the next open starts a new one.
std::string SetAside(const std::string& path) {
    const std::string aside = path + ".damaged-" + FileNameTimeStamp();
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
    std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    std::rename((path + "-journal").c_str(), (aside + "-journal").c_str());
    std::remove((path + "-shm").c_str());
    return aside;
}

// Opens the file at its current schema: in write-ahead-log mode in the own data folder,
// with a rollback journal in a school folder. Every commit is flushed to the disk
// (synchronous=FULL), so a lesson whose score dialog was shown survives a power cut, not
// only a crash of the program.
sqlite3* Open(const std::string& path, int busyMs, bool school) {
    std::string noLibrary;
    if (SqliteLibrary::Open(&noLibrary) == nullptr) throw Failure{SQLITE_CANTOPEN, noLibrary};
    sqlite3* db = nullptr;
    const int opened =
        Sqlite().openV2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        Failure f{db != nullptr ? Sqlite().extendedErrcode(db) : opened,
                  db != nullptr ? Sqlite().errmsg(db) : Sqlite().errstr(opened)};
        Sqlite().close(db);
        throw f;
    }
    try {
        Sqlite().busyTimeout(db, busyMs);
        Exec(db, school ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=FULL");
        std::string why;
        int code = SQLITE_OK;
        if (!MigrateSchema(db, &why, &code))
            throw Failure{code, why};
    } catch (...) {
        Sqlite().close(db);
        throw;
    }
    return db;
}

}  // namespace

struct HistoryWriter::Core {
    struct Job {
        std::int64_t ticket = 0;
        bool isName = false;
        LessonRow row;
        LessonTally tally;
        std::string name;
        bool tried = false;  // its first try has ended
        bool failed = false;  // and it is not kept
        // Given to the local history while its try hangs: the try must not commit it too.
        std::atomic<bool> moved{false};
    };
    enum class Outcome { Done, Busy, Failed };

    // A kept job, or one not tried yet, still counts as stored: it is not lost.
    static bool Stored(const Job& job) { return !job.failed; }

    void Run();
    Outcome Try(Job& job, int busyMs);
    template <typename Work>
    Outcome WithDatabase(int busyMs, Work work);
    void Fail(const std::string& why);
    void Close();
    // The school folder did not answer in time: every lesson still waiting, and every
    // later one, goes to the local history instead. Called with `mutex` held.
    void GiveUpOnSchoolFolder();
    // A lesson written to the local history; its ticket, or 0. Called with `mutex` held.
    std::int64_t WriteLocally(const LessonRow& row, const LessonTally& tally, std::int64_t ticket);

    std::string givenPath;
    std::string schoolFolder;
    bool schoolFolderGiven = false;
    // The writer's thread's own, once it runs.
    std::string path;      // the name asked for
    OwnFile file;          // the file taken for it
    bool school = false;   // it lies in a school folder's history folder
    sqlite3* db = nullptr;
    std::map<std::int64_t, std::int64_t> rowOf;  // ticket -> the row's id in the file
    bool told = false;

    std::mutex mutex;
    std::condition_variable wake;     // a job came, or the writer goes
    std::condition_variable changed;  // a try ended
    std::deque<std::shared_ptr<Job>> queue;
    std::int64_t nextTicket = 1;
    bool stopping = false;
    bool finished = false;
    std::string lastError;
    std::string shownPath;
    std::string askedPath;                  // the school folder's file, once the thread knows it
    std::atomic<bool> onSchoolFolder{false};
    bool hung = false;                      // the rest of the run goes to the local history
    std::unique_ptr<HistoryWriter> local;
    std::map<std::int64_t, std::int64_t> localTicket;  // ticket -> the local writer's
};

void HistoryWriter::Core::Fail(const std::string& why) {
    {
        std::lock_guard lock(mutex);
        lastError = why;
        if (hung) return;  // told already: the lessons go to the local history
    }
    if (told) return;
    told = true;
    std::fprintf(stderr, "kotopen: the lesson history was not written: %s\n", why.c_str());
}

void HistoryWriter::Core::Close() {
    if (db != nullptr) Sqlite().close(db);  // the last connection folds the log into the file
    db = nullptr;
    file.Release();
}

static std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

template <typename Work>
HistoryWriter::Core::Outcome HistoryWriter::Core::WithDatabase(int busyMs, Work work) {
    if (path.empty()) {
        const std::string folder = schoolFolderGiven ? schoolFolder : SchoolFolderFromEnvironment();
        path = HistoryPath(folder);
        school = !SchoolHistoryFolder(folder).empty();
    } else if (!school) {
        school = ParentOf(path) == SchoolHistoryFolder(schoolFolderGiven ? schoolFolder : SchoolFolderFromEnvironment());
    }
    if (school && !onSchoolFolder) {
        std::lock_guard lock(mutex);
        askedPath = path;
        onSchoolFolder = true;
    }
    if (path.empty()) {
        Fail("no home folder is known");
        return Outcome::Failed;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // Someone replaced the file since the last write: it is taken afresh.
            if (db != nullptr && !file.StillOwn()) Close();
            if (db == nullptr) {
                std::string why;
                // A school folder is the school's to make; the own data folder is made here.
                if (!school && !MakeFolders(path, &why)) {
                    Fail(why);
                    return Outcome::Failed;
                }
                if (!file.Take(path, &why)) {
                    Fail(why);
                    return Outcome::Failed;
                }
                if (file.Path() != path && file.Path() != shownPath)
                    std::fprintf(stderr,
                                 "kotopen: %s is not this user's own file and is left alone; the lesson history is "
                                 "written to %s\n",
                                 path.c_str(), file.Path().c_str());
                {
                    std::lock_guard lock(mutex);
                    shownPath = file.Path();
                }
                db = Open(file.Path(), busyMs, school);
            }
            if (!file.StillOwn()) throw Failure{SQLITE_CANTOPEN, file.Path() + " is no longer this user's own file"};
            Sqlite().busyTimeout(db, busyMs);
            work(db);
            std::lock_guard lock(mutex);
            lastError.clear();
            return Outcome::Done;
        } catch (const Failure& f) {
            if (db != nullptr) Sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            // Opened afresh next time: the disk may have room again, the file be back.
            Close();
            if (f.code == kAbandoned) return Outcome::Failed;
            if (IsBusy(f.code)) {
                std::lock_guard lock(mutex);
                lastError = shownPath + ": " + f.why;
                return Outcome::Busy;
            }
            if (attempt == 0 && IsDamage(f.code)) {
                const std::string aside = SetAside(shownPath);
                if (!aside.empty()) {
                    std::fprintf(stderr, "kotopen: the damaged lesson history was kept as %s; a new one is started\n",
                                 aside.c_str());
                    continue;
                }
            }
            Fail(shownPath + ": " + f.why);
            return Outcome::Failed;
        }
    }
    return Outcome::Failed;
}

HistoryWriter::Core::Outcome HistoryWriter::Core::Try(Job& job, int busyMs) {
    if (job.isName) {
        const auto row = rowOf.find(job.ticket);
        if (row == rowOf.end()) return Outcome::Failed;  // its row was never stored
        return WithDatabase(busyMs, [&](sqlite3* db) {
            Statement update(db, "UPDATE lessons SET name=? WHERE id=?");
            update.Bind(1, job.name).Bind(2, row->second).Run();
        });
    }
    const LessonRow& row = job.row;
    const LessonTally& tally = job.tally;
    return WithDatabase(busyMs, [&](sqlite3* db) {
        Exec(db, "BEGIN IMMEDIATE");
        Statement lesson(db,
                         "INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson,"
                         " result, unit, answered, right_count, refused, place, name, login, full_name,"
                         " right_chars, pupil_grade, pupil_class, pupil_number, pupil_name, word_list, word_list_title)"
                         " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        lesson.Bind(1, row.endedUtc).Bind(2, row.utcOffsetMinutes).Bind(3, row.host).Bind(4, row.difficulty);
        lesson.Bind(5, row.mode).Bind(6, row.problemSet).Bind(7, row.lesson).Bind(8, row.result).Bind(9, row.unit);
        lesson.Bind(10, row.answered).Bind(11, row.right).Bind(12, row.refused);
        if (row.place > 0) lesson.Bind(13, row.place); else lesson.BindNull(13);
        if (!row.name.empty()) lesson.Bind(14, row.name); else lesson.BindNull(14);
        lesson.Bind(15, row.login).Bind(16, row.fullName);
        if (row.rightChars >= 0) lesson.Bind(17, row.rightChars); else lesson.BindNull(17);
        if (row.pupilGrade > 0) {
            lesson.Bind(18, row.pupilGrade).Bind(19, row.pupilClass).Bind(20, row.pupilNumber).Bind(21, row.pupilName);
        } else {
            for (int i = 18; i <= 21; ++i) lesson.BindNull(i);
        }
        if (!row.wordList.empty()) {
            lesson.Bind(22, row.wordList).Bind(23, row.wordListTitle);
        } else {
            lesson.BindNull(22).BindNull(23);
        }
        lesson.Run();
        const std::int64_t id = Sqlite().lastInsertRowid(db);
        Statement key(db, "INSERT INTO key_counts(lesson_id, key, expected, missed) VALUES(?,?,?,?)");
        for (const auto& [k, count] : tally.Keys())
            key.Bind(1, id).Bind(2, std::string(1, k)).Bind(3, count.expected).Bind(4, count.missed).Run();
        Statement miss(db, "INSERT INTO key_misses(lesson_id, key, typed, count) VALUES(?,?,?,?)");
        for (const auto& [keys, count] : tally.Misses())
            miss.Bind(1, id).Bind(2, std::string(1, keys.first)).Bind(3, std::string(1, keys.second)).Bind(4, count).Run();
        // The folder answered at last, but the lesson is in the local history by now.
        if (job.moved) throw Failure{kAbandoned, "written to the local history"};
        Exec(db, "COMMIT");
        rowOf[job.ticket] = id;
    });
}

// Takes the jobs in order; a busy file keeps its job at the front and is tried again
// after a pause that grows, or at once when a new job comes or the writer goes.
void HistoryWriter::Core::Run() {
    int pauseMs = kRetryFirstMs;
    Clock::time_point lastTriesEnd{};
    std::unique_lock lock(mutex);
    for (;;) {
        if (queue.empty()) {
            if (stopping) break;
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            continue;
        }
        if (stopping && lastTriesEnd == Clock::time_point{}) lastTriesEnd = Clock::now() + milliseconds(kLastTriesMs);
        if (stopping && Clock::now() >= lastTriesEnd) break;
        const std::shared_ptr<Job> job = queue.front();
        const size_t waiting = queue.size();
        lock.unlock();
        const Outcome outcome = Try(*job, stopping ? kLastBusyMs : kBusyMs);
        lock.lock();
        if (!job->moved) {
            job->tried = true;
            job->failed = outcome == Outcome::Failed;
        }
        // Those behind a busy one wait with it: their callers need not wait longer.
        if (outcome == Outcome::Busy)
            for (const auto& behind : queue) behind->tried = true;
        if (outcome != Outcome::Busy || job->moved) {
            if (!queue.empty() && queue.front() == job) queue.pop_front();
            pauseMs = kRetryFirstMs;
        }
        changed.notify_all();
        if (outcome == Outcome::Busy && !stopping) {
            // A new lesson's row, or the writer's end, tries again at once.
            wake.wait_for(lock, milliseconds(pauseMs), [&] { return stopping || queue.size() != waiting; });
            pauseMs = std::min(pauseMs * 2, kRetryMostMs);
        }
    }
    const size_t lost = queue.size();
    lock.unlock();
    if (lost > 0) {
        std::string why;
        {
            std::lock_guard guard(mutex);
            why = lastError;
        }
        told = false;  // this one is told even after an earlier reason
        Fail(std::to_string(lost) + " kept for a busy file: " + why);
    }
    Close();
    lock.lock();
    finished = true;
    changed.notify_all();
}

void HistoryWriter::Core::GiveUpOnSchoolFolder() {
    const std::string localPath = LocalHistoryPath();
    if (hung || localPath.empty()) return;
    hung = true;
    std::fprintf(stderr, "kotopen: the school folder does not answer (%s); this run's lessons are written to %s\n",
                 askedPath.c_str(), localPath.c_str());
    local = std::make_unique<HistoryWriter>(localPath);
    // The try that hangs keeps its job at the front; the jobs behind it are taken here.
    std::deque<std::shared_ptr<Job>> kept;
    for (size_t i = 0; i < queue.size(); ++i) {
        const std::shared_ptr<Job>& job = queue[i];
        const bool trying = i == 0;
        if (!job->isName) {
            job->moved = true;
            const std::int64_t ticket = local->Write(job->row, job->tally);
            if (ticket != 0) localTicket[job->ticket] = ticket;
            else job->failed = true;
            job->tried = true;
        } else if (const auto row = localTicket.find(job->ticket); row != localTicket.end()) {
            job->moved = true;
            job->failed = !local->SetName(row->second, job->name);
            job->tried = true;
        } else {
            // A name for a row in the school's file: it can only go there.
            kept.push_back(job);
            continue;
        }
        if (trying) kept.push_back(job);
    }
    queue = std::move(kept);
    changed.notify_all();
}

std::int64_t HistoryWriter::Core::WriteLocally(const LessonRow& row, const LessonTally& tally, std::int64_t ticket) {
    const std::int64_t written = local->Write(row, tally);
    if (written == 0) return 0;
    localTicket[ticket] = written;
    return ticket;
}

HistoryWriter::HistoryWriter(std::string path) : m_core(std::make_shared<Core>()) {
    m_core->givenPath = path;
    m_core->path = std::move(path);
}

HistoryWriter::~HistoryWriter() {
    if (!m_thread.joinable()) return;
    Core& core = *m_core;
    std::unique_lock lock(core.mutex);
    core.stopping = true;
    core.wake.notify_all();
    // A folder on a network mount may hang for good: the thread is then left to it, and
    // one that did not answer already is not waited for long.
    const int waitMs = core.hung ? kHungEndMs : kLastTriesMs + 2 * kLastBusyMs + 1000;
    const bool finished = core.changed.wait_for(lock, milliseconds(waitMs), [&] { return core.finished; });
    // The local history's writer ends here, whatever the thread does: it flushes its rows.
    std::unique_ptr<HistoryWriter> local = std::move(core.local);
    lock.unlock();
    local.reset();
    if (finished) m_thread.join();
    else m_thread.detach();
}

std::int64_t HistoryWriter::Write(const LessonRow& row, const LessonTally& tally) {
    auto job = std::make_shared<Core::Job>();
    job->row = row;
    job->tally = tally;
    Core& core = *m_core;
    std::unique_lock lock(core.mutex);
    job->ticket = core.nextTicket++;
    if (core.hung) return core.WriteLocally(row, tally, job->ticket);
    core.queue.push_back(job);
    if (!m_thread.joinable()) m_thread = std::thread([core = m_core] { core->Run(); });
    core.wake.notify_all();
    core.changed.wait_for(lock, milliseconds(kFirstTryMs), [&] { return job->tried; });
    // Not even tried in time: the school folder hangs, and the pupil must not wait for it.
    if (!job->tried && core.onSchoolFolder) core.GiveUpOnSchoolFolder();
    return Core::Stored(*job) ? job->ticket : 0;
}

bool HistoryWriter::SetName(std::int64_t id, const std::string& name) {
    if (id <= 0) return false;
    Core& core = *m_core;
    std::unique_lock lock(core.mutex);
    if (const auto row = core.localTicket.find(id); row != core.localTicket.end()) return core.local->SetName(row->second, name);
    if (!m_thread.joinable()) return false;
    auto job = std::make_shared<Core::Job>();
    job->ticket = id;
    job->isName = true;
    job->name = name;
    core.queue.push_back(job);
    core.wake.notify_all();
    core.changed.wait_for(lock, milliseconds(kFirstTryMs), [&] { return job->tried; });
    if (!job->tried && core.onSchoolFolder) core.GiveUpOnSchoolFolder();
    return Core::Stored(*job);
}

void HistoryWriter::UseSchoolFolder(const std::string& folder) {
    std::lock_guard lock(m_core->mutex);
    m_core->schoolFolder = folder;
    m_core->schoolFolderGiven = true;
}

bool HistoryWriter::Flush(int ms) {
    Core& core = *m_core;
    std::unique_lock lock(core.mutex);
    if (core.local) return core.local->Flush(ms);
    core.wake.notify_all();
    return core.changed.wait_for(lock, milliseconds(ms), [&] { return core.queue.empty(); });
}

std::string HistoryWriter::Path() const {
    std::lock_guard lock(m_core->mutex);
    if (m_core->local) return m_core->local->Path();
    return m_core->shownPath.empty() ? m_core->givenPath : m_core->shownPath;
}

std::string HistoryWriter::LastError() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->lastError;
}

size_t HistoryWriter::Kept() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->local ? m_core->local->Kept() : m_core->queue.size();
}

}  // namespace kotopen
