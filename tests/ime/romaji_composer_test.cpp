// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/core/encoding.h"
#include "platform/ime/romaji_composer.h"

namespace kotopen {
namespace {

// Types strings letter by letter into a RomajiComposer and compares the shown text, which is the
// finished kana followed by letters still pending. Most tests are tables of typed and expected
// text run through this helper with a new composer for each case, so nothing pending leaks from
// one to the next. The later tests drive a composer directly to check refused characters,
// backspace, finishing and clearing, where the state left behind matters as much as the text.
std::string Compose(std::string_view typed) {
    RomajiComposer composer;
    for (const char c : typed) composer.Feed(c);
    return ToUtf8(composer.Text());
}

struct TypingCase {
    const char* typed;
    const char* shown;
};

void ExpectComposes(std::initializer_list<TypingCase> cases) {
    for (const TypingCase& c : cases) EXPECT_EQ(Compose(c.typed), c.shown) << "typed \"" << c.typed << "\"";
}

// In the vu row the voiced mark is a character of its own, since code page 932 has no single
// hiragana for that sound.
TEST(RomajiComposer, ComposesSyllablesOfEveryRow) {
    ExpectComposes({
        {"aiueo", "あいうえお"},
        {"kakikukeko", "かきくけこ"},
        {"gyagyigyugyegyo", "ぎゃぎぃぎゅぎぇぎょ"},
        {"shisitsutuchitifuhujizi", "ししつつちちふふじじ"},
        {"jajyazyajujyuzyu", "じゃじゃじゃじゅじゅじゅ"},
        {"shasyachatyacya", "しゃしゃちゃちゃちゃ"},
        {"thathithuthetho", "てゃてぃてゅてぇてょ"},
        {"dhadhidhudhedho", "でゃでぃでゅでぇでょ"},
        {"twudwukwagwa", "とぅどぅくぁぐぁ"},
        {"wawiwewoye", "わうぃうぇをいぇ"},
        {"tsatsitsetso", "つぁつぃつぇつぉ"},
        {"fafifefofyafyufyofyifye", "ふぁふぃふぇふぉふゃふゅふょふぃふぇ"},
        {"vavivuvevo", "う゛ぁう゛ぃう゛う゛ぇう゛ぉ"},
        {"xaxixuxexolalilulelo", "ぁぃぅぇぉぁぃぅぇぉ"},
        {"xyaxyuxyolyalyulyoxwa", "ゃゅょゃゅょゎ"},
        {"ltuxtultsuxtsu", "っっっっ"},
    });
}

// Sequences every common input method accepts besides the usual ones.
TEST(RomajiComposer, ComposesTheOtherStandardSequences) {
    // A doubled q works like other doubled consonants: in "qqa" the second q makes っ and leaves
    // one q, which a completes to くぁ. "xn" is ん at once, while in "anqa" the n becomes ん only when
    // q arrives.
    ExpectComposes({
        {"qaqiquqeqo", "くぁくぃくくぇくぉ"},
        {"kwakwikwekwo", "くぁくぃくぇくぉ"},
        {"xnkaxn", "んかん"},
        {"wuwhawhiwhuwhewho", "ううぁうぃううぇうぉ"},
        {"twatwitwutwetwo", "とぁとぃとぅとぇとぉ"},
        {"dwadwidwudwedwo", "どぁどぃどぅどぇどぉ"},
        {"hwahwihwehwohwyu", "ふぁふぃふぇふぉふゅ"},
        {"t'id'it'ud'ut'yud'yu", "てぃでぃとぅどぅてゅでゅ"},
        {"lyixyilyexye", "ぃぃぇぇ"},
        {"wyiwye", "ゐゑ"},
        {"xkaxkelkalke", "ヵヶヵヶ"},
        {"vyavyuvyo", "う゛ゃう゛ゅう゛ょ"},
        {"qqaqqo", "っくぁっくぉ"},
        {"llaxxowwu", "っぁっぉっう"},
        {"qq", "っq"},
        {"anqa", "あんくぁ"},
        {"z/z.z,z[z]", "・…‥『』"},
        {"zhzjzkzl", "←↓↑→"},
        {"zazyazzu", "ざじゃっず"},
    });
}

// An n waits, as it may begin な or にゃ. In "konnnichiha" the first two n make ん and the third joins
// i to に; in "konnichiha" both are used up by ん, so the i stands alone. The apostrophe in
// "kin'yuu" ends the n before y can turn it into にゅ.
TEST(RomajiComposer, MakesNFromNnApostropheOrNBeforeAConsonant) {
    ExpectComposes({
        {"nn", "ん"},
        {"n'", "ん"},
        {"kanji", "かんじ"},
        {"sennpuuki", "せんぷうき"},
        {"sempai", "せmぱい"},  // m is not n: it stands as typed
        {"konnnichiha", "こんにちは"},
        {"konnichiha", "こんいちは"},  // nn is ん at once
        {"kin'yuu", "きんゆう"},
        {"kinyuu", "きにゅう"},
        {"hon", "ほn"},  // pending until the next letter or the end
        {"nna", "んあ"},
    });
}

// The second consonant yields っ and stays pending itself. So in "kkk" the second and the third k
// each give a っ, and one k is left over.
TEST(RomajiComposer, DoubledConsonantMakesSmallTsu) {
    ExpectComposes({
        {"kk", "っk"},
        {"kitte", "きって"},
        {"kkk", "っっk"},
        {"matcha", "まtちゃ"},  // t before ch is no doubled consonant
        {"maccha", "まっちゃ"},
        {"tottsann", "とっつぁん"},
        {"jjiffu", "っじっふ"},
        {"yyawwa", "っやっわ"},
    });
}

// The hyphen gives the long-vowel mark and not a minus, and the backslash gives the yen sign.
TEST(RomajiComposer, DigitsMarksAndLongVowelAreFullWidth) {
    ExpectComposes({
        {"0123456789", "０１２３４５６７８９"},
        {"ra-menn", "らーめん"},
        {",./[]@^\\;:", "、。・「」＠＾￥；："},
        {"=~|`{}*+<>?_", "＝～｜｀｛｝＊＋＜＞？＿"},
    });
}

// Letters that the next character cannot continue are let go unchanged: in "k1" the k stays and
// the 1 still becomes full-width. Capitals are composed as small letters, so even a lone Q shows
// as q.
TEST(RomajiComposer, UnknownCharactersStandAsTyped) {
    ExpectComposes({
        {"q", "q"},
        {"k1", "k１"},
        {"!", "!"},
        {"ky!", "ky!"},
        {"n!", "n!"},
        {"KYA", "きゃ"},
        {"ShI", "し"},
        {"Q", "q"},
    });
}

// "xts" is shown as typed because it can still become っ with a final u.
TEST(RomajiComposer, ShowsPendingLettersAfterTheKana) {
    ExpectComposes({{"k", "k"}, {"kak", "かk"}, {"kaky", "かky"}, {"xts", "xts"}, {"ltsu", "っ"}});
}

TEST(RomajiComposer, RefusesAllButPrintableAscii) {
    RomajiComposer composer;
    // A refused character returns false and leaves the composer untouched. 0x82 is a lead byte of
    // code page 932 and negative where char is signed, so it also covers a range check on signed
    // values.
    EXPECT_FALSE(composer.Feed('\r'));
    EXPECT_FALSE(composer.Feed('\x08'));
    EXPECT_FALSE(composer.Feed('\x82'));
    EXPECT_TRUE(composer.IsEmpty());
    EXPECT_TRUE(composer.Feed('a'));
    EXPECT_EQ(ToUtf8(composer.Text()), "あ");
}

TEST(RomajiComposer, BackspaceRemovesPendingLetterThenKanaCharacter) {
    struct Case {
        const char* typed;
        int backspaces;
        const char* shown;
    };
    // Pending letters go first, one by one, then whole characters of the text, each two bytes in
    // code page 932. "a1k" with two backspaces loses the k, then the full-width １, and keeps あ.
    const Case cases[] = {
        {"kaky", 1, "かk"},
        {"kaky", 2, "か"},
        {"kaky", 3, ""},
        {"kya", 1, "き"},  // きゃ is two characters
        {"vu", 1, "う"},   // う゛ is う and the voiced mark
        {"a1k", 2, "あ"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        RomajiComposer composer;
        for (const char* p = c.typed; *p != '\0'; ++p) composer.Feed(*p);
        for (int i = 0; i < c.backspaces; ++i) composer.Backspace();
        EXPECT_EQ(ToUtf8(composer.Text()), c.shown) << c.typed << " with " << c.backspaces << " backspaces";
    }
    RomajiComposer composer;
    // False says there was nothing to remove.
    EXPECT_FALSE(composer.Backspace());
    composer.Feed('k');
    composer.Backspace();
    composer.Feed('a');
    EXPECT_EQ(ToUtf8(composer.Text()), "あ");  // the removed letter is gone for good
}

TEST(RomajiComposer, FinishMakesTrailingNIntoNAndKeepsOtherLetters) {
    // Only a lone n is completed at the end; "ny" is the beginning of another syllable and stays
    // as typed.
    const TypingCase cases[] = {
        {"hon", "ほん"}, {"kak", "かk"}, {"ny", "ny"}, {"xts", "xts"}, {"nn", "ん"}, {"", ""},
    };
    for (const TypingCase& c : cases) {
        RomajiComposer composer;
        for (const char* p = c.typed; *p != '\0'; ++p) composer.Feed(*p);
        EXPECT_EQ(ToUtf8(composer.Finish()), c.shown) << c.typed;
        // Finish also changes the composer's own state, so Text() afterwards agrees with what it
        // returned.
        EXPECT_EQ(ToUtf8(composer.Text()), c.shown) << c.typed;
    }
}

TEST(RomajiComposer, ClearEmptiesKanaAndPendingLetters) {
    RomajiComposer composer;
    EXPECT_TRUE(composer.IsEmpty());
    // Leaves both か and a pending k, so Clear has two things to empty. Were the k to survive, the
    // a typed later would give か instead of あ.
    for (const char c : std::string_view("kak")) composer.Feed(c);
    EXPECT_FALSE(composer.IsEmpty());
    composer.Clear();
    EXPECT_TRUE(composer.IsEmpty());
    EXPECT_TRUE(composer.Text().IsEmpty());
    composer.Feed('a');
    EXPECT_EQ(ToUtf8(composer.Text()), "あ");  // no letter of before is still pending
    composer.Backspace();
    EXPECT_TRUE(composer.IsEmpty());
}

}  // namespace
}  // namespace kotopen
