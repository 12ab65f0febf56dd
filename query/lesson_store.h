// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A store of lessons as the teacher's view asks it: a page of rows, a count, totals, the
// key counts, and every row in batches for an export. No caller holds every lesson; the
// store answers each question where the lessons are. Calls may run on several threads
// at once once Open has returned.

#include <string_view>

#include "history/lesson_row.h"
#include "query/lesson_query.h"
#include "query/pupil_lessons.h"
#include "query/source_state.h"

namespace kotopen::query {

class LessonStore {
public:
    virtual ~LessonStore() = default;

    // Reads what each source holds (its state, lessons and last lesson), telling the
    // progress by source. Called once, before any question; a cancelled Open leaves the
    // sources not yet read out of every answer (they are listed as not read).
    virtual std::vector<SourceState> Open(const Progress& progress, const Cancel& cancel) = 0;

    virtual std::int64_t Count(const LessonFilter& filter, const Cancel& cancel) = 0;

    // `count` rows from the `first` in the order given (fewer at the end).
    virtual std::vector<LessonRow> Page(const LessonFilter& filter, const LessonOrder& order, std::int64_t first,
                                        int count, const Cancel& cancel) = 0;

    // One total per group; `by` is a combination of GroupBy. Ordered by their parts.
    virtual std::vector<GroupTotal> Totals(const LessonFilter& filter, unsigned by, const Cancel& cancel) = 0;

    virtual KeyTotals Keys(const LessonFilter& filter, const Cancel& cancel) = 0;

    // Every chosen row in order, as text: `text` appends a row's text to a string (it is
    // called on several threads at once), and `take` gets the texts of the rows in order,
    // a few megabytes at a time; it returns false to stop. Memory stays flat whatever the
    // number of rows. The rows handed over in *rows. False when it was stopped, cancelled
    // or a source failed meanwhile (with the reason).
    using RowText = std::function<void(const LessonRow&, std::string&)>;
    virtual bool Stream(const LessonFilter& filter, const LessonOrder& order, const RowText& text,
                        const std::function<bool(std::string_view)>& take, const Progress& progress,
                        const Cancel& cancel, std::int64_t* rows, std::string* whyNot) = 0;

    // The chosen lessons reduced to who, when and the parts of their speed, oldest first.
    // The level tests of a class over a year or two are a few thousand. By default made
    // of Count and Page; a store may answer it directly.
    virtual std::vector<PupilLesson> PupilLessons(const LessonFilter& filter, const Cancel& cancel);

    // Per pupil who has a chosen lesson: how many and the last one's day. By default made
    // of Count and Page; a store may answer it directly (a small GROUP BY).
    virtual std::vector<PupilActivity> Activity(const LessonFilter& filter, const Cancel& cancel);
};

}  // namespace kotopen::query
