// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/class_best_five.h"

#include <algorithm>

#include "catalogue/lesson_catalogue.h"
#include "records/tables/best_five_tables.h"
#include "records/tables/result_kinds.h"

namespace kotopen::kiroku {
namespace {

// Ranks the rows of one lesson number in two steps: BestFirst gives the store its sort direction,
// then BestFiveOf settles ties and cuts the list. Both depend on the lesson's kind, and an
// unlisted number counts as Points.
LessonKind KindOf(int lesson) {
    for (const Lesson& l : Lessons())
        if (l.number == lesson) return l.kind;
    return LessonKind::Points;
}

}  // namespace

query::LessonOrder BestFirst(int lesson) {
    return {query::SortColumn::Result, KindOf(lesson) == LessonKind::Points};
}

std::vector<LessonRow> BestFiveOf(std::vector<LessonRow> candidates, int lesson) {
    const LessonKind kind = KindOf(lesson);
    std::stable_sort(candidates.begin(), candidates.end(), [kind](const LessonRow& a, const LessonRow& b) {
        // Beats is asked both ways, so two results of 120 reach the time comparison.
        if (Beats(kind, a.result, b.result)) return true;
        if (Beats(kind, b.result, a.result)) return false;
        return a.endedUtc < b.endedUtc;  // a tie does not move the earlier one down
    });
    // Shrinks only, since resizing three candidates to five would add blank rows.
    if (candidates.size() > static_cast<size_t>(kPlaces)) candidates.resize(kPlaces);
    return candidates;
}

}  // namespace kotopen::kiroku
