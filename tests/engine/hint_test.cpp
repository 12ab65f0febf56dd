// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/hint.h"
#include "platform/core/encoding.h"

namespace kotopen {
namespace {

using HintFn = CString (*)(const CString&, int);

// One implementation of the hint under test, with the name that failure messages show. Each test
// loops over both forms, so a failure seen under one name alone means that the two have drifted
// apart.
struct HintForm {
    const char* name;
    HintFn make;
};

// The fast form and its definition must both spell every case.
constexpr HintForm kForms[] = {{"MakeHint", MakeHint}, {"ReferenceMakeHint", ReferenceMakeHint}};

struct HintCase {
    const char* question;
    const char* first;
    // When set, it holds the whole second line, syllables that did not change included, not just
    // the ones that differ.
    const char* second;  // nullptr: practice 2 shows the first line only
};

// A step that writes a syllable ends it with a space, while っ and the marks add none, so っ alone
// is "LTU" but っあ is "LTUA ". Double spaces in some second lines are expected: those steps replace
// letters with a spelling that brings its own space, and the first line's space stays behind it,
// so "FI " becomes "FYI" and two spaces.
const HintCase kCases[] = {
    {"かきくけこ", "KA KI KU KE KO ", nullptr},
    {"やいゆいぇよ", "YA I YU YE YO ", nullptr},
    {"わうぃううぇを", "WA WI U WE WO ", nullptr},
    {"しろくま", "SI RO KU MA ", "SHI RO KU MA "},
    {"ちょっと", "TYO TTO ", "CHO TTO "},
    {"しゃっくり", "SYA KKU RI ", "SHA KKU RI "},
    {"てぃっしゅ", "THI SSYU ", "THI SSHU "},
    {"からてちょっぷ", "KA RA TE TYO PPU ", "KA RA TE CHO PPU "},
    {"つぁつぃつつぇつぉ", "TSA TSI TU TSE TSO ", "TSA TSI TSU TSE TSO "},
    {"てゃてぃてゅてぇてょ", "THA THI THU THE THO ", nullptr},
    {"でゃでぃでゅでぇでょ", "DHA DHI DHU DHE DHO ", nullptr},
    {"ふぁふぃふふぇふぉ", "FA FI HU FE FO ", "FA FYI  FU FYE  FO "},
    {"ぁぃぅぇぉ", "LA LI LU LE LO ", "XA  XI  XU  XE  XO  "},
    {"っ", "LTU", "XTSU"},
    {"とっつぁん", "TO TTSA NN ", nullptr},
    {"「おみゃー」", "[O MYA-]", nullptr},
    {"１２：３０", "1 2 :3 0 ", nullptr},
    {"￥５００", "\\5 0 0 ", nullptr},
    {"しかし、", "SI KA SI ,", "SHI KA SHI ,"},
    {"とら・ひょう", "TO RA /HYO U ", nullptr},
    {"う゛ぁう゛ぃう゛う゛ぇう゛ぉ", "VA VI VU VE VO ", nullptr},
    {"しゃしぃしゅしぇしょ", "SYA SYI SYU SYE SYO ", "SHA SYI SHU SHE SHO "},
    {"ちゃちぃちゅちぇちょ", "TYA TYI TYU TYE TYO ", "CHA TYI CHU CHE CHO "},
    {"じゃじぃじゅじぇじょ", "ZYA ZYI ZYU ZYE ZYO ", "JA JYI JU JE JO "},
    {"っふ", "HHU ", "FFU "},
    {"っちゃ", "TTYA ", "CCHA "},
    {"っじょ", "ZZYO ", "JJO "},
    {"っあ", "LTUA ", "XTSUA "},
    {"ゃぃゅぇょ", "LYA LI LYU LE LYO ", "XYA  XI  XYU  XE  XYO  "},
};

TEST(MakeHint, SpellsTheQuestionSyllableBySyllable) {
    for (const HintForm& form : kForms) {
        SCOPED_TRACE(form.name);
        for (const HintCase& c : kCases) {
            EXPECT_EQ(ToUtf8(form.make(Sjis(c.question), 1)), c.first) << c.question;
        }
    }
}

TEST(MakeHint, Practice2AddsTheOtherSpellingOnlyWhereItDiffers) {
    for (const HintForm& form : kForms) {
        SCOPED_TRACE(form.name);
        for (const HintCase& c : kCases) {
            // The two lines are joined by "\r\n" with none at the end: しろくま gives "SI RO KU MA
            // \r\nSHI RO KU MA ". With no second line there must be no line break either, so the
            // whole text equals the first line.
            const std::string expected = c.second ? std::string(c.first) + "\r\n" + c.second : c.first;
            EXPECT_EQ(ToUtf8(form.make(Sjis(c.question), 2)), expected) << c.question;
        }
    }
}

// Practice number 0 stands for the real test, and the hint must be empty even for questions that
// have two spellings.
TEST(MakeHint, RealTestShowsNoHint) {
    for (const HintForm& form : kForms) {
        for (const HintCase& c : kCases) EXPECT_TRUE(form.make(Sjis(c.question), 0).IsEmpty()) << c.question;
    }
}

// Practice 2 is checked as well, because an empty first line must not leave a lone line break
// behind.
TEST(MakeHint, EmptyQuestionGivesEmptyHint) {
    for (const HintForm& form : kForms) {
        EXPECT_TRUE(form.make(CString(), 1).IsEmpty()) << form.name;
        EXPECT_TRUE(form.make(CString(), 2).IsEmpty()) << form.name;
    }
}

// Katakana, kanji, ASCII, the ideographic space, unlisted marks and a long mark with no
// space before it are left as they are.
TEST(MakeHint, LeavesWhatNoStepNames) {
    // Replaced kana still bring their space when the neighbour stays: 山の上 becomes 山, "NO " and 上.
    const std::pair<const char*, const char*> cases[] = {
        {"テレビ", "テレビ"},
        {"山の上", "山NO 上"},
        {"ーあ", "ーA "},
        {"ね　こ！", "NE 　KO ！"},
        {"abc SI", "abc SI"},
    };
    for (const HintForm& form : kForms) {
        for (const auto& [question, first] : cases) {
            EXPECT_EQ(ToUtf8(form.make(Sjis(question), 1)), first) << form.name << ": " << question;
        }
    }
}

TEST(HintLetters, AreTheFirstLineWithoutSpaces) {
    const std::pair<const char*, const char*> cases[] = {
        {"かきくけこ", "KAKIKUKEKO"},
        {"しろくま", "SIROKUMA"},  // practice 2: the second line is not typed
        {"っ", "LTU"},
        {"「おみゃー」", "[OMYA-]"},
        {"￥５００", "\\500"},
        {"", ""},
    };
    for (const auto& [question, letters] : cases) {
        // The hint is made for practice 2 so that しろくま and っ really have a second line to drop.
        // The letters are compared as bytes, the yen sign being expected as a plain backslash.
        EXPECT_EQ(HintLetters(MakeHint(Sjis(question), 2)).Bytes(), letters) << question;
    }
}

}  // namespace
}  // namespace kotopen
