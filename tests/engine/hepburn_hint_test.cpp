// The Hepburn hint line, syllable by syllable from the hint's first line.
#include <gtest/gtest.h>

#include "engine/hepburn_hint.h"
#include "engine/hint.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

TEST(HepburnLine, SpellsEachSyllableTheHepburnWay) {
    const struct {
        const char* question;
        const char* line;
    } cases[] = {
        {"しちつふじ", "SHI CHI TSU FU JI "},
        {"しゃしゅしょ", "SHA SHU SHO "},
        {"ちゃちゅちょ", "CHA CHU CHO "},
        {"じゃじゅじょ", "JA JU JO "},
        {"まっち", "MA CCHI "},
        {"ざっし", "ZA SSHI "},
        {"みっつ", "MI TTSU "},
        {"いっしょ", "I SSHO "},
        {"がっちゃん", "GA CCHA NN "},
        {"っ", "XTSU"},
        {"あっ、", "A XTSU,"},
        {"っあ", "XTSU A "},
        {"ぁぃぅぇぉ", "XA XI XU XE XO "},
        {"ゃゅょ", "XYA XYU XYO "},
        {"ほんや", "HO NN YA "},
        {"らーめん", "RA-ME NN "},
        {"てぃーしゃつ", "THI-SHA TSU "},
        {"ぢゃでゅしぇ", "DYA DHU SYE "},
        {"ふぁいと", "FA I TO "},
        {"１２：３０", "1 2 :3 0 "},
        {"「はい」", "[HA I ]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(HepburnLine(MakeHint(Sjis(c.question), 1))), c.line) << c.question;
    }
}

// Bytes of characters the first line leaves as they are pass through whole, even where a
// second byte looks like a capital letter.
TEST(HepburnLine, LeavesDoubleByteCharactersWhole) {
    const char* cases[] = {"ア", "漢字", "ソ"};
    for (const char* text : cases) {
        const CString line = Sjis(text);
        EXPECT_EQ(HepburnLine(line), line) << text;
    }
}

}  // namespace
}  // namespace kotopen
