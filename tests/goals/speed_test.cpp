// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "goals/speed.h"

namespace kotopen::goals {
namespace {

// Checks that a lesson's result and its count of right characters give a speed in tenths, and that
// the tenths print with one decimal. What the result means depends on the kind: seconds for a
// timed lesson, points for the other.
struct SpeedCase {
    const char* what;
    LessonKind kind;
    int result;      // points or seconds
    int rightChars;
    int tenths;      // -1: not known
    const char* shown;
};

// A points lasts one minute, so 32 characters are 320 tenths whatever the points. A timed one is
// characters times 600 over seconds: 50 in 45 seconds is 666.7, rounded to 667.
const SpeedCase kSpeeds[] = {
    {"a points lesson is one minute", LessonKind::Points, 32, 32, 320, "32.0 文字/分"},
    {"points are not characters: kanji questions score 4 for 3 characters", LessonKind::Points, 16, 12, 120,
     "12.0 文字/分"},
    {"a points lesson with no right answer", LessonKind::Points, 0, 0, 0, "0.0 文字/分"},
    {"a timed lesson of half a minute doubles", LessonKind::Timed, 30, 50, 1000, "100.0 文字/分"},
    {"a timed lesson of 45 seconds", LessonKind::Timed, 45, 50, 667, "66.7 文字/分"},
    {"a timed lesson rounds to the nearest tenth", LessonKind::Timed, 7, 1, 86, "8.6 文字/分"},
    {"a timed lesson longer than a minute", LessonKind::Timed, 120, 50, 250, "25.0 文字/分"},
    {"a timed lesson with no right answer", LessonKind::Timed, 60, 0, 0, "0.0 文字/分"},
    {"a timed lesson of no seconds has no speed", LessonKind::Timed, 0, 10, -1, ""},
    {"a lesson of an older history without right_chars", LessonKind::Points, 20, -1, -1, ""},
};

TEST(SpeedTest, SpeedIsRightCharactersPerMinuteWithOneDecimal) {
    for (const SpeedCase& c : kSpeeds) {
        const std::optional<int> tenths = SpeedTenths(c.kind, c.result, c.rightChars);
        // No speed means there is no text to compare either.
        if (c.tenths < 0) {
            EXPECT_FALSE(tenths.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(tenths.has_value()) << c.what;
        EXPECT_EQ(*tenths, c.tenths) << c.what;
        EXPECT_EQ(SpeedText(*tenths), c.shown) << c.what;
    }
}

}  // namespace
}  // namespace kotopen::goals
