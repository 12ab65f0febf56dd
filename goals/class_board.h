// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the teacher's 目標 tab and the class report show of one class: each pupil's best
// level test this term, last term and their latest, against the class's goal; the
// pupils below the `below` speed first; who has had no lesson for a while; the class
// this term against the last. And which pupils reached a new level, for certificates.
// Plain values in, plain values out: the store's answers are matched to the class list
// by the caller.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "goals/ladder.h"
#include "goals/terms.h"
#include "school/class_list.h"
#include "school/settings.h"

namespace kotopen::goals {

// One level test of a pupil of the class (an index into its pupils).
struct PupilTest {
    size_t pupil = 0;
    std::int64_t day = 0;       // local date, calendar.h's days
    std::int64_t endedUtc = 0;  // orders the tests of one day
    int tenths = 0;             // the speed
};

struct BoardInputs {
    std::vector<school::Pupil> pupils;  // the class
    std::vector<PupilTest> tests;       // their level tests, in any order
    // Per pupil: the day of their last lesson of any kind in the span asked, if any.
    std::vector<std::optional<std::int64_t>> lastLesson;
    std::optional<int> goal;   // characters per minute; nothing: no goal
    std::optional<int> below;  // characters per minute; nothing: half the goal
    DaySpan thisTerm, lastTerm;
    DaySpan idleSpan;          // a pupil with no lesson in it has not practised
};

struct BoardRow {
    size_t pupil = 0;
    std::optional<int> bestThisTerm, bestLastTerm, latest;  // tenths
    std::optional<std::int64_t> latestDay;                  // of the latest test
    bool below = false;  // best this term under the threshold, or no test this term
    bool idle = false;   // no lesson in the idle span
};

struct TermSummary {
    int tested = 0;  // pupils with a level test in the term
    int atGoal = 0;  // of them, at the goal or over it
    std::optional<int> meanTenths;  // the mean of their best
    bool operator==(const TermSummary&) const = default;
};

struct ClassBoard {
    std::optional<int> goal;
    std::optional<int> belowTenths;  // nothing without a goal: no one is listed as below
    std::vector<BoardRow> rows;      // below first, slowest first; then by number
    std::vector<size_t> idle;        // pupils with no lesson in the idle span, by number
    TermSummary thisTerm, lastTerm;
};

ClassBoard MakeClassBoard(const BoardInputs& in);

// The `below` of these settings in characters per minute, or nothing for half the goal.
std::optional<int> BelowOf(const school::Settings& settings);

// A level a pupil reached within a span that they had not reached before it.
struct NewLevel {
    size_t pupil = 0;
    int level = 0;         // index in the ladder
    std::int64_t day = 0;  // the first test in the span that reached it
    int tenths = 0;        // that test's speed
    bool operator==(const NewLevel&) const = default;
};

// Each pupil's highest level from the tests within `span`, when it is above every level
// of their tests before it; by pupil.
std::vector<NewLevel> NewLevels(const std::vector<PupilTest>& tests, const Ladder& ladder, DaySpan span);

}  // namespace kotopen::goals
