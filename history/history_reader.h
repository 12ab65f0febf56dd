// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teacher's view's side of the history: files are opened read-only and read as they
// were at their last transaction, whoever may be writing them, and nothing is ever made
// beside them (a file with a write-ahead log or a hot journal is read from a private
// copy). Every file is hostile input: SQLite's defensive settings, no trusted schema, no
// triggers or views, query only; a file whose tables are not plain tables is refused,
// and what is read is capped (values of 1 MiB, 2,000,000 lessons, files of 1 GiB to copy).

#include <time.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "history/lesson_row.h"

struct sqlite3;

namespace kotopen {

// Practice 1's counts of one key, added up over lessons.
struct KeyTotal {
    char key = 0;  // a capital for a letter, '\r' for Enter
    std::int64_t expected = 0;
    std::int64_t missed = 0;
};

// How often `typed` was pressed when `key` was the next key.
struct MissTotal {
    char key = 0;
    char typed = 0;
    std::int64_t count = 0;
};

// Why a file could not be read: the system's error number or SQLite's result code
// (0 where it does not apply), and the message.
struct HistoryFailure {
    int error = 0;
    int sqliteCode = 0;
    std::string message;
};

// One listing of folders of history files, taken before reading them: the files with a
// write-ahead log or journal beside them then, and each folder's change time. A read
// after it takes the log or journal from the listing instead of looking for the two
// beside the file (files seldom there, each look a round trip to a network folder). It
// stands for the file only while the file is older than the folder's last change before
// the listing: a writer makes its journal or log (which changes the folder) before it
// changes the file, and a file changed since is looked beside as ever.
class BesideListing {
public:
    explicit BesideListing(const std::vector<std::string>& folders);

    struct Told {
        bool beside = false;       // a log or journal was listed beside the file
        timespec folderChanged{};  // the folder's change time, taken before its listing
    };
    // What the listing tells of a file of one of its folders; nothing for another's, or
    // when the folder could not be listed.
    std::optional<Told> Of(const std::string& path) const;

private:
    struct Folder {
        std::string path;
        timespec changed{};
        std::unordered_set<std::string> beside;  // the names of the files with a log or journal
    };
    std::vector<Folder> m_folders;
};

// Runs `read` on the file opened read-only, as at its last transaction and with the
// reader's defences, without writing anything beside it. `read` runs its own statements
// and may be called again should the file change meanwhile. False, with the reason,
// when the file cannot be opened or `read` returns false. Safe on several threads at once.
// With a listing of its folder taken before, the file is not looked beside unless the
// listing cannot stand for it.
bool ReadHistoryFile(const std::string& path, const std::function<bool(sqlite3*)>& read,
                     HistoryFailure* failure = nullptr, const BesideListing* listing = nullptr);

// Who a file of a school's history folder belongs to: its owner's login (empty when the
// file cannot be looked at), and whether that is the login its name begins with
// ("<login>@<host>.sqlite3"). A file whose owner is not was made by someone else, and the
// teacher's view attributes it by its owner and says so.
struct FileOwner {
    std::string login;
    bool matchesName = false;
};
FileOwner OwnerOf(const std::string& path);

// The history files of a folder (every "*.sqlite3"), sorted by name.
std::vector<std::string> HistoryFilesIn(const std::string& folder, std::string* whyNot);

class HistoryReader {
public:
    // Reads the lessons of every file, oldest first. False with a reason when a file
    // cannot be read as a history; what was read before it is kept.
    bool Load(const std::vector<std::string>& files, std::string* whyNot);

    const std::vector<std::string>& Files() const { return m_files; }
    // Each file's own random id (empty for a file of schema version 1), as Files().
    const std::vector<std::string>& FileIds() const { return m_fileIds; }
    const std::vector<LessonRow>& Lessons() const { return m_lessons; }

    // The key counts of the lessons whose index in Lessons() is marked in `chosen`
    // (all when it is empty), read on first use.
    std::vector<KeyTotal> KeyTotals(const std::vector<bool>& chosen);
    std::vector<MissTotal> MissTotals(const std::vector<bool>& chosen);

private:
    struct KeyRow {
        std::uint32_t lesson;  // index in m_lessons
        char key;
        char typed;            // 0 in a key count
        std::int32_t a;        // expected, or the count of a miss
        std::int32_t b;        // missed
    };
    bool LoadKeys(std::string* whyNot);

    std::vector<std::string> m_files;
    std::vector<std::string> m_fileIds;
    std::vector<LessonRow> m_lessons;
    std::vector<KeyRow> m_keys;
    bool m_keysLoaded = false;
};

}  // namespace kotopen
