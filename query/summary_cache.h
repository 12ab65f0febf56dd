// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The teacher's own cache of history files' summaries (file_summary.h), in
// $XDG_CACHE_HOME/kotopen-kiroku (by default ~/.cache/kotopen-kiroku, mode 0700), never
// beside a pupil's file. A summary stands for a file while the file is where and as it
// was: the same path, device, inode, size, modification and change times, with no log or
// journal beside it, made for the same pupils left out; anything else is read again. The cache is outside input like any
// file: opened with SQLite's defensive settings, its sizes capped, its parts checked as
// they are read; one damaged or not of this program is put aside and made anew.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_reader.h"
#include "query/file_summary.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kotopen::query {

// Where and as a file was when it was summed up, and for which rows left out of it.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
    std::uint64_t leftOut = 0;  // TextHash of the SQL that left rows out
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a file a summary may stand for: a regular file, not a link, with no
// write-ahead log or journal beside it (whose lessons the file alone does not show), as
// a listing of its folder tells when there is one.
std::optional<FileStamp> StampOf(const std::string& path, const BesideListing* listing = nullptr);

// A text's 64-bit FNV-1a hash: the same in every run and build.
std::uint64_t TextHash(std::string_view text);

// $XDG_CACHE_HOME/kotopen-kiroku, or ~/.cache/kotopen-kiroku; empty without either.
std::string TeacherCacheFolder();

class SummaryCache {
public:
    static constexpr const char* kFileName = "summaries.sqlite3";

    // Opens the cache in `folder`, making the folder (mode 0700) and the file as needed.
    // Unusable (Ok() false: every file is then read) when the folder is not a folder of
    // this user's own or is one of `notIn` (the folders of the files read).
    SummaryCache(const std::string& folder, const std::vector<std::string>& notIn);
    ~SummaryCache();
    SummaryCache(const SummaryCache&) = delete;
    SummaryCache& operator=(const SummaryCache&) = delete;

    bool Ok() const { return m_db != nullptr; }

    // Hands `take` the head of each of `paths` the cache has for its stamp, with its
    // index in `paths`, one at a time.
    void Heads(const std::vector<std::string>& paths, const std::vector<std::optional<FileStamp>>& stamps,
               const std::function<void(size_t index, SummaryHead&& head)>& take);
    // Drops the summaries of files in `folders` that are gone: those not `listed` (sorted)
    // and no longer there.
    void DropGone(const std::vector<std::string>& folders, const std::vector<std::string>& listed);

    // A summary's other parts; false (and the summary dropped when damaged) without them.
    bool Groups(const std::string& path, const FileStamp& stamp, const SummaryHead& head, SummaryGroups* groups);
    bool Keys(const std::string& path, const FileStamp& stamp, SummaryKeys* keys);
    bool Results(const std::string& path, const FileStamp& stamp, const SummaryHead& head, ResultOrder* order);

    // Keeps the summary of `path` as it was at `stamp`; written a batch at a time, the
    // rest at Flush.
    void Put(const std::string& path, const FileStamp& stamp, const FileSummary& summary);
    void Flush();

private:
    bool OpenFile(const std::string& file);
    void Close();
    bool Blob(const std::string& path, const FileStamp& stamp, const char* column, std::string* bytes);
    // Drops a summary found damaged, so that the next look sums the file up again.
    void Forget(const std::string& path);

    // A connection that reads a summary's later parts: one for each thread asking at once.
    struct Reader;
    Reader* TakeReader();
    void GiveBack(Reader* reader);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    std::string m_file;
    int m_unwritten = 0;  // puts since the last commit
    std::vector<Reader*> m_readers;  // idle
};

}  // namespace kotopen::query
