// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/romaji_table.h"

#include <algorithm>

#include "platform/core/encoding.h"

namespace kotopen {
namespace {

std::vector<RomajiTable::Rule> Load(std::span<const RomajiRule> rules) {
    std::vector<RomajiTable::Rule> loaded;
    loaded.reserve(rules.size());
    for (const RomajiRule& r : rules) loaded.push_back({r.input, Sjis(r.output), r.pending});
    std::sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) { return a.input < b.input; });
    return loaded;
}

}  // namespace

// The standard rules are data of the program's own, checked by its tests
// (RomajiRules.StandardTableIsSound) rather than again at every start.
const RomajiTable& RomajiTable::Standard() {
    static const RomajiTable table(RomajiRules(), RomajiFinishingRules());
    return table;
}

RomajiTable::RomajiTable(std::span<const RomajiRule> rules, std::span<const RomajiRule> finishingRules)
    : m_rules(Load(rules)), m_finishing(Load(finishingRules)) {}

RomajiTable::Match RomajiTable::Look(std::string_view letters) const {
    Match match;
    auto it = std::lower_bound(m_rules.begin(), m_rules.end(), letters,
                               [](const Rule& r, std::string_view l) { return r.input < l; });
    if (it != m_rules.end() && it->input == letters) match.exact = &*it++;
    // Inputs that begin with the letters sort right after them.
    match.longer = it != m_rules.end() && it->input.starts_with(letters);
    return match;
}

const RomajiTable::Rule* RomajiTable::Finishing(std::string_view letters) const {
    for (const Rule& r : m_finishing)
        if (r.input == letters) return &r;
    return nullptr;
}

}  // namespace kotopen
