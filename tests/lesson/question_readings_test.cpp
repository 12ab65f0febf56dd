// SPDX-License-Identifier: GPL-3.0-or-later
// The readings of the word sets' questions in kanji and katakana.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/question_bank.h"
#include "lesson/question_readings.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// U+3041 to U+3096 and ー in UTF-8, and nothing else.
bool IsHiraganaReading(const std::string& utf8) {
    if (utf8.empty() || utf8.size() % 3 != 0) return false;
    for (size_t i = 0; i < utf8.size(); i += 3) {
        const unsigned code = (static_cast<unsigned char>(utf8[i]) & 0x0Fu) << 12 |
                              (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
                              (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        if (!((code >= 0x3041 && code <= 0x3096) || code == 0x30FC)) return false;
    }
    return true;
}

// The word sets' blocks (8 and 16) hold the kanji and katakana questions: each has one
// reading, in bank order, and nothing else is in the table.
TEST(QuestionReadings, EveryKanjiAndKatakanaQuestionOfTheWordSetsHasItsReadingInHiragana) {
    std::vector<std::string> questions;
    for (const int block : {8, 16})
        for (int slot = block * 10; slot < block * 10 + 40; ++slot)
            questions.emplace_back(QuestionBankText()[static_cast<size_t>(slot)]);
    std::vector<std::string> listed;
    for (const WordReading& w : QuestionWords()) {
        listed.push_back(ToUtf8(w.word));
        EXPECT_TRUE(IsHiraganaReading(ToUtf8(w.reading))) << ToUtf8(w.word) << " " << ToUtf8(w.reading);
    }
    EXPECT_EQ(listed, questions);
}

}  // namespace
}  // namespace kotopen
