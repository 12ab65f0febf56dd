// SPDX-License-Identifier: GPL-3.0-or-later
#include "weak/weak_words.h"

#include <algorithm>

#include "catalogue/lesson_modes.h"
#include "engine/hint.h"
#include "history/lesson_tally.h"

namespace kotopen::weak {

// Repeated letters stay in the result, so a weak key needed twice in a word counts twice for its
// weight.
std::string KeysOf(const CString& reading) {
    const CString letters = HintLetters(MakeHint(reading, kPractice1));
    std::string keys;
    for (int i = 0; i < letters.GetLength(); ++i)
        keys += LessonTally::KeyOf(static_cast<unsigned char>(letters[i]));
    return keys;
}

WeakWordDraw::WeakWordDraw(std::vector<WeakWord> words, std::string weakKeys, std::uint32_t seed)
    : m_words(std::move(words)), m_random(seed) {
    for (const WeakWord& w : m_words) {
        int weak = 0;
        for (const char key : KeysOf(w.reading))
            if (weakKeys.find(key) != std::string::npos) ++weak;
        // The full count is kept for WeakLetters; only the weight is capped. No weak letters weigh
        // 1, two weigh 13, and three or more weigh 19.
        m_weakLetters.push_back(weak);
        m_weights.push_back(1 + kWeightPerWeakLetter * std::min(weak, kMostCountedLetters));
    }
    m_drawn.assign(m_words.size(), false);
    m_left = m_words.size();
}

int WeakWordDraw::Next() {
    if (m_words.empty()) return -1;
    if (m_left == 0) {
        m_drawn.assign(m_words.size(), false);
        m_left = m_words.size();
        // The word just shown does not open the next round (unless it is the only one).
        if (m_last >= 0 && m_words.size() > 1) {
            // Marked as drawn for this one pick, with m_left lowered to match. A lone word is not
            // held back, or nothing would be left to choose and the total would be 0.
            m_drawn[static_cast<size_t>(m_last)] = true;
            --m_left;
            m_heldBack = m_last;
        }
    }
    std::int64_t total = 0;
    for (size_t i = 0; i < m_words.size(); ++i)
        if (!m_drawn[i]) total += m_weights[i];
    // 64 bits from the generator, so that every weight gets its share.
    const std::uint64_t raw = (static_cast<std::uint64_t>(m_random()) << 32) | m_random();
    std::int64_t pick = static_cast<std::int64_t>(raw % static_cast<std::uint64_t>(total));
    size_t chosen = 0;
    // Walks the undrawn words, taking off weights until the pick falls inside one: with weights 1,
    // 13 and 7, a pick of 15 becomes 14, then 1, and lands on the third.
    for (size_t i = 0; i < m_words.size(); ++i) {
        if (m_drawn[i]) continue;
        chosen = i;
        if (pick < m_weights[i]) break;
        pick -= m_weights[i];
    }
    // This must wait until the choice is made; released earlier, the word could open the round
    // after all.
    if (m_heldBack >= 0) {  // back in the round after the first word of it
        m_drawn[static_cast<size_t>(m_heldBack)] = false;
        ++m_left;
        m_heldBack = -1;
    }
    m_drawn[chosen] = true;
    --m_left;
    m_last = static_cast<int>(chosen);
    return m_last;
}

}  // namespace kotopen::weak
