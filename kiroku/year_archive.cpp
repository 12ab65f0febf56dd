// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/year_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/lesson_columns.h"
#include "history/sqlite_library.h"
#include "kiroku/school_folder_of.h"
#include "query/deleted_rows.h"
#include "query/read_reason.h"

namespace kotopen::kiroku {
namespace {

// Practice 1's counts of a lesson, as its file holds them.
struct KeyRow {
    std::string key;
    std::int64_t expected, missed;
};
struct MissRow {
    std::string key, typed;
    std::int64_t count;
};
// One file's rows, held in memory until the whole file has been read. The maps keep the lesson ids
// of that file, since the archive gives each lesson a new id when it is inserted.
struct FileLessons {
    std::vector<LessonRow> lessons;
    std::map<std::int64_t, std::vector<KeyRow>> keys;     // by the lesson's id in its file
    std::map<std::int64_t, std::vector<MissRow>> misses;
};

// A NULL column becomes an empty string. The length comes from the column's byte count, so a text
// with a zero byte inside is not cut short.
std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string();
}

// Runs `sql` and `row` on each result; false when the statement fails.
template <typename Row>
bool Each(sqlite3* db, const std::string& sql, Row row) {
    sqlite3_stmt* s = nullptr;
    if (Sqlite().prepareV2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return false;
    int step;
    while ((step = Sqlite().step(s)) == SQLITE_ROW) row(s);
    Sqlite().finalize(s);
    // The loop ends on any code but a row, so a statement that breaks off halfway gives false even
    // though `row` has already seen some results.
    return step == SQLITE_DONE;
}

// Thrown by the writing steps and caught in ArchiveYear, which removes the partial file and passes
// `why` on.
struct Failure {
    std::string why;
};

// Owns the prepared statements of the archive's connection. It must be destroyed before the
// connection is closed, because sqlite3_close refuses while statements are open. ArchiveYear
// therefore declares it inside the try block: it is gone before either the handler or the code
// after the block runs.
class Writer {
public:
    explicit Writer(sqlite3* db) : m_db(db) {}
    void Exec(const char* sql) {
        if (Sqlite().exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw Failure{Sqlite().errmsg(m_db)};
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (Sqlite().prepareV2(m_db, sql, -1, &s, nullptr) != SQLITE_OK) throw Failure{Sqlite().errmsg(m_db)};
        m_statements.push_back(s);
        return s;
    }
    // A reset keeps the old bindings, so the caller must bind every parameter again for each row,
    // the NULL ones too.
    void Run(sqlite3_stmt* s) {
        if (Sqlite().step(s) != SQLITE_DONE) throw Failure{Sqlite().errmsg(m_db)};
        Sqlite().reset(s);
    }
    ~Writer() {
        for (sqlite3_stmt* s : m_statements) Sqlite().finalize(s);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

private:
    sqlite3* m_db;
    std::vector<sqlite3_stmt*> m_statements;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so `v` need not outlive the call. An empty
// string is stored as empty text, not as NULL.
void BindText(sqlite3_stmt* s, int i, const std::string& v) {
    Sqlite().bindText(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// The lessons of the year in one file, with their key counts.
bool ReadYear(const std::string& path, const school::YearSpan& span, const std::vector<school::DeletedPupil>& leftOut,
              FileLessons* out, std::string* whyNot) {
    HistoryFailure failure;
    std::string note;
    const bool ok = ReadHistoryFile(
        path,
        [&](sqlite3* db) {
            *out = {};
            const int version = SchemaVersionOf(db);
            if (version < 0) return false;
            std::string missing;
            // A file with a newer schema than this program knows is checked against the newest
            // known one, so being newer does not by itself rule it out.
            if (!HasLessonColumns(db, std::min(version, CurrentSchemaVersion()), &missing)) {
                note = "練習の記録のファイルではありません";
                return false;
            }
            // The offset is in minutes, so 60 times it moves the end time to the lesson's own
            // local clock: with 540, 32400 seconds are added, and a lesson ended at 15:30 UTC on
            // 31 March counts as 00:30 on 1 April, in the new year. The span's end is exclusive,
            // so no lesson falls into two years. The condition names the table as `l`, which all
            // three queries below must keep.
            const std::string where = " WHERE l.ended_utc + 60 * l.utc_offset_min >= " + std::to_string(span.first) +
                                      " AND l.ended_utc + 60 * l.utc_offset_min < " + std::to_string(span.end) +
                                      (version >= 2 ? query::DeletedRowsSql(leftOut) : std::string());
            // The same condition selects the lessons and, through the joins, their key rows, so no
            // key row arrives without its lesson. The first query that fails stops the rest and
            // makes the whole file unread.
            return Each(db, "SELECT " + LessonColumns(version) + " FROM lessons l" + where + " ORDER BY l.id",
                        [&](sqlite3_stmt* s) { out->lessons.push_back(LessonRowFrom(s)); }) &&
                   Each(db,
                        "SELECT k.lesson_id, k.key, k.expected, k.missed FROM lessons l JOIN key_counts k ON k.lesson_id = l.id" +
                            where,
                        [&](sqlite3_stmt* s) {
                            out->keys[Sqlite().columnInt64(s, 0)].push_back(
                                {Text(s, 1), Sqlite().columnInt64(s, 2), Sqlite().columnInt64(s, 3)});
                        }) &&
                   Each(db,
                        "SELECT m.lesson_id, m.key, m.typed, m.count FROM lessons l JOIN key_misses m ON m.lesson_id = l.id" +
                            where,
                        [&](sqlite3_stmt* s) {
                            out->misses[Sqlite().columnInt64(s, 0)].push_back(
                                {Text(s, 1), Text(s, 2), Sqlite().columnInt64(s, 3)});
                        });
        },
        &failure);
    // The note set in the callback is more exact than the general reason, so it goes first.
    if (!ok) *whyNot = note.empty() ? query::ReasonText(failure) : note;
    return ok;
}

// Copies one file's lessons through the three statements ArchiveYear prepared. The parameter
// numbers follow the column order of those INSERTs, so a column added there must be added here as
// well.
void Insert(Writer& w, sqlite3* db, sqlite3_stmt* lesson, sqlite3_stmt* key, sqlite3_stmt* miss, const FileLessons& f) {
    for (const LessonRow& r : f.lessons) {
        Sqlite().bindInt64(lesson, 1, r.endedUtc);
        Sqlite().bindInt64(lesson, 2, r.utcOffsetMinutes);
        BindText(lesson, 3, r.host);
        const int ints[] = {r.difficulty, r.mode, r.problemSet, r.lesson, r.result};
        // Fills parameters 4 to 8: difficulty, mode, problem set, lesson and result.
        for (int i = 0; i < 5; ++i) Sqlite().bindInt64(lesson, 4 + i, ints[i]);
        BindText(lesson, 9, r.unit);
        Sqlite().bindInt64(lesson, 10, r.answered);
        Sqlite().bindInt64(lesson, 11, r.right);
        Sqlite().bindInt64(lesson, 12, r.refused);
        if (r.place > 0) Sqlite().bindInt64(lesson, 13, r.place); else Sqlite().bindNull(lesson, 13);
        if (!r.name.empty()) BindText(lesson, 14, r.name); else Sqlite().bindNull(lesson, 14);
        BindText(lesson, 15, r.login);
        BindText(lesson, 16, r.fullName);
        // Zero is a real count here and is stored; only a negative value means there is none and
        // becomes NULL.
        if (r.rightChars >= 0) Sqlite().bindInt64(lesson, 17, r.rightChars); else Sqlite().bindNull(lesson, 17);
        // The grade decides for all four pupil columns. Without one they are bound to NULL
        // explicitly, or the previous lesson's pupil would be stored again.
        if (r.pupilGrade > 0) {
            Sqlite().bindInt64(lesson, 18, r.pupilGrade);
            BindText(lesson, 19, r.pupilClass);
            Sqlite().bindInt64(lesson, 20, r.pupilNumber);
            BindText(lesson, 21, r.pupilName);
        } else {
            for (int i = 18; i <= 21; ++i) Sqlite().bindNull(lesson, i);
        }
        w.Run(lesson);
        // Taken straight after the lesson's insert, because the inserts of key rows below can
        // change the last row id.
        const std::int64_t id = Sqlite().lastInsertRowid(db);
        // Looked up by the id in the source file but written with the new one: lesson 7 of a
        // pupil's file may become lesson 120 here. A lesson without key rows simply adds none.
        if (const auto k = f.keys.find(r.id); k != f.keys.end()) {
            for (const KeyRow& row : k->second) {
                Sqlite().bindInt64(key, 1, id);
                BindText(key, 2, row.key);
                Sqlite().bindInt64(key, 3, row.expected);
                Sqlite().bindInt64(key, 4, row.missed);
                w.Run(key);
            }
        }
        if (const auto m = f.misses.find(r.id); m != f.misses.end()) {
            for (const MissRow& row : m->second) {
                Sqlite().bindInt64(miss, 1, id);
                BindText(miss, 2, row.key);
                BindText(miss, 3, row.typed);
                Sqlite().bindInt64(miss, 4, row.count);
                w.Run(miss);
            }
        }
    }
}

// The journal is the side file SQLite may leave next to the database in DELETE mode. A file that
// is not there is no error.
void RemoveWithJournal(const std::string& path) {
    unlink(path.c_str());
    unlink((path + "-journal").c_str());
}

}  // namespace

// Builds the archive under a hidden partial name, in one transaction, and renames it only when it
// is complete and closed. `path` is filled in before the copy starts, so a caller must look at
// `ok` first.
ArchiveResult ArchiveYear(const std::string& schoolFolder, const std::vector<std::string>& files, int year,
                          const std::vector<school::DeletedPupil>& leftOut, const query::Cancel& cancel) {
    ArchiveResult result;
    std::string noLibrary;
    if (SqliteLibrary::Open(&noLibrary) == nullptr) {
        result.why = noLibrary;
        return result;
    }
    const std::string folder = schoolFolder + "/archive";
    if (mkdir(folder.c_str(), 0750) != 0 && errno != EEXIST) {
        result.why = folder + " を作れません: " + std::strerror(errno);
        return result;
    }
    struct stat st {};
    // mkdir also reports EEXIST for a plain file or a link. lstat does not follow links, so a link
    // to a folder is refused too.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        result.why = folder + " はフォルダではありません";
        return result;
    }
    const std::string name =
        std::to_string(year) + "-" + SafeHostFileName(LoginName()) + "-" + FileNameTimeStamp() + ".sqlite3";
    // In the same folder as the final name, so the rename stays within one file system.
    const std::string partial = folder + "/." + name + ".partial";
    result.path = folder + "/" + name;
    // A file of the teacher's own, made here: never one someone put in its place.
    const int fd = open(partial.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0640);
    if (fd < 0) {
        result.why = partial + " を作れません: " + std::strerror(errno);
        return result;
    }
    // The descriptor served only to create the empty file; SQLite opens it again by name.
    close(fd);
    sqlite3* db = nullptr;
    const school::YearSpan span = school::SchoolYearSpan(year);
    std::int64_t copied = 0;
    size_t readCount = 0;
    try {
        // Without the CREATE flag the open succeeds only on the file made above. A failed open can
        // still hand back a connection, which the handler closes.
        if (Sqlite().openV2(partial.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK)
            throw Failure{db != nullptr ? Sqlite().errmsg(db) : "cannot open"};
        Writer w(db);
        w.Exec("PRAGMA journal_mode=DELETE");
        std::string why;
        // Makes the tables in the empty file. This has to come before Prepare, which fails on a
        // table that does not exist.
        if (!MigrateSchema(db, &why)) throw Failure{why};
        w.Exec("BEGIN IMMEDIATE");
        sqlite3_stmt* lesson = w.Prepare(
            "INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson,"
            " result, unit, answered, right_count, refused, place, name, login, full_name,"
            " right_chars, pupil_grade, pupil_class, pupil_number, pupil_name)"
            " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        sqlite3_stmt* key = w.Prepare("INSERT INTO key_counts(lesson_id, key, expected, missed) VALUES(?,?,?,?)");
        sqlite3_stmt* miss = w.Prepare("INSERT INTO key_misses(lesson_id, key, typed, count) VALUES(?,?,?,?)");
        for (const std::string& file : files) {
            // Looked at between files only, so a file already being read is finished first.
            if (cancel) throw Failure{"とちゅうで やめました"};
            FileLessons lessons;
            std::string unread;
            // Nothing of a file is inserted until all of it has been read, so one that fails
            // halfway leaves no rows in the archive.
            if (!ReadYear(file, span, leftOut, &lessons, &unread)) {
                result.unread.push_back({file, unread});
                continue;
            }
            ++readCount;
            Insert(w, db, lesson, key, miss, lessons);
            copied += static_cast<std::int64_t>(lessons.lessons.size());
        }
        // An empty list of files still gives an archive without lessons, and so do readable files
        // with none in that year. Only when there were files and not one could be read is it a
        // failure.
        if (readCount == 0 && !files.empty()) throw Failure{"読めるファイルが一つもありません"};
        w.Exec("COMMIT");
    } catch (const Failure& f) {
        if (db != nullptr) Sqlite().close(db);
        RemoveWithJournal(partial);
        result.why = f.why;
        return result;
    }
    Sqlite().close(db);
    // A reader of the folder finds either no archive of this name or a complete one.
    if (rename(partial.c_str(), result.path.c_str()) != 0) {
        result.why = result.path + " に名前を変えられません: " + std::strerror(errno);
        RemoveWithJournal(partial);
        return result;
    }
    result.ok = true;
    result.lessons = copied;
    return result;
}

// Returns 0 when all files were copied, 1 when the archive was saved but some files were left out,
// and 2 when nothing was saved.
int RunArchiveYear(const std::string& schoolFolder, int year) {
    std::string why;
    const auto leftOut = LeftOutPupils(schoolFolder, &why);
    // Without the list of removed pupils their rows could not be held back, so nothing is
    // archived.
    if (!leftOut) {
        std::fprintf(stderr, "kotopen-kiroku: 保存しません（転出した児童生徒の分を除けません）: %s\n", why.c_str());
        return 2;
    }
    const std::string history = SchoolHistoryFolder(schoolFolder);
    // Emptied because a non-empty `why` is the sign of failure after the next call.
    why.clear();
    const std::vector<std::string> files = HistoryFilesIn(history, &why);
    if (!why.empty()) {
        std::fprintf(stderr, "kotopen-kiroku: %s\n", why.c_str());
        return 2;
    }
    const query::Cancel never(false);
    const ArchiveResult result = ArchiveYear(schoolFolder, files, year, *leftOut, never);
    for (const auto& [file, reason] : result.unread)
        std::fprintf(stderr, "kotopen-kiroku: 読めないので外しました: %s: %s\n", file.c_str(), reason.c_str());
    if (!result.ok) {
        std::fprintf(stderr, "kotopen-kiroku: %d年度を保存できません: %s\n", year, result.why.c_str());
        return 2;
    }
    std::printf("%d年度の %lld 回の練習を %s に保存しました\n", year, static_cast<long long>(result.lessons),
                result.path.c_str());
    return result.unread.empty() ? 0 : 1;
}

}  // namespace kotopen::kiroku
