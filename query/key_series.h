// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One pupil's practice-1 keys over time, for the weak-keys tab: the keys the pupil
// misses most over the chosen lessons, their miss rate day by day, and the days on
// which the pupil had a weak-key lesson. Asked of any store through its questions.

#include <vector>

#include "query/lesson_store.h"

namespace kotopen::query {

struct KeyDay {
    Day day = 0;
    std::int64_t expected = 0;
    std::int64_t missed = 0;
};

struct KeySeries {
    char key = 0;
    std::vector<KeyDay> days;  // the days on which the key was expected, oldest first
};

struct PupilKeys {
    std::vector<KeySeries> keys;   // the weakest first, at most kMostSeries
    std::vector<Day> weakKeyDays;  // days with a weak-key lesson, oldest first
    bool cut = false;              // more practice days than kMostDays: the latest shown
};

inline constexpr int kMostSeries = 5;
inline constexpr int kMostDays = 120;
// A key is drawn once it was expected this often over the lessons chosen.
inline constexpr std::int64_t kLeastSeriesExpected = 20;

PupilKeys KeysOverTime(LessonStore& store, const LessonFilter& filter, const Cancel& cancel);

}  // namespace kotopen::query
