// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "catalogue/lesson_catalogue.h"
#include "goals/level_line.h"
#include "school/settings.h"

namespace kotopen::goals {
namespace {

// Checks the line a pupil reads about speed and level, the praise for a new level, and that the
// default level test names a lesson in the catalogue.
struct LineCase {
    int tenths;
    const char* line;
};

// Parts that do not apply are left out: 3.0 has no level yet, so the line goes straight to 10級,
// and 100.0 is at the top and names no next level.
const LineCase kLines[] = {
    {320, "いまのはやさ 32.0 文字/分　5級　つぎの 4級まで あと 3 文字"},
    {325, "いまのはやさ 32.5 文字/分　5級　つぎの 4級まで あと 3 文字"},
    {30, "いまのはやさ 3.0 文字/分　つぎの 10級まで あと 2 文字"},
    {0, "いまのはやさ 0.0 文字/分　つぎの 10級まで あと 5 文字"},
    {1000, "いまのはやさ 100.0 文字/分　三段"},
};

TEST(LevelLineTest, LineShowsSpeedLevelAndWhatTheNextNeeds) {
    const Ladder ladder = Ladder::Default();
    for (const LineCase& c : kLines) EXPECT_EQ(LevelLine(ladder, c.tenths), c.line) << c.tenths;
    EXPECT_EQ(NewLevelPraise(ladder, ladder.IndexOf("4級")), "4級に なりました！");
}

}  // namespace
}  // namespace kotopen::goals

namespace kotopen::goals {
namespace {

// The settings' default level test is the catalogue's easy real test on the hiragana words.
TEST(LevelLineTest, DefaultLevelTestIsTheCataloguesHiraganaRealTest) {
    const school::Settings defaults;
    const Lesson* lesson = LessonNamed(defaults.Text("level-test"));
    // Stops before the null pointer would be used below.
    ASSERT_NE(lesson, nullptr) << defaults.Text("level-test");
    EXPECT_EQ(lesson->name, "easy-real-hiragana");
    EXPECT_EQ(lesson->mode, kRealTest);
    EXPECT_EQ(lesson->difficulty, kEasy);
}

}  // namespace
}  // namespace kotopen::goals
