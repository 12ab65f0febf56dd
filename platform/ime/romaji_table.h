// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The romaji rules loaded for typing: outputs in code page 932, inputs sorted for lookup.

#include <span>
#include <string_view>
#include <vector>

#include "platform/core/c_string.h"
#include "platform/ime/romaji_rules.h"

namespace kotopen {

class RomajiTable {
public:
    struct Rule {
        std::string_view input;
        CString output;
        std::string_view pending;
    };

    // What a run of typed letters is to the table.
    struct Match {
        const Rule* exact = nullptr;  // the rule whose input is exactly the letters
        bool longer = false;          // some longer input begins with the letters
    };

    // The standard rules. Their soundness is checked by their test (FindRomajiRuleProblems),
    // not at every start.
    static const RomajiTable& Standard();

    // The rules must be sound (FindRomajiRuleProblems); they must outlive the table.
    RomajiTable(std::span<const RomajiRule> rules, std::span<const RomajiRule> finishingRules);

    Match Look(std::string_view letters) const;
    // The rule for letters left pending when a composition is finished, or nullptr.
    const Rule* Finishing(std::string_view letters) const;
    // Every rule applied while typing, by input.
    std::span<const Rule> Rules() const { return m_rules; }

private:
    std::vector<Rule> m_rules;  // by input
    std::vector<Rule> m_finishing;
};

}  // namespace kotopen
