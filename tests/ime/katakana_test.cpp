// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/core/encoding.h"
#include "platform/ime/katakana.h"

namespace kotopen {
namespace {

// Round-trips UTF-8 cases through code page 932 and checks that hiragana and its iteration marks
// turn into katakana, while kanji, Latin letters, digits, punctuation, the long-vowel mark and the
// separate voiced mark stay.
TEST(HiraganaToKatakana, ChangesOnlyHiragana) {
    const struct {
        const char* text;
        const char* katakana;
    } cases[] = {
        {"がっこう", "ガッコウ"},
        {"ぁあぃいみむゎわゐゑをん", "ァアィイミムヮワヰヱヲン"},
        {"ゝゞ", "ヽヾ"},
        {"う゛ぁ", "ウ゛ァ"},
        {"らーめん、１２０えん", "ラーメン、１２０エン"},
        {"漢字とカナとabc", "漢字トカナトabc"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ToUtf8(HiraganaToKatakana(Sjis(c.text))), c.katakana) << c.text;
}

}  // namespace
}  // namespace kotopen
