// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons of a folder's history files, one SQLite file per pupil and machine, each
// opened read-only and never written beside. Every question is SQL run in each file
// (in parallel), merged here: counts and totals add up, rows merge by their order.
//
// What the tabs ask most (each file's state, totals, key counts and latest lessons) is
// summed up once per file in the teacher's own cache (summary_cache.h), never beside a
// pupil's file: a file unchanged since it was summed up is not opened for those, a
// changed one is read again, and a question the summary cannot answer reads the file.
// A page of rows is read from a window of its order: each file's first lessons of the
// order (SQLite sorts them, keeping only those), merged here as 8 bytes a lesson (file
// and row), a few thousand at first and twice as many as the teacher scrolls on; a page
// far in starts its window at its key, or at the day within the key, found by counting
// the lessons of each. Only the export (and a page amid more lessons of one key and day
// than a window holds) makes the whole order. The first page of the default order comes
// from each file's latest lessons, read with its count.
//
// Open only counts each file and reads its latest lessons; files not summed up yet are
// summed up afterwards, behind every question, on threads of their own (a small folder's
// as they are read). A question asked before a file's summary is made reads the file.
//
// A file of a school's history, "<login>@<host>.sqlite3", counts for the login of its
// owner (whatever its rows say), and a filter by pupil leaves the files of other logins
// unopened; the summaries cannot tell pupils apart, so a filter by pupil reads the files.

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "history/history_reader.h"
#include "query/lesson_store.h"
#include "query/summary_cache.h"
#include "school/deleted_pupils.h"

namespace kotopen::query {

class FolderStore : public LessonStore {
public:
    // `cacheFolder` empty: no summaries, every question reads the files.
    explicit FolderStore(std::vector<std::string> files, std::string cacheFolder = TeacherCacheFolder());
    ~FolderStore() override;

    // The pupils of the school folder's deleted.csv, whose lessons every answer leaves
    // out; given before Open.
    void LeaveOut(std::vector<school::DeletedPupil> pupils);

    std::vector<SourceState> Open(const Progress& progress, const Cancel& cancel) override;
    std::int64_t Count(const LessonFilter& filter, const Cancel& cancel) override;
    std::vector<LessonRow> Page(const LessonFilter& filter, const LessonOrder& order, std::int64_t first, int count,
                                const Cancel& cancel) override;
    std::vector<GroupTotal> Totals(const LessonFilter& filter, unsigned by, const Cancel& cancel) override;
    KeyTotals Keys(const LessonFilter& filter, const Cancel& cancel) override;
    bool Stream(const LessonFilter& filter, const LessonOrder& order, const RowText& text,
                const std::function<bool(std::string_view)>& take, const Progress& progress, const Cancel& cancel,
                std::int64_t* rows, std::string* whyNot) override;
    std::vector<PupilLesson> PupilLessons(const LessonFilter& filter, const Cancel& cancel) override;
    std::vector<PupilActivity> Activity(const LessonFilter& filter, const Cancel& cancel) override;

    // How many lessons of an order a page's window gathers at first, and at most (a
    // page further in starts its window at the key, or the day within it, it is in).
    void LimitWindows(size_t first, size_t most);

    // Waits until the files Open left to sum up afterwards are summed up (or stopped).
    void WaitForSummaries();

    // How many times a file was opened to answer (a file summed up and unchanged is not).
    std::int64_t FilesOpened() const { return m_opened; }

    // A chosen lesson: its file (index in the files read) and its row id there.
    struct Ref {
        std::uint32_t file;
        std::uint32_t id;
    };

private:
    // Reads the file (history_reader.h), with the latest listing of its folder.
    bool ReadFile(const std::string& path, const std::function<bool(sqlite3*)>& read,
                  HistoryFailure* failure = nullptr) const;
    // Lists the files' folders for the logs and journals beside the files: once at the
    // start of each question, in place of two lookups beside each file it reads (a log
    // or journal can appear between questions). Any question's listing serves the reads
    // after it; it is kept while they last.
    std::shared_ptr<const BesideListing> ListBeside();
    std::shared_ptr<const BesideListing> Beside() const;
    // The summary of a file read if it still stands for the file, else null.
    const SummaryHead* HeadOf(size_t file) const;
    // The file's totals grouped `by` for the filter, from its summary; false when it has
    // none that answers them.
    bool SummedTotals(size_t file, const LessonFilter& filter, unsigned by, std::vector<GroupTotal>* totals) const;
    // Hands the file's key counts to `add` with the days chosen (null: the whole file's),
    // from its summary; false when it has none that answers them.
    bool SummedKeys(size_t file, const LessonFilter& filter,
                    const std::function<void(const SummaryKeys&, const LessonFilter*)>& add) const;
    // Whether the filter can choose no lesson of the file, so that it need not be read.
    bool Skips(const LessonFilter& filter, size_t file) const;
    std::shared_ptr<const std::vector<Ref>> OrderOf(const LessonFilter& filter, const LessonOrder& order,
                                                    const Cancel& cancel);
    // A stretch of an order, from its lesson `from` on: what a page of it is read from.
    struct Window {
        std::int64_t from = 0;
        std::vector<Ref> refs;
        bool toTheEnd = false;  // the refs reach the order's last lesson
    };
    struct Seek;
    // The window a page is in, gathered anew unless one kept holds it; null when cancelled
    // or when the page is amid more lessons of one key and day than a window may hold.
    std::shared_ptr<const Window> WindowOf(const LessonFilter& filter, const LessonOrder& order, std::int64_t first,
                                           int count, const Cancel& cancel);
    // The first `most` lessons of the order from `seek` on, with SQLite sorting each file's.
    std::vector<Ref> Gather(const LessonFilter& filter, const LessonOrder& order, const Seek& seek, size_t most,
                            const Cancel& cancel);
    // The keys of the order (or the days of the end within the key of `within`) the chosen
    // lessons have, in the order's direction, with the lessons of each in *lessons.
    std::vector<std::pair<std::string, std::int64_t>> Buckets(const LessonFilter& filter, const LessonOrder& order,
                                                             const Seek* within, const Cancel& cancel,
                                                             std::vector<std::int64_t>* lessons);
    static std::string SeekSql(const LessonOrder& order, const Seek& seek, int version);
    static void BindSeek(sqlite3_stmt* s, const LessonOrder& order, const Seek& seek);
    // Whether the file may hold lessons the filter chooses.
    bool Chooses(const LessonFilter& filter, size_t file) const;
    // The file's lessons the filter chooses in the order of their result, from its
    // summary; false when it has none that tells them (the file is then read).
    bool SummedResults(size_t file, const LessonFilter& filter, std::vector<ResultOrder::Lesson>* chosen) const;

    // The rows of `refs`, in their order; `source` is set to the file's index.
    std::vector<LessonRow> RowsOf(std::span<const Ref> refs, const Cancel& cancel);

    // The SQL that leaves the deleted pupils' rows out of a file of that schema version
    // (files of version 1 have no chosen pupils), or empty.
    const std::string& LeftOut(int version) const;

    std::vector<std::string> m_files;  // before Open: every file; after: those read
    std::vector<int> m_versions;       // of the files read: schema version
    std::vector<std::string> m_logins; // and the login the owner tells (empty: the rows')
    std::string m_leftOutSql;          // for files with the pupil columns
    std::int64_t m_lessons = 0;        // in the files read
    std::vector<std::int64_t> m_fileLessons;  // in each of them
    std::mutex m_mutex;                // guards m_orders and m_windows
    struct CachedOrder {
        LessonFilter filter;
        LessonOrder order;
        std::shared_ptr<const std::vector<Ref>> refs;
    };
    std::vector<CachedOrder> m_orders;  // the most recent first
    struct CachedWindow {
        LessonFilter filter;
        LessonOrder order;
        std::shared_ptr<const Window> window;
    };
    std::vector<CachedWindow> m_windows;  // the most recent first
    static constexpr size_t kKeptWindows = 4;
    size_t m_firstWindow = 2'000;
    size_t m_mostWindow = 100'000;

    std::vector<std::string> m_folders;  // of m_files
    mutable std::mutex m_besideMutex;
    std::shared_ptr<const BesideListing> m_beside;  // the latest listing

    std::string m_cacheFolder;
    std::unique_ptr<SummaryCache> m_cache;
    // A file's stamp when Open looked, and its summary's head once it is made (and in
    // the cache): set once, then only read, on any thread.
    struct Summed {
        std::optional<FileStamp> stamp;
        const SummaryHead* Head() const { return ready.load(std::memory_order_acquire); }
        void Publish(std::unique_ptr<SummaryHead> made);

    private:
        std::unique_ptr<SummaryHead> head;
        std::atomic<const SummaryHead*> ready{nullptr};
    };
    std::vector<std::unique_ptr<Summed>> m_summed;  // as m_files
    // Sums up these files (indices in m_files) on threads of their own, behind every question.
    void SummarizeLater(std::vector<size_t> files);
    void SummarizeInTurn();
    static constexpr int kLaterNice = 8;  // how much nicer the summing up is than the reading
    std::vector<size_t> m_later;
    std::atomic<size_t> m_nextLater{0};
    std::atomic<bool> m_stopSummaries{false};
    std::vector<std::thread> m_summarizers;
    mutable std::atomic<std::int64_t> m_opened{0};
    std::vector<Ref> m_latest;     // the default order's first lessons, when every file was summed up
};

}  // namespace kotopen::query
