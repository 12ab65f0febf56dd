// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/romaji_composer.h"

namespace kotopen {

// Keeps a pointer, so the table must outlive the composer.
RomajiComposer::RomajiComposer(const RomajiTable& table) : m_table(&table) {}

// Takes printable ASCII and refuses anything else without a change. Capitals compose as small
// letters.
bool RomajiComposer::Feed(char c) {
    if (c < 0x20 || c > 0x7E) return false;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    m_pending += c;
    Compose();
    return true;
}

// Longest match first: letters wait while a longer rule may still come; once none can,
// the longest rule at their start applies, or the first letter stands as typed.
void RomajiComposer::Compose() {
    while (!m_pending.empty()) {
        // If the table has "n" and "na" but nothing beginning with "nk", "n" waits; after "k",
        // used falls to 1, the rule for "n" applies and "k" stays pending.
        const RomajiTable::Match match = m_table->Look(m_pending);
        if (match.longer) return;
        const RomajiTable::Rule* rule = match.exact;
        size_t used = m_pending.size();
        while (rule == nullptr && --used > 0) rule = m_table->Look(std::string_view(m_pending).substr(0, used)).exact;
        if (rule == nullptr) {
            m_kana += m_pending[0];
            m_pending.erase(0, 1);
            continue;
        }
        m_kana += rule->output;
        // Letters the rule leaves behind go before the unused ones, and the loop looks at them
        // together.
        m_pending = std::string(rule->pending) + m_pending.substr(used);
    }
}

bool RomajiComposer::Backspace() {
    if (!m_pending.empty()) {
        m_pending.pop_back();
        return true;
    }
    if (m_kana.IsEmpty()) return false;
    int last = 0;
    // Walks from the start, because a trail byte can look like a lead byte when read from the end.
    for (int i = 0; i < m_kana.GetLength(); i += IsLeadByte(static_cast<unsigned char>(m_kana[i])) ? 2 : 1) last = i;
    m_kana = m_kana.Left(last);
    return true;
}

CString RomajiComposer::Text() const { return m_kana + CString::FromBytes(m_pending); }

// The kana stay in the composer until Clear.
CString RomajiComposer::Finish() {
    if (const RomajiTable::Rule* rule = m_table->Finishing(m_pending))
        m_kana += rule->output;
    else
        m_kana += CString::FromBytes(m_pending);
    m_pending.clear();
    return m_kana;
}

void RomajiComposer::Clear() {
    m_kana.Empty();
    m_pending.clear();
}

}  // namespace kotopen
