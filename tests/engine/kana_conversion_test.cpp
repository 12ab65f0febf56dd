// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "engine/kana_conversion.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

using ConvertFn = CString (*)(CString);

struct ConvertForm {
    const char* name;
    // Takes its text by value, so one CString can be handed to both forms and still serve as the
    // expected result.
    ConvertFn convert;
};

constexpr ConvertForm kForms[] = {{"ConvertToKana", ConvertToKana},
                                  {"ReferenceConvertToKana", ReferenceConvertToKana}};

// Both strings are UTF-8 literals. The typed one is turned into code page 932 before the call, and
// the result is turned back for comparison.
struct ConvertCase {
    const char* typed;
    const char* kana;
};

void ExpectConversions(std::initializer_list<ConvertCase> cases) {
    for (const ConvertForm& form : kForms) {
        SCOPED_TRACE(form.name);
        for (const ConvertCase& c : cases) {
            EXPECT_EQ(ToUtf8(form.convert(Sjis(c.typed))), c.kana) << c.typed;
        }
    }
}

// Doubled consonants are split first, into っ and one remaining letter that begins the next
// syllable. In "tottsann" the "tt" becomes っ and "t", so "tsa" is still there to become つぁ, and
// the final "nn" becomes ん.
TEST(ConvertToKana, TurnsCompleteSyllablesIntoKana) {
    ExpectConversions({
        {"kakikukeko", "かきくけこ"},
        {"tyotto", "ちょっと"},
        {"sennpuuki", "せんぷうき"},
        {"syakkuri", "しゃっくり"},
        {"thissyu", "てぃっしゅ"},
        {"tottsann", "とっつぁん"},
        {"ltu", "っ"},
        {"vavivuvevo", "う゛ぁう゛ぃう゛う゛ぇう゛ぉ"},
        {"12:30", "１２：３０"},
        {"sikasi,", "しかし、"},
        {"tora/hyou", "とら・ひょう"},
        {"fyururi-", "ふゅるりー"},
        {"shichitsuji", "しちつじ"},
        {"ryuuguuzyou", "りゅうぐうじょう"},
        {"", ""},
    });
}

// A doubled consonant becomes っ even when no vowel follows, so "tyott" keeps only its last "t".
// Capitals match no step, so letters taken from a hint must be put in lower case first.
TEST(ConvertToKana, LeavesLettersOfAnUnfinishedSyllable) {
    ExpectConversions({
        {"k", "k"},
        {"kak", "かk"},
        {"tyott", "ちょっt"},
        {"sen", "せn"},
        {"xa", "xあ"},
        {"qa", "qあ"},
        {"KA", "KA"},
        {"!#$%&()'\" ", "!#$%&()'\" "},
    });
}

// ん comes after the na- and nya-rows, so "nn" is ん only before a consonant or the end.
TEST(ConvertToKana, ReadsNnAsNOnlyBeforeAConsonantOrTheEnd) {
    // In "nnna" the な step takes the last two letters, leaving "nn" for ん. In "nna" it leaves a
    // single "n", which stays.
    ExpectConversions({
        {"nna", "nな"},
        {"nnna", "んな"},
        {"nnka", "んか"},
        {"nnya", "nにゃ"},
        {"nn", "ん"},
    });
}

// ー is 81 5B ('[' second), ～ is 81 60 ('`' second): a later step must not take those
// second bytes for typed marks.
TEST(ConvertToKana, NeverMatchesTheSecondByteOfAWrittenCharacter) {
    // "-[" shows the danger: after the "-" step the bytes are 81 5B 5B, and the later "[" step may
    // take only the last one.
    ExpectConversions({
        {"[omya-]", "「おみゃー」"},
        {"~`", "～｀"},
        {"\\500", "￥５００"},
        {"-[", "ー「"},
    });
}

// Every two-byte character whose second byte reads as an ASCII letter, digit or mark.
CString TwoByteCharactersWithAsciiSecondBytes() {
    std::string bytes;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // The range also spans single-byte codes, such as the half-width katakana, which cannot
        // start a pair.
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0x7E; ++trail) {
            bytes += static_cast<char>(lead);
            bytes += static_cast<char>(trail);
        }
    }
    return CString::FromBytes(bytes);
}

TEST(ConvertToKana, LeavesTwoByteCharactersUnchanged) {
    // ナ is 83 69, whose second byte is the letter "i", so a search that ignored character bounds
    // would write い into the middle of it.
    const CString texts[] = {Sjis("かきくけこ"), Sjis("ナニヌネノツテト"), Sjis("ＡＢＣＸＹＺ"), Sjis("ー～ソゼゾ"),
                             TwoByteCharactersWithAsciiSecondBytes()};
    for (const ConvertForm& form : kForms) {
        for (const CString& text : texts) EXPECT_EQ(form.convert(text), text) << form.name << ": " << ToUtf8(text);
    }
}

}  // namespace
}  // namespace kotopen
