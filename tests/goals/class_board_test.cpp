// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "goals/calendar.h"
#include "goals/class_board.h"

namespace kotopen::goals {
namespace {

// Checks the class board and the certificates against one small made-up class. Each board test
// takes the inputs of ClassOfFour, replaces the parts its case is about and compares what
// MakeClassBoard returns; certificates come from NewLevels and need no class. Days are day numbers
// made here from a date, pupils are indexes into the class, and speeds are tenths of a character
// per minute.
std::int64_t D(int y, int m, int d) { return DayOf({y, m, d}); }

// A class of four; this term is 2026's second, from September to December.
BoardInputs ClassOfFour() {
    BoardInputs in;
    for (int n = 1; n <= 4; ++n) {
        school::Pupil p;
        p.grade = 5;
        p.classText = "2";
        p.number = n;
        p.name = "児童" + std::to_string(n);
        // A pupil's index is the number less one, so index 0 in the tables is number 1.
        in.pupils.push_back(p);
    }
    // The goal is in whole characters and the tests in tenths, so 30 is reached at 320 or 300 but
    // not at 250.
    in.goal = 30;
    in.thisTerm = {D(2026, 9, 1), D(2026, 12, 31)};
    in.lastTerm = {D(2026, 4, 1), D(2026, 8, 31)};
    in.idleSpan = {D(2026, 12, 14), D(2026, 12, 20)};
    // Runs parallel to the pupils, one last day for each. All four lie inside the idle span, so
    // nobody is idle until a test replaces this.
    in.lastLesson = {D(2026, 12, 18), D(2026, 12, 18), D(2026, 12, 18), D(2026, 12, 18)};
    return in;
}

// An empty optional means no test in that term, which is not the same as a speed of 0.
struct Expected {
    size_t pupil;
    std::optional<int> bestThisTerm, bestLastTerm, latest;
    bool below;
};

struct BoardCase {
    const char* what;
    std::vector<PupilTest> tests;
    // Without a value of its own, below is half the goal: 30 gives 15.0, so 149 is below and 150
    // is not. A value of 20 moves the limit to 200, and 190 is then below.
    std::optional<int> goal = 30, below;
    std::vector<Expected> rows;  // in the order shown
};

// A test is the pupil, the day, a number that orders tests of one day, and the speed. In the last
// case 330 carries 20 and 340 carries 10, so 330 is the latest although it is listed first and is
// slower. The 600 of January lies after the term and counts neither as best nor as latest.
const BoardCase kBoards[] = {
    {"best of this term and of the last, the latest whatever its speed",
     {{0, D(2026, 10, 1), 1, 320}, {0, D(2026, 11, 5), 2, 280}, {0, D(2026, 6, 1), 3, 200}, {0, D(2026, 7, 1), 4, 250},
      {1, D(2026, 9, 2), 5, 300}, {2, D(2026, 9, 3), 6, 400}, {3, D(2026, 9, 4), 7, 350}},
     30, std::nullopt,
     {{0, 320, 250, 280, false}, {1, 300, std::nullopt, 300, false}, {2, 400, std::nullopt, 400, false},
      {3, 350, std::nullopt, 350, false}}},
    {"below half the goal first, slowest first; untested this term before them",
     {{0, D(2026, 10, 1), 1, 320}, {1, D(2026, 10, 1), 2, 140}, {2, D(2026, 10, 1), 3, 90}, {3, D(2026, 6, 1), 4, 500}},
     30, std::nullopt,
     {{3, std::nullopt, 500, 500, true}, {2, 90, std::nullopt, 90, true}, {1, 140, std::nullopt, 140, true},
      {0, 320, std::nullopt, 320, false}}},
    {"exactly half the goal is not below", {{0, D(2026, 10, 1), 1, 150}, {1, D(2026, 10, 1), 2, 149},
      {2, D(2026, 10, 1), 3, 150}, {3, D(2026, 10, 1), 4, 150}},
     30, std::nullopt,
     {{1, 149, std::nullopt, 149, true}, {0, 150, std::nullopt, 150, false}, {2, 150, std::nullopt, 150, false},
      {3, 150, std::nullopt, 150, false}}},
    {"the school's below over half the goal", {{0, D(2026, 10, 1), 1, 190}, {1, D(2026, 10, 1), 2, 210},
      {2, D(2026, 10, 1), 3, 200}, {3, D(2026, 10, 1), 4, 250}},
     30, 20,
     {{0, 190, std::nullopt, 190, true}, {1, 210, std::nullopt, 210, false}, {2, 200, std::nullopt, 200, false},
      {3, 250, std::nullopt, 250, false}}},
    {"no goal, nobody below: by number", {{0, D(2026, 10, 1), 1, 10}, {3, D(2026, 10, 1), 2, 20}},
     std::nullopt, std::nullopt,
     {{0, 10, std::nullopt, 10, false}, {1, std::nullopt, std::nullopt, std::nullopt, false},
      {2, std::nullopt, std::nullopt, std::nullopt, false}, {3, 20, std::nullopt, 20, false}}},
    {"a later test on the same day is the latest; tests after the term are not",
     {{0, D(2026, 10, 1), 20, 330}, {0, D(2026, 10, 1), 10, 340}, {0, D(2027, 1, 10), 30, 600},
      {1, D(2026, 10, 1), 1, 300}, {2, D(2026, 10, 1), 1, 300}, {3, D(2026, 10, 1), 1, 300}},
     30, std::nullopt,
     {{0, 340, std::nullopt, 330, false}, {1, 300, std::nullopt, 300, false}, {2, 300, std::nullopt, 300, false},
      {3, 300, std::nullopt, 300, false}}},
};

TEST(ClassBoardTest, PupilsBestThisTermAndLastAgainstTheGoalBelowFirst) {
    for (const BoardCase& c : kBoards) {
        BoardInputs in = ClassOfFour();
        in.tests = c.tests;
        // Set even when empty, so that the case without a goal really clears the 30 of
        // ClassOfFour.
        in.goal = c.goal;
        in.below = c.below;
        const ClassBoard board = MakeClassBoard(in);
        // Stops here on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(board.rows.size(), c.rows.size()) << c.what;
        // Rows are compared by position, so the order is checked along with the values.
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const BoardRow& r = board.rows[i];
            const Expected& e = c.rows[i];
            EXPECT_EQ(r.pupil, e.pupil) << c.what << ", row " << i;
            EXPECT_EQ(r.bestThisTerm, e.bestThisTerm) << c.what << ", row " << i;
            EXPECT_EQ(r.bestLastTerm, e.bestLastTerm) << c.what << ", row " << i;
            EXPECT_EQ(r.latest, e.latest) << c.what << ", row " << i;
            EXPECT_EQ(r.below, e.below) << c.what << ", row " << i;
        }
    }
}

TEST(ClassBoardTest, ClassThisTermAgainstLastTerm) {
    BoardInputs in = ClassOfFour();
    in.tests = {{0, D(2026, 10, 1), 1, 320}, {1, D(2026, 10, 1), 2, 250}, {2, D(2026, 10, 1), 3, 300},
                {0, D(2026, 5, 1), 4, 200}, {1, D(2026, 5, 1), 5, 301}};
    const ClassBoard board = MakeClassBoard(in);
    // Three pupils tested, two of them at 300 or more, and a mean of (320 + 250 + 300) / 3 = 290.
    // The fourth pupil has no test and does not pull the mean down.
    EXPECT_EQ(board.thisTerm, (TermSummary{3, 2, 290}));
    // The mean of 200 and 301 is 250.5, which rounds up to 251.
    EXPECT_EQ(board.lastTerm, (TermSummary{2, 1, 251}));
}

struct IdleCase {
    const char* what;
    std::vector<std::optional<std::int64_t>> lastLesson;
    DaySpan span;
    std::vector<size_t> idle;
};

// The first day of the span counts as practised: with a span from 14 December, a last lesson on
// the 14th is in time and one on the 13th is idle.
const IdleCase kIdle[] = {
    {"a week: the one whose last lesson is older, and the one with none",
     {D(2026, 12, 18), D(2026, 12, 13), std::nullopt, D(2026, 12, 14)}, {D(2026, 12, 14), D(2026, 12, 20)}, {1, 2}},
    {"a span the teacher set", {D(2026, 12, 18), D(2026, 12, 1), D(2026, 11, 30), D(2026, 12, 14)},
     {D(2026, 12, 1), D(2026, 12, 20)}, {2}},
    {"everyone practised", {D(2026, 12, 20), D(2026, 12, 20), D(2026, 12, 20), D(2026, 12, 20)},
     {D(2026, 12, 14), D(2026, 12, 20)}, {}},
    {"no lessons known at all", {}, {D(2026, 12, 14), D(2026, 12, 20)}, {0, 1, 2, 3}},
};

TEST(ClassBoardTest, PupilsWithNoLessonInTheSpanHaveNotPractised) {
    for (const IdleCase& c : kIdle) {
        BoardInputs in = ClassOfFour();
        // May be shorter than the class: the last case leaves it empty, and all four pupils come
        // back as idle.
        in.lastLesson = c.lastLesson;
        in.idleSpan = c.span;
        EXPECT_EQ(MakeClassBoard(in).idle, c.idle) << c.what;
    }
}

struct CertificateCase {
    const char* what;
    std::vector<PupilTest> tests;
    std::int64_t since;
    // The pupil, the index of the level in the ladder, the day it was reached and the speed of
    // that test. Empty when no certificate is due.
    std::vector<NewLevel> levels;
};

// The default ladder: 10級 5 (index 0), 9級 10, 8級 15, 7級 20, 6級 25, 5級 30 (index 5).
const CertificateCase kCertificates[] = {
    {"a first level since the date", {{0, D(2026, 10, 1), 1, 205}}, D(2026, 9, 1), {{0, 3, D(2026, 10, 1), 205}}},
    {"the highest within, dated by the first test that reached it",
     {{0, D(2026, 10, 1), 1, 205}, {0, D(2026, 10, 8), 2, 310}, {0, D(2026, 10, 15), 3, 320}}, D(2026, 9, 1),
     {{0, 5, D(2026, 10, 8), 310}}},
    {"no new level: reached before the date already",
     {{0, D(2026, 6, 1), 1, 260}, {0, D(2026, 10, 1), 2, 255}}, D(2026, 9, 1), {}},
    {"higher than before", {{0, D(2026, 6, 1), 1, 260}, {0, D(2026, 10, 1), 2, 300}}, D(2026, 9, 1),
     {{0, 5, D(2026, 10, 1), 300}}},
    {"below the first level is none", {{0, D(2026, 10, 1), 1, 49}}, D(2026, 9, 1), {}},
    {"a test on the date counts", {{1, D(2026, 9, 1), 1, 100}, {2, D(2026, 8, 31), 1, 100}}, D(2026, 9, 1),
     {{1, 1, D(2026, 9, 1), 100}}},
};

// Tests before the date still count as what a pupil had already reached: 260 in June is 6級, so 255
// in October earns nothing while 300 earns 5級. Of several new levels only the highest is given,
// with its first test: 205, 310, 320 gives 5級 dated by the 310.
TEST(ClassBoardTest, CertificateForEachPupilsNewHighestLevelSinceTheDate) {
    for (const CertificateCase& c : kCertificates)
        EXPECT_EQ(NewLevels(c.tests, Ladder::Default(), {c.since, D(2026, 12, 31)}), c.levels) << c.what;
}

}  // namespace
}  // namespace kotopen::goals
