// SPDX-License-Identifier: GPL-3.0-or-later
#include "district/upload.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>
#include <unordered_set>

#include "district/lesson_year.h"
#include "district/pg_connection.h"
#include "district/server_schema.h"
#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/lesson_columns.h"
#include "history/sqlite_library.h"
#include "query/deleted_rows.h"
#include "query/read_reason.h"
#include "school/class_list.h"
#include "school/deleted_pupils.h"
#include "school/file_io.h"

namespace kotopen::district {
namespace {

// Lessons read from a file at a time: memory stays bounded whatever the file's size.
constexpr int kWindow = 20000;
// A lesson that entered the best five waits this long for its name (the ranking dialog
// is typed after the lesson is written) before it is sent without one.
constexpr std::int64_t kNameWait = 3600;

// The per-key rows of one lesson, gathered from the file's key_counts and key_misses. Send turns
// each list into three parallel arrays, so the order inside a tuple is the order those arrays are
// written in.
struct Counts {
    std::vector<std::tuple<int, int, int>> keys;    // key code, expected, missed
    std::vector<std::tuple<int, int, int>> misses;  // key code, typed code, count
};

// A lesson and its counts stay together from the reading window to the batch, because they come
// from separate queries but go to the server as one row.
struct Lesson {
    LessonRow row;
    Counts counts;
};

// Who typed a lesson, as the server's pupils are told apart.
struct Who {
    std::string login;
    // Zero, like the grade, class and number below, unless the lesson names a pupil of a shared
    // login. A login without such an entry is therefore one pupil whatever the school year.
    int year = 0;
    int grade = 0;
    std::string classText;
    int number = 0;
    // Orders the maps of pupil ids. A field left out of the comparison would make two pupils share
    // one id on the server.
    bool operator<(const Who& o) const {
        return std::tie(login, year, grade, classText, number) < std::tie(o.login, o.year, o.grade, o.classText, o.number);
    }
};

// The texts pass through ValidUtf8 before they are compared, so the key in the maps is the same
// text that kotopen.pupil_id receives. With pupilGrade 0 only the login is filled in.
Who WhoOf(const LessonRow& r) {
    Who w;
    w.login = ValidUtf8(r.login);
    if (r.pupilGrade > 0) {
        w.year = LocalSchoolYear(r.endedUtc, r.utcOffsetMinutes);
        w.grade = r.pupilGrade;
        w.classText = ValidUtf8(r.pupilClass);
        w.number = r.pupilNumber;
    }
    return w;
}

// SQLite integers have 64 bits and the server's count columns 32. A count of -5 becomes 0, and
// 3000000000 becomes 2147483647, so an odd value cannot make the COPY fail.
int Clamped(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX)); }

// A NULL column gives an empty string. The length comes from columnBytes, asked after columnText
// because the text conversion may change it, so a NUL byte inside the value does not cut it short.
std::string KeyText(sqlite3_stmt* s, int column) {
    const auto* t = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return t != nullptr ? std::string(t, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string();
}

// Runs one statement of a file, row by row.
template <typename Row>
bool Each(sqlite3* db, const std::string& sql, Row row) {
    sqlite3_stmt* st = nullptr;
    // A statement that fails to prepare leaves nothing to finalize.
    if (Sqlite().prepareV2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    int step;
    while ((step = Sqlite().step(st)) == SQLITE_ROW) row(st);
    Sqlite().finalize(st);
    // Any other end is an error in the middle of the rows. The callback has by then seen some of
    // them, so a caller must drop what it collected when this is false.
    return step == SQLITE_DONE;
}

// Whose lessons a file holds, as the teacher's view counts them: a school's file
// "<login>@<host>.sqlite3" is its owner's (a pupil writes only a file of their own), one
// of this account's own is its name's; any other file, its rows' own logins (empty).
std::string FileLogin(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    const size_t at = name.find('@');
    if (at == std::string::npos) return {};
    const FileOwner owner = OwnerOf(path);
    if (owner.login.empty()) return {};
    return owner.login == LoginName() ? name.substr(0, at) : owner.login;
}

bool IsFileId(const std::string& id) {
    // Exactly 32 lower-case hex digits, a form PostgreSQL reads as a uuid without hyphens.
    // Capitals, hyphens or an empty id are refused.
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A text array's literal, each element quoted.
std::string ArrayText(const std::vector<std::string>& values) {
    // The quotes keep a comma, a brace or the word NULL inside an element as plain text. The
    // values a"b and c become {"a\"b","c"}. An empty list gives {}, an array with no elements.
    std::string out = "{";
    for (const std::string& v : values) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (const char c : ValidUtf8(v)) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// Numbers need no quotes: 97 and 98 become {97,98}. An empty list would give {}, but Send writes
// NULL for a lesson without counts and does not come here.
std::string Array(const std::vector<int>& values) {
    std::string out = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    out += '}';
    return out;
}

// The class of a pupil with a login of their own, from the school year's class list
// (roster-<年度>.csv), so that the board compares classes whoever typed on which login.
class Rosters {
public:
    explicit Rosters(std::string folder) : m_folder(std::move(folder)) {}
    // Loads a year's list the first time that year is asked for. The pointer stays good as long as
    // this object, since map entries do not move and none are removed. When a login stands twice
    // in a list, the first entry is kept.
    const school::Pupil* Of(const std::string& login, int year) {
        if (login.empty()) return nullptr;
        auto [it, added] = m_years.try_emplace(year);
        if (added) {
            // The year's empty map is already in m_years, so a list that is missing or cannot be
            // read is not tried again for each lesson. Its pupils are then simply not found, and
            // their lessons go with grade 0 and no class.
            const school::FileRead read = school::ReadSmallFile(m_folder + "/" + school::RosterFileName(year), 16 << 20);
            std::string why;
            if (read.status == school::FileRead::Status::Read)
                if (auto list = school::ReadClassListFile(read.bytes, &why))
                    for (school::Pupil& p : list->pupils)
                        if (!p.login.empty()) it->second.emplace(p.login, std::move(p));
        }
        const auto found = it->second.find(login);
        return found != it->second.end() ? &found->second : nullptr;
    }

private:
    std::string m_folder;
    std::map<int, std::map<std::string, school::Pupil>> m_years;
};

// Named on both sides of the INSERT ... SELECT in Send, so columns are matched by name there and
// not by their place in either table.
constexpr const char* kColumns =
    "file_id, row_id, ended_utc, utc_offset_min, pupil_id, pupil_grade, pupil_class, host, difficulty, mode,"
    " problem_set, lesson, result, unit, answered, right_count, refused, place, name, right_chars, key_codes,"
    " key_expected, key_missed, miss_keys, miss_typed, miss_counts";

// COPY names no columns, so this order must be the order in which Send writes its fields. ON
// COMMIT DELETE ROWS empties the table after a batch, so the next one does not send the same rows
// again. It has no unique key: duplicates are left to the INSERT.
constexpr const char* kTempTable =
    "CREATE TEMP TABLE upload_rows(file_id uuid, row_id bigint, ended_utc bigint, utc_offset_min integer,"
    " pupil_id bigint, pupil_grade smallint, pupil_class text, host text, difficulty smallint, mode smallint,"
    " problem_set smallint, lesson smallint, result integer, unit text, answered integer, right_count integer,"
    " refused integer, place smallint, name text, right_chars integer, key_codes smallint[],"
    " key_expected integer[], key_missed integer[], miss_keys smallint[], miss_typed smallint[],"
    " miss_counts integer[]) ON COMMIT DELETE ROWS";

// Sends the files of one run over one connection. Prepare comes first, then File for one file
// after another, then FileIds. The ids in m_pupils serve all the files, while m_unnamed and
// m_names belong to the current file. It keeps references to the constructor's arguments, which
// must outlive it.
class Uploader {
public:
    // The time is taken once, so all files of the run measure the wait for a name against the same
    // moment. A request.now other than 0 replaces the clock.
    Uploader(PgConnection& db, const UploadRequest& request, UploadFigures& figures,
             const std::vector<school::DeletedPupil>& left, const std::function<void(const std::string&)>& say)
        : m_db(db), m_request(request), m_figures(figures), m_left(left), m_say(say), m_rosters(request.schoolFolder),
          m_now(request.now != 0 ? request.now : static_cast<std::int64_t>(std::time(nullptr))) {}

    // False when the server failed: the run stops there.
    bool File(const std::string& path, bool* fileFailed) {
        *fileFailed = false;
        int version = 0;
        std::string fileId;
        HistoryFailure failure;
        const bool opened = ReadHistoryFile(
            path,
            [&](sqlite3* db) {
                version = SchemaVersionOf(db);
                // Cleared here so that the callback gives the right result even if it is run more
                // than once.
                fileId.clear();
                // A negative version is a failed read. Versions 0 and 1 count as opened and are
                // turned away below, before file_info is needed.
                if (version < 2) return version >= 0;
                return Each(db, "SELECT file_id FROM file_info LIMIT 1",
                            [&](sqlite3_stmt* s) { fileId = KeyText(s, 0); });
            },
            &failure);
        // A file that cannot be read does not stop the run: true goes on to the next file, while
        // fileFailed makes the final status 1 and keeps forget_gone from being called.
        if (!opened) {
            m_say("読めないので送りません: " + path + ": " + query::ReasonText(failure));
            *fileFailed = true;
            return true;
        }
        if (version < 2) {
            // It has no id to be sent once by; the pupils' program gives it one when it
            // next writes a lesson into it.
            m_say("古い版のファイルなので、まだ送りません: " + path);
            return true;
        }
        // The server compares this id with a uuid, and a statement it refuses ends the whole run.
        // Checked here, a bad id costs only this file.
        if (!IsFileId(fileId)) {
            m_say("ファイルの番号 (file_id) がおかしいので送りません: " + path);
            *fileFailed = true;
            return true;
        }
        // The rows of this file the server already holds. This is what makes a repeated or
        // broken-off run send only the rest.
        std::unordered_set<std::int64_t> there;
        PgResult present = m_db.Run("SELECT row_id FROM kotopen.lessons WHERE file_id = $1", {fileId});
        if (!present.Ok()) return Failed(present.Error());
        for (int i = 0; i < present.Rows(); ++i) there.insert(present.Int(i, 0));
        PgResult unnamed = m_db.Run("SELECT kotopen.unnamed_lessons($1)", {fileId});
        if (!unnamed.Ok()) return Failed(unnamed.Error());
        // Row ids are unique only within one file, so nothing may be carried over from the file
        // before.
        m_unnamed.clear();
        m_names.clear();
        for (int i = 0; i < unnamed.Rows(); ++i) m_unnamed.insert(unnamed.Int(i, 0));

        const std::string login = FileLogin(path);
        std::vector<Lesson> toSend;
        // Goes through the file by id, one window at a time. If the first window ends at id 20000,
        // the next asks for ids above 20000. Going by id and not by offset, gaps in the ids do no
        // harm.
        for (std::int64_t after = 0;;) {
            std::vector<Lesson> window;
            std::int64_t last = after;
            int read = 0;
            const bool ok = ReadHistoryFile(
                path,
                [&](sqlite3* db) {
                    // The three are set back together, so a callback that runs again does not add
                    // the same lessons twice.
                    window.clear();
                    read = 0;
                    last = after;
                    // A file written by a newer program is read with the newest columns this one
                    // knows.
                    const int v = std::min(SchemaVersionOf(db), CurrentSchemaVersion());
                    // Row id to place in window, for joining the counts to their lessons below. A
                    // row that is not wanted has no entry here, so its counts are dropped.
                    std::map<std::int64_t, size_t> at;
                    if (!Each(db,
                              "SELECT " + LessonColumns(v) + " FROM lessons WHERE id > " + std::to_string(after) +
                                  " ORDER BY id LIMIT " + std::to_string(kWindow),
                              [&](sqlite3_stmt* s) {
                                  LessonRow r = LessonRowFrom(s);
                                  if (!login.empty()) r.login = login;
                                  // The count and the last id are taken before Wanted decides. A
                                  // full window of lessons already sent must still count as full
                                  // and move the loop on, or the newer lessons after it would not
                                  // be reached.
                                  ++read;
                                  last = std::max(last, r.id);
                                  if (!Wanted(r, there)) return;
                                  at[r.id] = window.size();
                                  window.push_back({std::move(r), {}});
                              }))
                        return false;
                    // With nothing to send, the two count tables need not be read for this range.
                    if (window.empty()) return true;
                    // The same ids as the lessons just read: above after, up to and including
                    // last.
                    const std::string range = " WHERE lesson_id > " + std::to_string(after) + " AND lesson_id <= " +
                                              std::to_string(last) + " ORDER BY lesson_id";
                    // Only a text of a single byte has a code: "a" gives 97. An empty or longer
                    // text, such as a multi-byte character, gives 0, and the callers skip that
                    // row.
                    auto code = [](const std::string& t) { return t.size() == 1 ? static_cast<unsigned char>(t[0]) : 0; };
                    return Each(db, "SELECT lesson_id, key, expected, missed FROM key_counts" + range,
                                [&](sqlite3_stmt* s) {
                                    const auto it = at.find(Sqlite().columnInt64(s, 0));
                                    const int key = code(KeyText(s, 1));
                                    if (it == at.end() || key == 0) return;
                                    window[it->second].counts.keys.emplace_back(
                                        key, Clamped(Sqlite().columnInt64(s, 2)), Clamped(Sqlite().columnInt64(s, 3)));
                                }) &&
                           Each(db, "SELECT lesson_id, key, typed, count FROM key_misses" + range,
                                [&](sqlite3_stmt* s) {
                                    const auto it = at.find(Sqlite().columnInt64(s, 0));
                                    const int key = code(KeyText(s, 1)), typed = code(KeyText(s, 2));
                                    if (it == at.end() || key == 0 || typed == 0) return;
                                    window[it->second].counts.misses.emplace_back(key, typed,
                                                                                  Clamped(Sqlite().columnInt64(s, 3)));
                                });
                },
                &failure);
            // The window that failed is dropped whole, but lessons of earlier windows are complete
            // and are still sent after the loop. The file counts as failed, so its id does not
            // reach FileIds.
            if (!ok) {
                m_say("読めないので、ここから先を送りません: " + path + ": " + query::ReasonText(failure));
                *fileFailed = true;
                break;
            }
            for (Lesson& l : window) {
                toSend.push_back(std::move(l));
                // Batches do not follow the windows: what is left of one window waits in toSend
                // and is filled up from the next. With a batch of 3000, a window of 20000 gives 6
                // sends and leaves 2000.
                if (static_cast<int>(toSend.size()) >= m_request.batch) {
                    if (!Send(fileId, toSend)) return false;
                    toSend.clear();
                }
            }
            // Fewer rows than asked for means the table has ended. A file of exactly 20000 lessons
            // takes one more read, which finds none.
            if (read < kWindow) break;
            after = last;
        }
        if (!toSend.empty() && !Send(fileId, toSend)) return false;
        // Names collected before a read failed are sent too, since their lessons are on the server
        // already.
        if (!m_names.empty() && !Name(fileId)) return false;
        if (!*fileFailed) m_fileIds.push_back(fileId);
        return true;
    }

    // The ids of the files read to the end.
    const std::vector<std::string>& FileIds() const { return m_fileIds; }

    // Called once, before the first File: the temporary table lasts as long as the connection. It
    // is made outside a batch's transaction, so the rollback of a batch does not remove it.
    bool Prepare() {
        PgResult made = m_db.Run(kTempTable);
        if (!made.Ok()) return Failed(made.Error());
        return true;
    }

    // Always false, so that a caller can report the reason and stop the run in one return.
    bool Failed(const std::string& why) {
        m_say("サーバーに送れません: " + why);
        return false;
    }

private:
    // Decides on one row and adds it to at most one figure. The server's own rows are tested
    // first, so a lesson already sent is not counted again as damaged, left out or waiting.
    bool Wanted(const LessonRow& r, const std::unordered_set<std::int64_t>& there) {
        if (there.count(r.id) != 0) {
            ++m_figures.alreadyThere;
            // A best-five lesson sent without its name, named since.
            if (!r.name.empty() && m_unnamed.count(r.id) != 0 && !query::IsDeletedRow(m_left, r))
                m_names.emplace_back(r.id, ValidUtf8(r.name));
            return false;
        }
        if (r.damaged) {
            ++m_figures.damaged;
            return false;
        }
        if (query::IsDeletedRow(m_left, r)) {
            ++m_figures.leftOut;
            return false;
        }
        // A lesson that ended 600 seconds ago waits, and a later run finds it still absent from
        // the server and tests it again. From 3600 seconds on it goes without a name, and Name can
        // add that later.
        if (r.place > 0 && r.name.empty() && m_now - r.endedUtc < kNameWait) {
            ++m_figures.waiting;
            return false;
        }
        return true;
    }

    // One batch, in one transaction: its pupils' ids, its rows into a temporary table,
    // then into the lessons; what another run sent meanwhile is skipped by the key.
    bool Send(const std::string& fileId, const std::vector<Lesson>& lessons) {
        PgResult begin = m_db.Run("BEGIN");
        if (!begin.Ok()) return Failed(begin.Error());
        // Ids given in this transaction are kept apart from m_pupils until the COMMIT. After a
        // rollback they may stand for no pupil, and later lessons must not use them.
        std::map<Who, long long> added;
        std::string data;
        // A rough size per row to save reallocations; longer rows only make the string grow.
        data.reserve(lessons.size() * 200);
        for (const Lesson& l : lessons) {
            const LessonRow& r = l.row;
            const Who who = WhoOf(r);
            long long pupil = 0;
            if (const auto known = m_pupils.find(who); known != m_pupils.end()) {
                pupil = known->second;
            } else if (const auto now = added.find(who); now != added.end()) {
                pupil = now->second;
            } else {
                // The two names are not part of Who, so the server gets them from the first lesson
                // of a pupil in this run. The pupil's later lessons take the id from the maps
                // without asking.
                PgResult id = m_db.Run("SELECT kotopen.pupil_id($1, $2, $3, $4, $5, $6, $7)",
                                       {who.login, ValidUtf8(r.fullName), std::to_string(who.year),
                                        std::to_string(who.grade), who.classText, std::to_string(who.number),
                                        ValidUtf8(r.pupilGrade > 0 ? r.pupilName : "")});
                // An answer without an id is a failure like an error, since a lesson cannot be
                // stored without its pupil. The transaction is closed first, because the
                // connection is shared with the rest of the run.
                if (!id.Ok() || id.Rows() != 1 || id.IsNull(0, 0)) {
                    m_db.Run("ROLLBACK");
                    return Failed(id.Ok() ? "児童の番号をもらえません" : id.Error());
                }
                pupil = added[who] = id.Int(0, 0);
            }
            // Puts a tab after the value, so it serves all columns but the last, which ends its
            // row with a newline.
            auto field = [&](const std::string& text) {
                AppendCopyText(data, text);
                data += '\t';
            };
            auto number = [&](long long v) {
                data += std::to_string(v);
                data += '\t';
            };
            // The lesson's class: the entry chosen on a shared login, else the login's
            // entry in that year's class list.
            int grade = who.grade;
            std::string classText = who.classText;
            // Only the lesson's class is filled in from the list; who stays as it was, so the
            // pupil's id does not depend on the class list. Without an entry the grade stays 0 and
            // the class empty.
            if (grade == 0)
                if (const school::Pupil* p = m_rosters.Of(who.login, LocalSchoolYear(r.endedUtc, r.utcOffsetMinutes)))
                    grade = p->grade, classText = ValidUtf8(p->classText);
            // From here to the end of the row, the order is that of kTempTable's columns. A field
            // moved or added here must be moved or added there too.
            field(fileId);
            number(r.id);
            number(r.endedUtc);
            number(r.utcOffsetMinutes);
            number(pupil);
            number(grade);
            field(classText);
            field(ValidUtf8(r.host));
            number(r.difficulty);
            number(r.mode);
            number(r.problemSet);
            number(r.lesson);
            number(r.result);
            field(ValidUtf8(r.unit));
            number(r.answered);
            number(r.right);
            number(r.refused);
            number(r.place);
            field(ValidUtf8(r.name));
            // A negative number means the file has no such figure. It goes as NULL, which COPY
            // writes as \N, so that sums on the server do not take it for a value.
            if (r.rightChars >= 0) number(r.rightChars);
            else data += "\\N\t";
            if (l.counts.keys.empty()) {
                data += "\\N\t\\N\t\\N\t";
            } else {
                // One place in the three arrays is one key. Key 97 expected 10 times and missed 2,
                // and key 98 expected 5 and missed 0, give {97,98}, {10,5} and {2,0}.
                std::vector<int> k, e, m;
                for (const auto& [key, expected, missed] : l.counts.keys) k.push_back(key), e.push_back(expected), m.push_back(missed);
                data += Array(k) + '\t' + Array(e) + '\t' + Array(m) + '\t';
            }
            if (l.counts.misses.empty()) {
                data += "\\N\t\\N\t\\N\n";
            } else {
                // Here one place is a pair of keys: the one expected, the one typed instead, and
                // how often.
                std::vector<int> k, t, c;
                for (const auto& [key, typed, count] : l.counts.misses) k.push_back(key), t.push_back(typed), c.push_back(count);
                data += Array(k) + '\t' + Array(t) + '\t' + Array(c) + '\n';
            }
        }
        std::string why;
        if (!m_db.CopyIn("COPY upload_rows FROM STDIN", data, &why)) {
            m_db.Run("ROLLBACK");
            return Failed(why);
        }
        PgResult inserted = m_db.Run(std::string("INSERT INTO kotopen.lessons(") + kColumns + ") SELECT " + kColumns +
                                     " FROM upload_rows ON CONFLICT DO NOTHING");
        if (!inserted.Ok()) {
            m_db.Run("ROLLBACK");
            return Failed(inserted.Error());
        }
        PgResult commit = m_db.Run("COMMIT");
        if (!commit.Ok()) return Failed(commit.Error());
        // Affected counts only rows really inserted, so lessons another run sent meanwhile are not
        // in the figure. Figures and pupil ids change only after the COMMIT has succeeded.
        m_figures.lessonsSent += inserted.Affected();
        m_pupils.insert(added.begin(), added.end());
        return true;
    }

    // The names typed since their lessons were sent, in one transaction.
    bool Name(const std::string& fileId) {
        // All names of the file are set or none. After a failure the lessons are still unnamed on
        // the server, so the next run collects the same names again.
        PgResult begin = m_db.Run("BEGIN");
        if (!begin.Ok()) return Failed(begin.Error());
        long long named = 0;
        for (const auto& [row, name] : m_names) {
            PgResult r = m_db.Run("SELECT kotopen.name_lesson($1, $2, $3)", {fileId, std::to_string(row), name});
            if (!r.Ok()) {
                m_db.Run("ROLLBACK");
                return Failed(r.Error());
            }
            // Adds up what the server reports, which need not be the number of names sent.
            named += r.Int(0, 0);
        }
        PgResult commit = m_db.Run("COMMIT");
        if (!commit.Ok()) return Failed(commit.Error());
        m_figures.named += named;
        m_names.clear();
        return true;
    }

    PgConnection& m_db;
    const UploadRequest& m_request;
    UploadFigures& m_figures;
    const std::vector<school::DeletedPupil>& m_left;
    const std::function<void(const std::string&)>& m_say;
    std::map<Who, long long> m_pupils;  // ids of the pupils committed in this run
    std::unordered_set<std::int64_t> m_unnamed;  // of the file: sent before their name was typed
    std::vector<std::pair<std::int64_t, std::string>> m_names;  // of those, the names typed since
    // Given to kotopen.forget_gone at the end of the run, so a file that was not read to its end
    // must not be in it.
    std::vector<std::string> m_fileIds;
    Rosters m_rosters;
    std::int64_t m_now;
};

// stat follows links, so a link to a folder counts as one. A path that is missing or may not be
// looked at gives false.
bool IsFolder(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// The files, the lessons sent and those already there are always named, even as 0. The other
// figures appear only when there is something to tell.
std::string FiguresLine(const UploadFigures& f) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", f.seconds);
    std::string line = "ファイル " + std::to_string(f.files) + " 個 (送りおえた " + std::to_string(f.filesSent) +
                       " 個)、送った練習 " + std::to_string(f.lessonsSent) + " 回、サーバーにあった練習 " +
                       std::to_string(f.alreadyThere) + " 回";
    if (f.leftOut > 0) line += "、外した転出者の練習 " + std::to_string(f.leftOut) + " 回";
    if (f.pupilsForgotten > 0) line += "、サーバーから消した児童 " + std::to_string(f.pupilsForgotten) + " 人";
    if (f.damaged > 0) line += "、こわれた行 " + std::to_string(f.damaged) + " 回";
    if (f.waiting > 0) line += "、名前を待つ練習 " + std::to_string(f.waiting) + " 回";
    if (f.named > 0) line += "、あとから名前をつけた練習 " + std::to_string(f.named) + " 回";
    if (f.totalsMade) line += "、児童ごとの集計を作りなおしました";
    return line + "、" + seconds + " 秒";
}

// Returns 0 when all went through, 1 when reading or the server failed at some point, and 2 when
// the request itself cannot be used: a wrong folder or a refused service. What can be checked on
// this side is checked before connecting.
int Upload(const UploadRequest& request, UploadFigures* figures, const std::function<void(const std::string&)>& say) {
    const auto start = std::chrono::steady_clock::now();
    *figures = UploadFigures();
    // All returns go through this, so the seconds are filled in for a failed run too.
    auto finish = [&](int status) {
        figures->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return status;
    };
    const std::string history = request.schoolFolder + "/history";
    if (!IsFolder(request.schoolFolder) || !IsFolder(history)) {
        say("学校のフォルダではありません (history フォルダがありません): " + request.schoolFolder);
        return finish(2);
    }
    std::string why;
    const std::vector<std::string> files = HistoryFilesIn(history, &why);
    if (!why.empty()) {
        say("記録のフォルダを読めません: " + why);
        return finish(1);
    }
    figures->files = static_cast<int>(files.size());
    // Read before anything is sent. Going on without the list would send the lessons of pupils who
    // left.
    const auto deleted = school::ReadDeletedPupils(request.schoolFolder, &why);
    if (!deleted) {
        say("転出した児童の一覧を読めないので、何も送りません: " + why);
        return finish(1);
    }
    PgConnection db;
    ConnectFailure failure;
    if (!db.Connect(request.service, &failure)) {
        say(failure.message);
        return finish(failure.refusedHere ? 2 : 1);
    }
    // The versions must be equal: a newer server is refused as well as an older one. A negative
    // version means it could not be read, and why says the reason.
    const int version = ServerSchemaVersionOf(db, &why);
    if (version != CurrentServerSchemaVersion()) {
        say(version < 0 ? "サーバーのスキーマを読めません: " + why
                        : "サーバーのスキーマが版 " + std::to_string(version) + " です (この版は " +
                              std::to_string(CurrentServerSchemaVersion()) + ")。--init-server で作るか新しくしてください");
        return finish(1);
    }
    // Asked before the first change, so a role that belongs to no school stops here with a clear
    // message and not in the middle of a batch.
    PgResult school = db.Run("SELECT kotopen.my_school()");
    if (!school.Ok() || school.Rows() != 1 || school.IsNull(0, 0)) {
        say(school.Ok() ? "このロールはどの学校の送るロールでもありません (kotopen.schools を見てください)"
                        : "サーバーに送れません: " + school.Error());
        return finish(1);
    }
    // The pupils who left are forgotten first, in one transaction.
    const std::vector<school::DeletedPupil>& left = deleted->pupils;
    if (!left.empty()) {
        PgResult begin = db.Run("BEGIN");
        bool ok = begin.Ok();
        int forgotten = 0;
        for (const school::DeletedPupil& p : left) {
            if (!ok) break;
            std::vector<const char*> values;
            // values holds bare pointers, so these strings need names that live until RunNullable
            // has returned.
            const std::string year = std::to_string(p.year), grade = std::to_string(p.grade),
                              number = std::to_string(p.number);
            // An empty login goes as NULL and not as an empty text: such a pupil is told by year,
            // grade, class and number alone.
            values = {p.login.empty() ? nullptr : p.login.c_str(), year.c_str(), grade.c_str(), p.classText.c_str(),
                      number.c_str()};
            PgResult r = db.RunNullable("SELECT kotopen.forget_pupil($1, $2, $3, $4, $5)", values);
            ok = r.Ok();
            if (ok) forgotten += static_cast<int>(r.Int(0, 0));
            else why = r.Error();
        }
        // After a failed statement the reason is in why; if only the COMMIT failed, it is in end.
        PgResult end = db.Run(ok ? "COMMIT" : "ROLLBACK");
        if (!ok || !end.Ok()) {
            say("サーバーに送れません: " + (ok ? end.Error() : why));
            return finish(1);
        }
        figures->pupilsForgotten = forgotten;
    }
    // A school whose lessons came before the server kept the pupils' totals has them made
    // now, once, in one transaction; from then on each batch adds its own.
    PgResult made = db.Run("SELECT kotopen.make_totals()");
    if (!made.Ok()) {
        say("サーバーに送れません: " + made.Error());
        return finish(1);
    }
    // PostgreSQL writes a true boolean as the text "t".
    figures->totalsMade = made.Text(0, 0) == "t";
    Uploader uploader(db, request, *figures, left, say);
    if (!uploader.Prepare()) return finish(1);
    bool anyFileFailed = false;
    for (size_t i = 0; i < files.size(); ++i) {
        bool fileFailed = false;
        if (!uploader.File(files[i], &fileFailed)) {
            // Starts at i and not after it, because the file at which the server failed is itself
            // not finished. Batches committed before that stay on the server, and the next run
            // skips them.
            for (size_t j = i; j < files.size(); ++j) say("送りおえていません: " + files[j]);
            return finish(1);
        }
        anyFileFailed = anyFileFailed || fileFailed;
        if (!fileFailed) ++figures->filesSent;
    }
    // A pupil with a login of their own who left has had their files deleted (nothing in
    // deleted.csv): the server forgets them too, once every file was read and the folder
    // is not empty (an empty one may be a share not mounted, not a school with no pupils).
    if (!anyFileFailed && !files.empty()) {
        std::vector<std::string> logins;
        for (const std::string& f : files) {
            const std::string name = f.substr(f.rfind('/') + 1);
            // The names here come from the files in the folder, whoever owns them. A file without
            // "@" gives no login and is represented by its file id.
            if (const size_t at = name.find('@'); at != std::string::npos) logins.push_back(name.substr(0, at));
        }
        PgResult gone = db.Run("SELECT kotopen.forget_gone($1::uuid[], $2::text[])",
                               {ArrayText(uploader.FileIds()), ArrayText(logins)});
        if (!gone.Ok()) {
            say("サーバーに送れません: " + gone.Error());
            return finish(1);
        }
        // Added to the pupils forgotten from the list of those who left, so the final line shows
        // one number for both.
        figures->pupilsForgotten += static_cast<int>(gone.Int(0, 0));
    }
    // One failed file makes the status 1, although the other files were sent.
    return finish(anyFileFailed ? 1 : 0);
}

}  // namespace kotopen::district
