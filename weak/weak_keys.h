// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys a pupil misses most in practice 1, from the key counts the history keeps of
// each practice-1 lesson. Plain values, so that the choice is tested and timed without
// a history file.

#include <cstdint>
#include <string>
#include <vector>

namespace kotopen::weak {

// Practice 1's counts of one key in one lesson, or added up over lessons.
struct KeyTally {
    char key = 0;  // a capital for a letter, '\r' for Enter
    std::int64_t expected = 0;
    std::int64_t missed = 0;
};

// One practice-1 lesson of the pupil: when it ended, and its keys.
struct PracticeLesson {
    std::int64_t endedUtc = 0;
    std::int64_t order = 0;  // breaks ties of the end time: later rows count as later
    std::vector<KeyTally> keys;
};

// What the choice needs of a pupil's history: every practice-1 key expected, and the
// latest lessons' keys.
struct PracticeHistory {
    std::int64_t expectedAll = 0;
    std::vector<PracticeLesson> recent;  // newest first, at most kRecentLessons
};

inline constexpr int kRecentLessons = 20;          // the lessons the keys are chosen over
inline constexpr std::int64_t kLeastKeyExpected = 10;  // a key seen less often says nothing
inline constexpr int kMostWeakKeys = 5;
// Before this many keys in practice 1 nothing is offered: too little to know.
inline constexpr std::int64_t kLeastExpectedBeforeOffer = 200;

// Summarises lessons given in any order, as PracticeHistory keeps them.
PracticeHistory HistoryOf(std::vector<PracticeLesson> lessons);

// The weak keys, the highest miss rate first (missed / expected over the recent lessons,
// keys with at least kLeastKeyExpected expected and at least one miss; on equal rates
// the key missed more often, then the key code), at most kMostWeakKeys. Empty when the
// history holds fewer than kLeastExpectedBeforeOffer expected keys: no lesson offered.
std::vector<KeyTally> ChooseWeakKeys(const PracticeHistory& history);

// How the lesson line and the score dialog name a key: "R", "Enter", "-".
std::string KeyName(char key);

// Miss rate in whole percent, rounded; 0 for a key never expected.
int MissPercent(std::int64_t missed, std::int64_t expected);

}  // namespace kotopen::weak
