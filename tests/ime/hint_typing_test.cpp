// SPDX-License-Identifier: GPL-3.0-or-later
// Pupils type the hints under the practice questions into this input method: every hint,
// typed letter by letter in lower case without its spaces, must compose the question.
#include <gtest/gtest.h>

#include <string>

#include "engine/hepburn_hint.h"
#include "engine/hint.h"
#include "catalogue/question_bank.h"
#include "platform/core/encoding.h"
#include "platform/ime/romaji_composer.h"

namespace kotopen {
namespace {

// Typing one hint line as a pupil does; the composition is finished as Enter would.
CString TypeHintLine(std::string_view line) {
    RomajiComposer composer;
    for (const char c : line) {
        if (c == ' ') continue;
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        EXPECT_TRUE(composer.Feed(lower)) << "hint byte " << static_cast<int>(static_cast<unsigned char>(c));
    }
    return composer.Finish();
}

// Hard cases, with the letters that the hint lines spell written out by hand.
TEST(HintTyping, HandWrittenHintLinesComposeTheirQuestion) {
    const struct {
        const char* question;
        const char* typed;
    } cases[] = {
        {"ちょっと", "tyotto"},
        {"ちょっと", "chotto"},
        {"てぃっしゅ", "thissyu"},
        {"てぃっしゅ", "thisshu"},
        {"とっつぁん", "tottsann"},
        {"っ", "ltu"},
        {"っ", "xtsu"},
        {"「おみゃー」", "[omya-]"},
        {"ふぁふぃふふぇふぉ", "fafihufefo"},
        {"ふぁふぃふふぇふぉ", "fafyifufyefo"},
        {"ぁぃぅぇぉ", "lalilulelo"},
        {"ぁぃぅぇぉ", "xaxixuxexo"},
        {"ゃぃゅぇょ", "lyalilyulelyo"},
        {"ゃぃゅぇょ", "xyaxixyuxexyo"},
        {"う゛ぁう゛ぃう゛う゛ぇう゛ぉ", "vavivuvevo"},
        {"１２：３０", "12:30"},
        {"￥５００", "\\500"},
        {"しかし、", "sikasi,"},
        {"しかし、", "shikashi,"},
        {"おわり。", "owari."},
        {"とら・ひょう", "tora/hyou"},
        {"せんぷうき", "sennpuuki"},
        {"からてちょっぷ", "karatetyoppu"},
        {"ぐぁとぅどぅ", "gwatwudwu"},
        {"でゃでぃでゅでぇでょ", "dhadhidhudhedho"},
        {"つぁつぃつつぇつぉ", "tsatsitsutsetso"},
        {"ふゃふぃふゅふぇふょ", "fyafyifyufyefyo"},
        {"やいゆいぇよ", "yaiyuyeyo"},
        {"わうぃううぇを", "wawiuwewo"},
        {"じゃんけん", "zyannkenn"},
        {"じゃんけん", "jannkenn"},
        {"ぎょっとする", "gyottosuru"},
        {"ふゅるりー", "fyururi-"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToUtf8(TypeHintLine(c.typed)), c.question) << "typed " << c.typed;
}

// Slots 0-79 and 120-159 are the hiragana of the practice modes; practice 2 adds a
// second line where it differs.
TEST(HintTyping, EveryPracticeHintLineComposesItsQuestion) {
    const auto& bank = QuestionBankText();
    for (int slot = 0; slot < kQuestionCount; ++slot) {
        if (slot >= 80 && slot < 120) continue;
        if (slot >= 160) break;
        const CString question = Sjis(bank[static_cast<size_t>(slot)]);
        const CString first = MakeHint(question, 1);
        EXPECT_EQ(TypeHintLine(first.View()), question) << "slot " << slot << ", hint " << first.GetString();

        const CString hint = MakeHint(question, 2);  // the line views below point into it
        const std::string_view both = hint.View();
        const size_t breakAt = both.find("\r\n");
        if (breakAt == std::string_view::npos) continue;
        const std::string_view second = both.substr(breakAt + 2);
        EXPECT_EQ(TypeHintLine(second), question) << "slot " << slot << ", second line " << std::string(second);
    }
}

// The Hepburn line of every practice question, and in practice 2 the line shown after it.
TEST(HintTyping, EveryHepburnHintLineComposesItsQuestion) {
    const auto& bank = QuestionBankText();
    for (int slot = 0; slot < kQuestionCount; ++slot) {
        if (slot >= 80 && slot < 120) continue;
        if (slot >= 160) break;
        const CString question = Sjis(bank[static_cast<size_t>(slot)]);
        const CString hint = MakeHepburnHint(question, 2);
        const std::string_view both = hint.View();
        const size_t breakAt = both.find("\r\n");
        const std::string_view first = both.substr(0, breakAt);
        EXPECT_EQ(TypeHintLine(first), question) << "slot " << slot << ", Hepburn line " << std::string(first);
        EXPECT_EQ(std::string(MakeHepburnHint(question, 1).View()), std::string(first)) << "slot " << slot;
        if (breakAt == std::string_view::npos) continue;
        const std::string_view second = both.substr(breakAt + 2);
        EXPECT_EQ(TypeHintLine(second), question) << "slot " << slot << ", second line " << std::string(second);
    }
}

}  // namespace
}  // namespace kotopen
