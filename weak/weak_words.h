// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions of a weak-key lesson: the bank's practice words and the teacher's word
// lists, drawn so that words holding the weak keys come often, none twice in a lesson
// until every word has come once.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/c_string.h"

namespace kotopen::weak {

struct WeakWord {
    CString question;  // as shown, code page 932
    CString reading;   // hiragana, what practice 1 hints and judges
};

class WeakWordDraw {
public:
    // `weakKeys`: the keys' characters, a capital for a letter. The same words, keys and
    // seed give the same questions.
    WeakWordDraw(std::vector<WeakWord> words, std::string weakKeys, std::uint32_t seed);

    bool Empty() const { return m_words.empty(); }
    // The next question (the index of a word); never one already drawn in this round.
    // When every word has come, a new round begins, not with the word just shown.
    int Next();
    const WeakWord& Word(int index) const { return m_words[static_cast<size_t>(index)]; }
    // How many of the word's hint letters are weak keys.
    int WeakLetters(int index) const { return m_weakLetters[static_cast<size_t>(index)]; }
    size_t Size() const { return m_words.size(); }

    // A word holding weak keys weighs this much more for each of its weak letters.
    static constexpr int kWeightPerWeakLetter = 6;
    static constexpr int kMostCountedLetters = 3;  // a long word does not crowd out the rest

private:
    std::vector<WeakWord> m_words;
    std::vector<int> m_weakLetters;
    std::vector<std::int64_t> m_weights;
    std::vector<bool> m_drawn;
    size_t m_left = 0;
    int m_last = -1;
    int m_heldBack = -1;  // the last word of a round, kept from opening the next
    std::mt19937 m_random;
};

// The keys practice 1 asks for when the reading is typed: its hint letters as keys.
std::string KeysOf(const CString& reading);

}  // namespace kotopen::weak
