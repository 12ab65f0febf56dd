// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ime/romaji_rules.h"

namespace kotopen {
namespace {

// Runs the checker of romaji rules over the real tables, where it should find nothing, and over
// small faulty ones, where it should name the bad rule. A rule holds the typed input, the kana it
// gives and the letters that stay pending; finishing rules apply to what is pending at the end.
TEST(RomajiRules, StandardTableIsSound) {
    const auto problems = FindRomajiRuleProblems(RomajiRules(), RomajiFinishingRules());
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// Problems name a rule by its input in double quotes.
bool Mentions(const std::vector<std::string>& problems, std::string_view input) {
    // The quotes make the match exact: searching for "t" does not hit a problem about "tt", and an
    // empty input is found as two quotes side by side.
    std::string quoted = "\"";
    quoted.append(input).append("\"");
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(quoted) != std::string::npos; });
}

// Each faulty rule is added to a sound core and must be named in the problems.
TEST(RomajiRules, CheckNamesEveryUnsoundRule) {
    // Sound by itself: "kk" leaves k, the tail of its input and the beginning of "ka".
    const RomajiRule core[] = {{"ka", "か", ""}, {"na", "な", ""}, {"kk", "っ", "k"}};
    struct Case {
        RomajiRule rule;
        const char* fault;
    };
    // Rules are chosen to fail for the stated reason: "tx" leaves k, which does begin a rule but
    // is not its tail, while "tz" leaves its true tail z, which begins none.
    const Case cases[] = {
        {{"ka", "カ", ""}, "duplicate input"},
        {{"tt", "っ", "tt"}, "pending letters as long as the input: loops for ever"},
        {{"t", "っ", "tt"}, "pending letters longer than the input"},
        {{"tx", "っ", "k"}, "pending letters that are not the input's tail"},
        {{"tz", "っ", "z"}, "pending letters that begin no rule"},
        {{"vu", "ゔ", ""}, "output with no code-page-932 form"},
        {{"wu", "", ""}, "empty output"},
        {{"Ka", "か", ""}, "capital letter, never typed as such"},
        {{"k a", "か", ""}, "space in the input"},
        {{"", "か", ""}, "empty input"},
    };
    EXPECT_TRUE(FindRomajiRuleProblems(core, {}).empty());
    for (const Case& c : cases) {
        std::vector<RomajiRule> rules(std::begin(core), std::end(core));
        rules.push_back(c.rule);
        EXPECT_TRUE(Mentions(FindRomajiRuleProblems(rules, {}), c.rule.input))
            << c.fault;
    }
}

TEST(RomajiRules, CheckNamesUnsoundFinishingRules) {
    const RomajiRule rules[] = {{"na", "な", ""}, {"ka", "か", ""}};
    const RomajiRule good[] = {{"n", "ん", ""}};
    EXPECT_TRUE(FindRomajiRuleProblems(rules, good).empty());
    // A finishing rule needs an input that can be pending: n begins "na", but z begins nothing
    // here, and "ka" is turned into kana as soon as it is complete.
    const RomajiRule neverPending[] = {{"z", "ん", ""}, {"ka", "か", ""}};
    const RomajiRule leavesLetters[] = {{"n", "ん", "n"}};
    const RomajiRule twice[] = {{"n", "ん", ""}, {"n", "ン", ""}};
    EXPECT_TRUE(Mentions(FindRomajiRuleProblems(rules, neverPending), "z"));
    EXPECT_TRUE(Mentions(FindRomajiRuleProblems(rules, neverPending), "ka"));
    EXPECT_TRUE(Mentions(FindRomajiRuleProblems(rules, leavesLetters), "n"));
    EXPECT_TRUE(Mentions(FindRomajiRuleProblems(rules, twice), "n"));
}

}  // namespace
}  // namespace kotopen
