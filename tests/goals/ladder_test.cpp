// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "goals/ladder.h"
#include "school/settings.h"
#include "school/settings_file.h"

namespace kotopen::goals {
namespace {

// Checks how the level ladder is read from settings, and how a speed is placed on it. The first
// test gets its Settings from text through the helper here and looks at the ends of the ladder
// LadderOf returns; the second uses the built-in ladder and asks for the level reached and the
// characters left to the next.
school::Settings SettingsOf(const char* text) {
    std::string why;
    // Static because the returned Settings keeps a pointer to it. Each call replaces the file, so
    // use one result before asking for the next.
    static std::optional<school::SettingsFile> file;
    file = school::SettingsFile::Parse(text, &why);
    EXPECT_TRUE(file.has_value()) << why;
    return school::Settings(nullptr, &*file);
}

struct LadderCase {
    const char* what;
    const char* file;         // the school's kotopen.conf
    bool fallsBack;           // the default is used, with a reason
    const char* reasonHas;    // part of the reason
    int levels;
    const char* first;
    const char* last;
};

// One bad entry drops the whole ladder: 2級:10, 1級:20, 2級:30 gives the 13 built-in levels, not the
// two good ones.
const LadderCase kLadders[] = {
    {"no setting: the built-in ladder", "", false, "", 13, "10級", "三段"},
    {"a custom ladder", "levels = C:10, B:20, A:30\n", false, "", 3, "C", "A"},
    {"full-width digits, colon and commas", "levels = ３級：１０、２級：２０\n", false, "", 2, "３級", "２級"},
    {"a name twice", "levels = 2級:10, 1級:20, 2級:30\n", true, "2級", 13, "10級", "三段"},
    {"numbers not rising", "levels = 2級:20, 1級:20\n", true, "1級:20", 13, "10級", "三段"},
    {"a number that is not one", "levels = 2級:たくさん\n", true, "たくさん", 13, "10級", "三段"},
    {"no colon", "levels = 2級 10\n", true, ":", 13, "10級", "三段"},
    {"no name", "levels = :10\n", true, "名前", 13, "10級", "三段"},
    {"an empty ladder", "levels =\n", true, "ひとつも", 13, "10級", "三段"},
};

TEST(LadderTest, LadderReadsFromSettingsOrFallsBackWithReason) {
    for (const LadderCase& c : kLadders) {
        std::string why;
        const Ladder ladder = LadderOf(SettingsOf(c.file), &why);
        EXPECT_EQ(!why.empty(), c.fallsBack) << c.what << ": " << why;
        // An empty text is found in any string, so rows without a reason pass here and are held by
        // the check above.
        EXPECT_NE(why.find(c.reasonHas), std::string::npos) << c.what << ": " << why;
        ASSERT_EQ(ladder.Levels().size(), static_cast<size_t>(c.levels)) << c.what;
        EXPECT_EQ(ladder.Levels().front().name, c.first) << c.what;
        EXPECT_EQ(ladder.Levels().back().name, c.last) << c.what;
    }
}

struct ReachCase {
    int tenths;
    const char* reached;  // "" for below the first level
    int toNext;           // -1 at the top
};

// What is left is rounded up to whole characters: 32.5 needs 2.5 more to reach 35 and shows 3.
const ReachCase kReaches[] = {
    {0, "", 5},      {49, "", 1},       {50, "10級", 5},  {320, "5級", 3},  {325, "5級", 3},
    {349, "5級", 1}, {350, "4級", 5},   {400, "3級", 10}, {999, "二段", 1}, {1000, "三段", -1},
    {5000, "三段", -1},
};

TEST(LadderTest, SpeedReachesHighestLevelAndCountsToNext) {
    const Ladder ladder = Ladder::Default();
    for (const ReachCase& c : kReaches) {
        const int reached = ladder.Reached(c.tenths);
        // A negative index means below the first level and must not be used to look up a name.
        EXPECT_EQ(reached < 0 ? std::string() : ladder.Levels()[static_cast<size_t>(reached)].name, c.reached)
            << c.tenths;
        const std::optional<int> toNext = ladder.ToNext(reached, c.tenths);
        EXPECT_EQ(toNext.value_or(-1), c.toNext) << c.tenths;
    }
}

}  // namespace
}  // namespace kotopen::goals
