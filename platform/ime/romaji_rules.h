// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The romaji-to-kana rules of the built-in input method, as readable UTF-8 data.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kotopen {

// Typed letters (lower case) that make kana. The pending letters are the tail of the
// input that stays to begin the next kana: "kk" makes "っ" and leaves "k".
struct RomajiRule {
    std::string_view input;
    std::string_view output;
    std::string_view pending;
};

// Every rule applied while typing.
std::span<const RomajiRule> RomajiRules();

// Rules for letters still pending when the composition is finished ("n" is ん).
std::span<const RomajiRule> RomajiFinishingRules();

// What is wrong with a rule set, one readable line per fault; empty when it is sound.
// Sound means: inputs are printable lower-case ASCII and unique; outputs convert to code
// page 932; pending letters are a shorter tail of their input (so every rule consumes a
// letter and nothing loops) and begin some rule; finishing inputs can be pending at all.
std::vector<std::string> FindRomajiRuleProblems(std::span<const RomajiRule> rules,
                                                std::span<const RomajiRule> finishingRules);

}  // namespace kotopen
