// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/spelling_matcher.h"

#include <algorithm>
#include <climits>

namespace kotopen {
namespace {

// Cost of a position from which no spelling finishes. Test for it before adding a step's cost,
// since INT_MAX plus anything positive overflows.
constexpr int kNever = INT_MAX;
// A rule other than the hint's costs this much more than the hint's own, plus how far
// its letters are from the hint's, so the rest of a spelling keeps to the hint where it can.
constexpr int kOtherRule = 1000;

// Levenshtein distance in a single row: diagonal saves the value of the previous row that row[j]
// is about to overwrite. "shi" against "si" gives 1, one letter inserted.
int EditDistance(std::string_view a, std::string_view b) {
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Each early return leaves m_usable false, and Take then refuses every letter. The matcher keeps
// pointers to the table and its rules, so the table must outlive it.
SpellingMatcher::SpellingMatcher(const CString& question, const CString& hintLine, const RomajiTable& table)
    : m_table(&table), m_question(question.View()) {
    // Where each rule's kana stand in the question.
    m_rulesAt.resize(m_question.size());
    m_shownAt.resize(m_question.size());
    // Steps by whole characters, so a trail byte's position gets no rules and a match cannot start
    // in the middle of a kana.
    for (size_t pos = 0; pos < m_question.size(); pos += IsLeadByte(static_cast<unsigned char>(m_question[pos])) ? 2 : 1) {
        const std::string_view rest = std::string_view(m_question).substr(pos);
        for (const RomajiTable::Rule& rule : m_table->Rules())
            if (!rule.output.IsEmpty() && rest.starts_with(rule.output.View())) m_rulesAt[pos].push_back(&rule);
    }

    // The hint's syllables, and the rules its letters go through.
    std::string_view line = hintLine.View();
    line = line.substr(0, line.find("\r\n"));
    const size_t lead = line.find_first_not_of(' ');
    if (lead == std::string_view::npos) return;
    m_lead = std::string(line.substr(0, lead));
    std::vector<size_t> groupLetterFrom;
    size_t letterCount = 0;
    for (size_t i = lead; i < line.size();) {
        const size_t end = std::min(line.find(' ', i), line.size());
        const size_t next = std::min(line.find_first_not_of(' ', end), line.size());
        m_groups.push_back({0, std::string(line.substr(i, end - i)), std::string(line.substr(end, next - end))});
        groupLetterFrom.push_back(letterCount);
        letterCount += end - i;
        i = next;
    }
    size_t pos = 0;
    std::string pending;
    std::vector<Step> shown;
    // Plays the hint's own letters through the rules, without the spaces. They must make the whole
    // question and leave nothing pending, or the hint cannot be followed.
    for (const Group& group : m_groups)
        for (const char c : group.letters)
            if (!Advance(pos, pending, shown, c)) return;
    if (pos != m_question.size() || !pending.empty()) return;

    // Each syllable begins at the kana of the first rule whose letters begin in it.
    size_t letterFrom = 0;
    size_t g = 0;
    std::vector<bool> begun(m_groups.size(), false);
    for (const Step& step : shown) {
        m_shownAt[step.pos] = step.input;
        while (g + 1 < m_groups.size() && groupLetterFrom[g + 1] <= letterFrom) ++g;
        // Only the first rule that begins in a syllable sets its kana position; later ones in the
        // same syllable must not move it.
        if (!begun[g]) m_groups[g].kanaFrom = step.pos;
        begun[g] = true;
        // Tail letters are counted again as the start of the next rule: an input of two letters
        // with a tail of one moves on by one letter.
        letterFrom += step.input.size() - step.tail;
    }
    // A syllable in which no rule begins would keep kanaFrom 0 and break the rising order
    // BuildLine relies on.
    if (std::find(begun.begin(), begun.end(), false) != begun.end()) return;

    // Cost 0 means the cheapest path uses the hint's own rule at each step. The line rebuilt from
    // that path must then equal the hint byte for byte, spaces included.
    if (Best(0, "").cost != 0) return;
    BuildLine();
    m_usable = m_line.View() == line;
}

// Changes pos, pending and steps as it goes, even when it ends in false, so a caller that must
// keep its state passes copies.
bool SpellingMatcher::Advance(size_t& pos, std::string& pending, std::vector<Step>& steps, char c) const {
    pending += Lower(c);
    // Longest match first, as RomajiComposer::Compose.
    while (!pending.empty()) {
        const RomajiTable::Match match = m_table->Look(pending);
        // While a longer rule is possible the letters wait, even if they already match a rule
        // exactly.
        if (match.longer) return true;
        const RomajiTable::Rule* rule = match.exact;
        // Otherwise the longest prefix that is a rule is taken, and the letters after it go round
        // the loop again behind the rule's tail.
        size_t used = pending.size();
        while (rule == nullptr && --used > 0) rule = m_table->Look(std::string_view(pending).substr(0, used)).exact;
        std::string made;
        std::string_view tail;
        if (rule != nullptr) {
            made = rule->output.View();
            tail = rule->pending;
        } else {  // a letter no rule takes stands as itself
            used = 1;
            made = pending.substr(0, 1);
        }
        // At the end of the question any non-empty output differs from the nothing that is left,
        // so surplus letters are refused.
        if (m_question.compare(pos, made.size(), made) != 0) return false;
        steps.push_back({pos, pending.substr(0, used), tail.size()});
        pos += made.size();
        pending = std::string(tail) + pending.substr(used);
    }
    return true;
}

// Recursive search with results kept in m_best. It ends because rules with empty output were left
// out of m_rulesAt, so each call moves pos forward.
SpellingMatcher::Choice SpellingMatcher::Best(size_t pos, std::string_view pending) {
    if (pos >= m_question.size()) return {pending.empty() ? 0 : kNever, nullptr};
    // Pending letters begin some rule, so they are short: the key holds them whole.
    const bool keep = pending.size() <= 5;
    // The position sits above bit 40 and up to five pending letters fill the 40 bits below; longer
    // pending text is searched without being stored, as its key would collide.
    std::uint64_t key = static_cast<std::uint64_t>(pos) << 40;
    for (size_t i = 0; keep && i < pending.size(); ++i)
        key |= static_cast<std::uint64_t>(static_cast<unsigned char>(pending[i])) << (8 * i);
    if (keep)
        if (const auto it = m_best.find(key); it != m_best.end()) return it->second;

    Choice best{kNever, nullptr};
    for (const RomajiTable::Rule* rule : m_rulesAt[pos]) {
        if (!rule->input.starts_with(pending)) continue;
        // The letters a rule leaves pending must begin the input of the next rule, so they are
        // passed on as a constraint.
        const Choice next = Best(pos + static_cast<size_t>(rule->output.GetLength()), rule->pending);
        if (next.cost == kNever) continue;
        const int cost = next.cost + StepCost(pos, *rule);
        // Between equals the first by input: l before x, as the hint spells small kana.
        if (cost < best.cost || (cost == best.cost && rule->input < best.rule->input)) best = {cost, rule};
    }
    if (keep) m_best.emplace(key, best);
    return best;
}

// If the hint has "si" and the rule is "shi", the cost is 1000 + 1 = 1001. Where no hint rule
// begins, as inside a kana pair made by one rule, shown is empty and the distance is the input's
// full length.
int SpellingMatcher::StepCost(size_t pos, const RomajiTable::Rule& rule) const {
    const std::string& shown = m_shownAt[pos];
    if (rule.input == shown) return 0;
    return kOtherRule + EditDistance(rule.input, shown);
}

bool SpellingMatcher::Take(char c) {
    if (!m_usable || c < 0x20 || c > 0x7E) return false;
    size_t pos = m_pos;
    std::string pending = m_pending;
    std::vector<Step> steps;
    // Advance checks only the kana already made; Best checks that the pending letters can still
    // lead to the end. Members are assigned after both succeed, so a refused letter changes
    // nothing.
    if (!Advance(pos, pending, steps, c) || Best(pos, pending).cost == kNever) return false;
    m_pos = pos;
    m_pending = std::move(pending);
    m_steps.insert(m_steps.end(), steps.begin(), steps.end());
    BuildLine();
    return true;
}

bool SpellingMatcher::Complete() const { return m_pos >= m_question.size() && m_pending.empty(); }

// Advance has compared each output with the question, so the question's first m_pos bytes are the
// kana made.
CString SpellingMatcher::Kana() const { return CString::FromBytes(m_question.substr(0, m_pos) + m_pending); }

void SpellingMatcher::BuildLine() {
    // The rules taken, then the cheapest rest from where the letters stand.
    std::vector<Step> steps = m_steps;
    size_t pos = m_pos;
    std::string pending = m_pending;
    while (pos < m_question.size()) {
        const Choice choice = Best(pos, pending);
        if (choice.rule == nullptr) break;
        // The first rule chosen begins with the pending letters and is added with its whole input,
        // so letters already typed and those still to come show as one spelling.
        steps.push_back({pos, std::string(choice.rule->input), choice.rule->pending.size()});
        pos += static_cast<size_t>(choice.rule->output.GetLength());
        pending = choice.rule->pending;
    }

    std::string line = m_lead;
    auto step = steps.begin();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        const size_t until = g + 1 < m_groups.size() ? m_groups[g + 1].kanaFrom : m_question.size();
        // A rule is shown in the syllable where its kana begin, so one syllable can hold several
        // rules. The tail is left off because the next rule's input repeats it: "tt" with tail 1,
        // then "ta", shows TTA.
        for (; step != steps.end() && step->pos < until; ++step)
            for (size_t i = 0; i + step->tail < step->input.size(); ++i) line += Upper(step->input[i]);
        line += m_groups[g].separator;
    }
    m_line = CString::FromBytes(line);
}

}  // namespace kotopen
