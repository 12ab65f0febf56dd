// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hint.h"
#include "engine/kana_conversion.h"
#include "catalogue/question_bank.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// The questions the practice modes can ask: the kana rows (slots 0-79) and the words
// (slots 120-159).
std::vector<int> PracticeSlots() {
    std::vector<int> slots;
    for (int slot = 0; slot < 80; ++slot) slots.push_back(slot);
    for (int slot = 120; slot < 160; ++slot) slots.push_back(slot);
    return slots;
}

CString Lower(const CString& s) {
    std::string bytes = s.Bytes();
    for (char& c : bytes) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    return CString::FromBytes(bytes);
}

TEST(HintRoundTrip, TypedHintLettersConvertBackToTheQuestion) {
    for (const int slot : PracticeSlots()) {
        const CString question = Sjis(QuestionBankText()[static_cast<size_t>(slot)]);
        const CString typed = Lower(HintLetters(MakeHint(question, 1)));
        EXPECT_EQ(ConvertToKana(typed), question) << "slot " << slot << ": " << typed.Bytes();
    }
}

// Practice 1 can only accept a key that a keyboard types: printable ASCII.
TEST(HintRoundTrip, EveryPracticeHintLetterIsAKey) {
    for (const int slot : PracticeSlots()) {
        const CString question = Sjis(QuestionBankText()[static_cast<size_t>(slot)]);
        const CString letters = HintLetters(MakeHint(question, 1));
        EXPECT_FALSE(letters.IsEmpty()) << "slot " << slot;
        for (const char c : letters.View()) {
            EXPECT_TRUE(c > ' ' && c < 0x7F) << "slot " << slot << ": " << ToUtf8(letters);
        }
    }
}

}  // namespace
}  // namespace kotopen
