// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons of a folder's history files, one SQLite file per pupil and machine, each
// opened read-only and never written beside. Every question is SQL run in each file
// (in parallel), merged here: counts and totals add up, rows merge by their order.
//
// Nothing is cached on disk, since nothing may be written beside a pupil's file and a
// teacher-side copy would have to follow every pupil's writes: the files' own index on
// the end time and SQL's aggregates answer in place. A page of rows needs the order of
// every chosen lesson across files; that is kept here as 8 bytes per lesson (file and
// row) for the last few filters and orders asked, never the lessons themselves.
//
// A file of a school's history, "<login>@<host>.sqlite3", counts for the login of its
// owner (whatever its rows say), and a filter by pupil leaves the files of other logins
// unopened.

#include <memory>
#include <mutex>
#include <span>

#include "query/lesson_store.h"
#include "school/deleted_pupils.h"

namespace kotopen::query {

class FolderStore : public LessonStore {
public:
    explicit FolderStore(std::vector<std::string> files);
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

    // A chosen lesson: its file (index in the files read) and its row id there.
    struct Ref {
        std::uint32_t file;
        std::uint32_t id;
    };

private:
    // Whether the filter can choose no lesson of the file, so that it need not be read.
    bool Skips(const LessonFilter& filter, size_t file) const;
    std::shared_ptr<const std::vector<Ref>> OrderOf(const LessonFilter& filter, const LessonOrder& order,
                                                    const Cancel& cancel);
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
    std::mutex m_mutex;                // guards m_orders
    struct CachedOrder {
        LessonFilter filter;
        LessonOrder order;
        std::shared_ptr<const std::vector<Ref>> refs;
    };
    std::vector<CachedOrder> m_orders;  // the most recent first
};

}  // namespace kotopen::query
