// SPDX-License-Identifier: GPL-3.0-or-later
#include "weak/practice_history.h"

#include <sys/stat.h>

#include <algorithm>

#include "catalogue/lesson_modes.h"
#include "history/history_location.h"
#include "history/history_reader.h"
#include "history/history_schema.h"
#include "history/sqlite_library.h"
#include "history/sqlite_statement.h"

namespace kotopen::weak {
namespace {

// Counts no lesson makes are left out rather than trusted.
constexpr std::int64_t kMostKeyCount = 1'000'000;

using Statement = SqliteStatement;

// lstat looks at the path itself, so a symbolic link is refused even when it leads to a regular
// file, and so is a path that does not exist.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The typist's practice-1 lessons as SQL on the table `lessons`, values bound as ?1 to ?5;
// empty when no row of a file of this version can be theirs.
std::string WhoseLessons(int version, const Typist& typist) {
    const std::string practice = "mode = " + std::to_string(kPractice1);
    // An empty string tells the caller to skip the file; any other return is a condition ready to
    // follow WHERE.
    if (version < 2) return typist.pupil ? std::string() : practice;  // no login, no pupil yet
    // Rows with an empty login count too, whoever the typist is. The login and the pupil's details
    // stay placeholders, so quotes in a name cannot change the SQL.
    std::string sql = practice + " AND (login = ?1 OR login = '')";
    // All four pupil fields must match, so the same name in another class is another pupil.
    // Without a pupil, coalesce lets NULL, 0 and '' alike mean that no pupil was recorded.
    if (typist.pupil)
        sql += " AND pupil_grade = ?2 AND pupil_class = ?3 AND pupil_number = ?4 AND pupil_name = ?5";
    else
        sql += " AND coalesce(pupil_grade, 0) = 0 AND coalesce(pupil_name, '') = ''";
    return sql;
}

void BindTypist(Statement& s, const Typist& typist) {
    s.Bind(1, typist.login);
    // The placeholder numbers must agree with WhoseLessons, which writes ?2 to ?5 only when a
    // pupil is chosen.
    if (!typist.pupil) return;
    s.Bind(2, std::int64_t{typist.pupil->grade});
    s.Bind(3, typist.pupil->classText);
    s.Bind(4, std::int64_t{typist.pupil->number});
    s.Bind(5, typist.pupil->name);
}

// A key is one character of the keyboard, as the writer stores it.
bool ValidKey(sqlite3_stmt* s, int column) {
    // The text is fetched before its byte count, so that the count is of the text form. A NULL
    // column gives a null pointer and is no key.
    const auto* key = Sqlite().columnText(s, column);
    return key != nullptr && Sqlite().columnBytes(s, column) == 1 && key[0] != 0;
}

bool ValidCount(std::int64_t expected, std::int64_t missed) {
    // Misses can't exceed the presses expected, so a miss rate stays within 100%: 12 expected with
    // 13 missed is refused, 0 with 0 passes.
    return expected >= 0 && expected <= kMostKeyCount && missed >= 0 && missed <= expected;
}

}  // namespace

std::vector<std::string> PracticeFiles(const std::string& schoolFolder, const std::string& login) {
    std::vector<std::string> files;
    std::string why;
    const std::string school = SchoolHistoryFolder(schoolFolder);
    // Once there is a school folder, only its files count: when none match, the empty list is
    // returned without turning to this machine's own history.
    if (!school.empty()) {
        // The "@" ends the login, so "s1" does not pick up the files of "s12".
        const std::string stem = SafeHostFileName(login) + "@";
        for (const std::string& path : HistoryFilesIn(school, &why)) {
            const std::string name = path.substr(path.rfind('/') + 1);
            // The name and file type are tested before OwnerOf is asked about the path.
            if (name.compare(0, stem.size(), stem) != 0 || !IsRegularFile(path)) continue;
            const FileOwner owner = OwnerOf(path);
            if (owner.login == login && owner.matchesName) files.push_back(path);
        }
        return files;
    }
    const std::string own = OwnHistoryFolder();
    // The login is not looked at here; which rows count is settled later by WhoseLessons.
    if (!own.empty())
        for (const std::string& path : HistoryFilesIn(own, &why))
            if (IsRegularFile(path)) files.push_back(path);
    const std::string first = FirstLayoutHistoryPath();
    if (!first.empty() && IsRegularFile(first)) files.push_back(first);
    return files;
}

PracticeHistory ReadPracticeHistory(const std::vector<std::string>& files, const Typist& typist) {
    std::vector<PracticeLesson> recent;
    std::int64_t expectedAll = 0;
    // A file's place in the list matters: it becomes part of each lesson's order, so on equal end
    // times the later file's lesson counts as newer.
    for (size_t f = 0; f < files.size(); ++f) {
        std::vector<PracticeLesson> lessons;
        std::int64_t expected = 0;
        // Each file fills its own locals, joined to the result only after the whole read succeeds,
        // so a read that breaks off halfway adds nothing.
        const bool ok = ReadHistoryFile(files[f], [&](sqlite3* db) {
            lessons.clear();  // a read tried again starts afresh
            expected = 0;
            const int version = SchemaVersionOf(db);
            const std::string whose = version >= 1 ? WhoseLessons(version, typist) : std::string();
            // True, because a file with no rows for this typist has still been read properly.
            if (whose.empty()) return true;
            // Every key of the typist's practice, for the offer; the newest lessons' keys,
            // for the choice. Row ids order lessons of one end time in one file.
            Statement total(db, "SELECT key, expected, missed FROM key_counts WHERE lesson_id IN "
                                "(SELECT id FROM lessons WHERE " + whose + ")");
            BindTypist(total, typist);
            if (!total.Each([&](sqlite3_stmt* s) {
                    const std::int64_t e = Sqlite().columnInt64(s, 1), m = Sqlite().columnInt64(s, 2);
                    if (ValidKey(s, 0) && ValidCount(e, m)) expected += e;
                }))
                return false;
            // The limit sits in the inner query, where it counts lessons; on the joined rows it
            // would count keys. The left join keeps a lesson without key rows, which still takes
            // one of the places.
            Statement newest(db, "SELECT l.id, l.ended_utc, k.key, k.expected, k.missed FROM "
                                 "(SELECT id, ended_utc FROM lessons WHERE " + whose +
                                 " ORDER BY ended_utc DESC, id DESC LIMIT " + std::to_string(kRecentLessons) +
                                 ") l LEFT JOIN key_counts k ON k.lesson_id = l.id ORDER BY l.id");
            BindTypist(newest, typist);
            std::int64_t lastId = -1;
            return newest.Each([&](sqlite3_stmt* s) {
                const std::int64_t id = Sqlite().columnInt64(s, 0);
                // Rows come sorted by lesson id, so a changed id means a new lesson and the rows
                // of one lesson stay together.
                if (id != lastId) {
                    // The file number goes above the low 40 bits of the row id: row 5 of file 1
                    // gives 2^40 + 5. The mask keeps a huge id from spilling into the file number.
                    lessons.push_back({Sqlite().columnInt64(s, 1), static_cast<std::int64_t>(f) << 40 | (id & 0xFF'FFFF'FFFF), {}});
                    lastId = id;
                }
                const std::int64_t e = Sqlite().columnInt64(s, 3), m = Sqlite().columnInt64(s, 4);
                // The NULL key of a lesson without key rows fails here, leaving that lesson with
                // an empty list.
                if (ValidKey(s, 2) && ValidCount(e, m))
                    lessons.back().keys.push_back({static_cast<char>(Sqlite().columnText(s, 2)[0]), e, m});
            });
        });
        if (!ok) continue;  // a file that cannot be read says nothing
        expectedAll += expected;
        for (PracticeLesson& l : lessons) recent.push_back(std::move(l));
    }
    // HistoryOf picks the newest lessons across all files; those must be among the newest of their
    // own file, so the limit per file loses none. Its own sum covers just the lessons passed in,
    // so the full total replaces it.
    PracticeHistory history = HistoryOf(std::move(recent));
    history.expectedAll = expectedAll;
    return history;
}

}  // namespace kotopen::weak
