// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Practice 1 with every spelling: follows the letters a pupil types towards the question's
// kana by the built-in input method's romaji rules (si or shi, tu or tsu, xtu or a doubled
// consonant, ...), and spells the rest of the question as close to the hint as the letters
// typed allow, so that the hint and the guide can follow the spelling in progress.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/c_string.h"
#include "platform/ime/romaji_table.h"

namespace kotopen {

class SpellingMatcher {
public:
    // `question`: kana in code page 932. `hintLine`: the hint's first line as it shows,
    // capitals with a space after each syllable.
    SpellingMatcher(const CString& question, const CString& hintLine,
                    const RomajiTable& table = RomajiTable::Standard());

    // False when the rules cannot follow this hint (its letters do not make the question
    // through them): the caller then checks the hint's own letters, as without the setting.
    bool Usable() const { return m_usable; }

    // One typed character (upper case counts as lower case): true, and taken, when some
    // spelling of the question goes on with it; false, and nothing changes, otherwise.
    bool Take(char c);

    // The kana are all made and no letter is pending.
    bool Complete() const;
    // The hint line: each syllable begun in the letters the pupil is typing (their rest
    // as close to the hint as they allow), each other syllable as the hint has it, with
    // the hint's spaces. Before the first letter it is the hint line itself.
    const CString& Line() const { return m_line; }
    // The kana made so far followed by the letters still pending, as the input method shows them.
    CString Kana() const;

private:
    // One rule applied at a kana position. It shows its input without the pending tail
    // it leaves to begin the next rule.
    struct Step {
        size_t pos;
        std::string input;
        size_t tail;
    };
    // The cheapest way to finish from a kana position with letters pending.
    struct Choice {
        int cost;
        const RomajiTable::Rule* rule;
    };
    struct Group {
        size_t kanaFrom;
        std::string letters;    // as the hint shows them
        std::string separator;  // the spaces after them
    };

    // Feeds one letter the way RomajiComposer does; false when the kana it makes are not
    // the question's.
    bool Advance(size_t& pos, std::string& pending, std::vector<Step>& steps, char c) const;
    Choice Best(size_t pos, std::string_view pending);
    int StepCost(size_t pos, const RomajiTable::Rule& rule) const;
    void BuildLine();

    const RomajiTable* m_table;
    std::string m_question;
    std::vector<std::vector<const RomajiTable::Rule*>> m_rulesAt;  // by kana position: rules making the kana there
    std::vector<std::string> m_shownAt;                            // by kana position: the hint's rule input there
    std::vector<Group> m_groups;
    std::string m_lead;  // spaces before the first syllable
    std::unordered_map<std::uint64_t, Choice> m_best;
    bool m_usable = false;

    // The letters taken so far.
    size_t m_pos = 0;
    std::string m_pending;
    std::vector<Step> m_steps;
    CString m_line;
};

}  // namespace kotopen
