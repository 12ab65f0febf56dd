// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/key_series.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalogue/lesson_catalogue.h"

namespace kotopen::query {

// Finds the practice days and weak-key days first, then ranks the keys over the whole filter, and
// last asks the store once per shown day for the points of the keys kept.
PupilKeys KeysOverTime(LessonStore& store, const LessonFilter& filter, const Cancel& cancel) {
    PupilKeys out;
    // The days with lessons, and which of them held a weak-key lesson.
    std::set<Day> days;
    for (const GroupTotal& g : store.Totals(filter, kByDay | kByLesson, cancel)) {
        const Lesson* lesson = LessonNumbered(g.lesson);
        if (lesson == nullptr) continue;
        if (lesson->mode == kPractice1) days.insert(g.day);
        if (lesson->source == LessonSource::WeakKeys) out.weakKeyDays.push_back(g.day);
    }
    // A day with several weak-key lessons comes up once for each lesson number; unique drops only
    // neighbours, so it needs the sort.
    std::sort(out.weakKeyDays.begin(), out.weakKeyDays.end());
    out.weakKeyDays.erase(std::unique(out.weakKeyDays.begin(), out.weakKeyDays.end()), out.weakKeyDays.end());
    if (cancel) return out;

    // The weakest keys over everything chosen, by miss rate.
    std::vector<KeyTotal> keys = store.Keys(filter, cancel).keys;
    std::erase_if(keys, [](const KeyTotal& k) { return k.expected < kLeastSeriesExpected || k.missed == 0; });
    std::stable_sort(keys.begin(), keys.end(), [](const KeyTotal& a, const KeyTotal& b) {
        // Compares miss rates without division: 3 of 20 against 5 of 40 gives 120 > 100, so the
        // first is weaker. 128 bits hold the product of two 64-bit counts.
        return static_cast<__int128>(a.missed) * b.expected > static_cast<__int128>(b.missed) * a.expected;
    });
    if (keys.size() > static_cast<size_t>(kMostSeries)) keys.resize(kMostSeries);
    for (const KeyTotal& k : keys) out.keys.push_back({k.key, {}});
    if (out.keys.empty()) return out;

    std::vector<Day> shown(days.begin(), days.end());
    if (shown.size() > static_cast<size_t>(kMostDays)) {
        // The set gave the days in ascending order, so 130 days lose the 10 oldest.
        shown.erase(shown.begin(), shown.end() - kMostDays);
        out.cut = true;
    }
    for (const Day day : shown) {
        if (cancel) return out;
        LessonFilter oneDay = filter;
        // Narrows to one day without leaving the caller's own bounds.
        oneDay.from = std::max(day, filter.from.value_or(day));
        oneDay.to = std::min(day, filter.to.value_or(day));
        for (const KeyTotal& k : store.Keys(oneDay, cancel).keys)
            for (KeySeries& s : out.keys)
                if (s.key == k.key && k.expected > 0) s.days.push_back({day, k.expected, k.missed});
    }
    return out;
}

}  // namespace kotopen::query
