// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <map>

#include "query/lesson_store.h"

namespace kotopen::query {
namespace {

// Without a chosen grade the class and number are blanked, so that all such rows of one login
// share one key in Activity.
LessonPupil PupilOf(const LessonRow& r) {
    if (r.pupilGrade > 0) return {r.login, r.pupilGrade, r.pupilClass, r.pupilNumber};
    return {r.login, 0, {}, 0};
}

// Shifts the end to local time, then rounds down, as C++ division rounds towards zero: local -1
// gives (-1 - 86399) / 86400 = -1, the day before day 0, where plain division would give 0.
Day DayOfRow(const LessonRow& r) {
    const std::int64_t local = r.endedUtc + 60 * std::int64_t{r.utcOffsetMinutes};
    return local >= 0 ? local / 86'400 : (local - 86'399) / 86'400;
}

// Every chosen row, a page at a time, oldest first.
template <typename Each>
void EachRow(LessonStore& store, const LessonFilter& filter, const Cancel& cancel, Each each) {
    constexpr int kPage = 5000;
    // The count is taken once and bounds the offsets: 12000 rows are read at 0, 5000 and 10000.
    const std::int64_t count = store.Count(filter, cancel);
    const LessonOrder order{SortColumn::Ended, false};
    for (std::int64_t first = 0; first < count && !cancel; first += kPage)
        for (const LessonRow& r : store.Page(filter, order, first, kPage, cancel)) each(r);
}

}  // namespace

PupilLesson PupilLessonOf(const LessonRow& r) {
    return {PupilOf(r), DayOfRow(r), r.endedUtc, r.lesson, r.result, r.rightChars};
}

std::vector<PupilLesson> LessonStore::PupilLessons(const LessonFilter& filter, const Cancel& cancel) {
    std::vector<PupilLesson> out;
    EachRow(*this, filter, cancel, [&](const LessonRow& r) {
        if (!r.damaged) out.push_back(PupilLessonOf(r));
    });
    return out;
}

std::vector<PupilActivity> LessonStore::Activity(const LessonFilter& filter, const Cancel& cancel) {
    std::map<LessonPupil, PupilActivity> by;
    EachRow(*this, filter, cancel, [&](const LessonRow& r) {
        PupilActivity& a = by[PupilOf(r)];
        a.who = PupilOf(r);
        ++a.lessons;
        // The first lesson sets the day outright, since the default 0 would win over a negative
        // day in max.
        a.lastDay = a.lessons == 1 ? DayOfRow(r) : std::max(a.lastDay, DayOfRow(r));
    });
    std::vector<PupilActivity> out;
    for (auto& [who, a] : by) out.push_back(std::move(a));
    return out;
}

}  // namespace kotopen::query
