// SPDX-License-Identifier: GPL-3.0-or-later
// Practice 1 with every spelling: which keys the rules take for a question, and the hint
// line and next key as the letters go on.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "catalogue/lesson_modes.h"
#include "engine/hint.h"
#include "engine/spelling_matcher.h"
#include "platform/core/encoding.h"
#include "platform/ime/romaji_composer.h"

namespace kotopen {
namespace {

struct Typing {
    const char* question;
    const char* keys;
    int refusedAt;     // the index of the first key refused, -1 when all are taken
    const char* line;  // the hint line after the keys taken
};

struct Result {
    int refusedAt = -1;
    std::string line;
    bool complete = false;
    std::string kana;
};

Result TypeInto(const CString& question, const CString& hint, std::string_view keys) {
    SpellingMatcher matcher(question, hint);
    EXPECT_TRUE(matcher.Usable()) << ToUtf8(question);
    Result r;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!matcher.Take(keys[i])) {
            r.refusedAt = static_cast<int>(i);
            break;
        }
    r.line = ToUtf8(matcher.Line());
    r.complete = matcher.Complete();
    r.kana = ToUtf8(matcher.Kana());
    return r;
}

// The next key the guide shows for a line after `typed` letters: the line's next letter, or Enter.
char NextKey(const std::string& line, size_t typed) {
    const CString letters = HintLetters(CString::FromBytes(line));
    return typed < static_cast<size_t>(letters.GetLength()) ? letters[static_cast<int>(typed)] : '\r';
}

TEST(SpellingMatcher, TakesEverySpellingTheRulesMakeAndFollowsItInTheHint) {
    const Typing cases[] = {
        // し ち つ ふ じ, each in every spelling; a wrong letter is refused where it goes wrong.
        {"し", "si", -1, "SI "}, {"し", "shi", -1, "SHI "}, {"し", "ci", -1, "CI "}, {"し", "sh", -1, "SHI "},
        {"し", "sa", 1, "SI "}, {"し", "shy", 2, "SHI "},
        {"ち", "ti", -1, "TI "}, {"ち", "chi", -1, "CHI "}, {"ち", "c", -1, "CHI "}, {"ち", "ci", 1, "CHI "},
        {"つ", "tu", -1, "TU "}, {"つ", "tsu", -1, "TSU "}, {"つ", "ts", -1, "TSU "}, {"つ", "tsa", 2, "TSU "},
        {"ふ", "hu", -1, "HU "}, {"ふ", "fu", -1, "FU "}, {"ふ", "fa", 1, "FU "},
        {"じ", "zi", -1, "ZI "}, {"じ", "ji", -1, "JI "}, {"じ", "di", 0, "ZI "},
        {"ぢ", "di", -1, "DI "}, {"づ", "du", -1, "DU "},
        // Contracted sounds, and the same with a small kana of its own.
        {"しゃ", "sya", -1, "SYA "}, {"しゃ", "sha", -1, "SHA "}, {"しゃ", "si", -1, "SILYA "},
        {"しゃ", "sixya", -1, "SIXYA "}, {"しゃ", "shilya", -1, "SHILYA "}, {"しゃ", "sho", 2, "SHA "},
        {"ちゃ", "tya", -1, "TYA "}, {"ちゃ", "cha", -1, "CHA "}, {"ちゃ", "cya", -1, "CYA "}, {"ちゃ", "chixya", -1, "CHIXYA "},
        {"じゃ", "zya", -1, "ZYA "}, {"じゃ", "ja", -1, "JA "}, {"じゃ", "jya", -1, "JYA "}, {"じゃ", "j", -1, "JYA "},
        {"じゅ", "ju", -1, "JU "}, {"じょ", "jixyo", -1, "JIXYO "},
        {"ぢゅ", "dyu", -1, "DYU "}, {"ぢゅ", "dilyu", -1, "DILYU "}, {"ぢゅ", "ju", 0, "DYU "},
        {"きゃ", "kixya", -1, "KIXYA "}, {"くぁ", "qa", -1, "QA "}, {"くぁ", "kwa", -1, "KWA "},
        // ん before a vowel takes nn, n' or xn; a single n only before a consonant other than n and y.
        {"かんい", "kanni", -1, "KA NN I "}, {"かんい", "kan'i", -1, "KA N' I "}, {"かんい", "kaxni", -1, "KA XN I "},
        {"かんい", "kani", 3, "KA NN I "}, {"かんい", "kan", -1, "KA NN I "},
        {"かんじ", "kanji", -1, "KA N JI "}, {"かんじ", "kanzi", -1, "KA N ZI "}, {"かんじ", "kannzi", -1, "KA NN ZI "},
        {"かんじ", "kanj", -1, "KA N JI "},
        {"こんや", "konnya", -1, "KO NN YA "}, {"こんや", "konya", 3, "KO NN YA "},
        {"ほんの", "honno", 4, "HO NN NO "}, {"ほんの", "honnno", -1, "HO NN NO "},
        // っ by the next consonant doubled, or on its own.
        {"きって", "kitte", -1, "KI TTE "}, {"きって", "kixtute", -1, "KI XTUTE "}, {"きって", "kiltsute", -1, "KI LTSUTE "},
        {"きって", "kix", -1, "KI XTUTE "}, {"きって", "kite", 3, "KI TTE "},
        {"まっち", "matti", -1, "MA TTI "}, {"まっち", "macchi", -1, "MA CCHI "}, {"まっち", "mattc", 4, "MA TTI "},
        {"ざっし", "zasshi", -1, "ZA SSHI "}, {"いっしょ", "issyo", -1, "I SSYO "}, {"いっしょ", "issho", -1, "I SSHO "},
        {"がっこう", "gakkou", -1, "GA KKO U "}, {"はっぱ", "happa", -1, "HA PPA "},
        {"あっ", "altu", -1, "A LTU"}, {"あっ", "axtsu", -1, "A XTSU"},
        // Small kana on their own, with x or l.
        {"ぁぃ", "xali", -1, "XA LI "}, {"ゃゅょ", "xyalyuxyo", -1, "XYA LYU XYO "},
        // c, q and w where the rules have them.
        {"かくこ", "cacuco", -1, "CA CU CO "}, {"かくこ", "caqu", -1, "CA QU KO "}, {"を", "wo", -1, "WO "},
        // Marks and the long mark keep their place in the line.
        {"「おみゃー」", "[omilya-]", -1, "[O MILYA-]"},
    };
    for (const Typing& c : cases) {
        SCOPED_TRACE(std::string(c.question) + " " + c.keys);
        const CString question = Sjis(c.question);
        const Result r = TypeInto(question, MakeHint(question, kPractice1), c.keys);
        EXPECT_EQ(r.refusedAt, c.refusedAt);
        EXPECT_EQ(r.line, c.line);
        const size_t taken = c.refusedAt < 0 ? std::string_view(c.keys).size() : static_cast<size_t>(c.refusedAt);
        EXPECT_EQ(r.complete, NextKey(r.line, taken) == '\r');
        // The letters taken are those of the line so far: what is typed shows as typed.
        std::string typed(c.keys, taken);
        for (char& ch : typed) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ToUtf8(HintLetters(CString::FromBytes(r.line))).substr(0, taken), typed);
        if (r.complete) {
            EXPECT_EQ(r.kana, c.question);
        }
    }
}

TEST(SpellingMatcher, NextKeyIsTheNextLetterOfTheSpellingInProgress) {
    const struct {
        const char* question;
        const char* keys;
        char next;
    } cases[] = {
        {"しろ", "", 'S'}, {"しろ", "s", 'I'}, {"しろ", "sh", 'I'}, {"しろ", "shi", 'R'},
        {"ちず", "c", 'H'}, {"つき", "ts", 'U'}, {"じゃま", "j", 'Y'}, {"じゃま", "ja", 'M'},
        {"かんじ", "kan", 'N'}, {"かんじ", "kanj", 'I'}, {"きって", "kix", 'T'}, {"きって", "kixt", 'U'},
        {"しゃ", "si", 'L'}, {"ほん", "hon", 'N'}, {"ほん", "honn", '\r'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.question) + " " + c.keys);
        const CString question = Sjis(c.question);
        const Result r = TypeInto(question, MakeHint(question, kPractice1), c.keys);
        ASSERT_EQ(r.refusedAt, -1);
        EXPECT_EQ(NextKey(r.line, std::string_view(c.keys).size()), c.next);
    }
}

TEST(SpellingMatcher, FollowsTheHepburnLineTooAndLeavesItForTheOtherSpellings) {
    const Typing cases[] = {
        {"しろくま", "", -1, "SHI RO KU MA "}, {"しろくま", "si", -1, "SI RO KU MA "},
        {"ちょっと", "tyo", -1, "TYO TTO "}, {"ちょっと", "cho", -1, "CHO TTO "},
        {"じゃま", "zy", -1, "ZYA MA "}, {"まっち", "macchi", -1, "MA CCHI "}, {"まっち", "matt", -1, "MA TTI "},
    };
    for (const Typing& c : cases) {
        SCOPED_TRACE(std::string(c.question) + " " + c.keys);
        const CString question = Sjis(c.question);
        const Result r = TypeInto(question, MakeHepburnHint(question, kPractice1), c.keys);
        EXPECT_EQ(r.refusedAt, c.refusedAt);
        EXPECT_EQ(r.line, c.line);
    }
}

// A small tsu before each consonant: the consonant doubled, or xtu, ltu, xtsu or ltsu on
// its own, before every spelling of the kana after it.
TEST(SpellingMatcher, SmallTsuTakesTheNextConsonantDoubledOrItsOwnSpelling) {
    const struct {
        const char* kana;
        std::vector<const char*> spellings;
    } cases[] = {
        {"か", {"ka", "ca"}}, {"き", {"ki"}}, {"く", {"ku", "cu", "qu"}}, {"さ", {"sa"}}, {"し", {"si", "shi", "ci"}},
        {"せ", {"se", "ce"}}, {"た", {"ta"}}, {"ち", {"ti", "chi"}}, {"つ", {"tu", "tsu"}}, {"は", {"ha"}},
        {"ふ", {"hu", "fu"}}, {"ま", {"ma"}}, {"や", {"ya"}}, {"ら", {"ra"}}, {"わ", {"wa"}}, {"う", {"wu"}},
        {"が", {"ga"}}, {"ざ", {"za"}}, {"じ", {"zi", "ji"}}, {"じゃ", {"zya", "ja", "jya"}}, {"だ", {"da"}},
        {"ば", {"ba"}}, {"ぱ", {"pa"}}, {"しゃ", {"sya", "sha"}}, {"ちゃ", {"tya", "cha", "cya"}},
        {"くぁ", {"qa", "kwa"}}, {"ぁ", {"la", "xa"}}, {"う゛", {"vu"}},
    };
    for (const auto& c : cases) {
        const std::string question = std::string("あっ") + c.kana;
        for (const char* spelling : c.spellings) {
            for (const std::string& tsu : {std::string(1, spelling[0]), std::string("xtu"), std::string("ltu"),
                                           std::string("xtsu"), std::string("ltsu")}) {
                const std::string keys = "a" + tsu + spelling;
                SCOPED_TRACE(question + " " + keys);
                const Result r = TypeInto(Sjis(question), MakeHint(Sjis(question), kPractice1), keys);
                EXPECT_EQ(r.refusedAt, -1);
                EXPECT_TRUE(r.complete);
            }
        }
    }
}

// Every spelling taken is one the built-in input method turns into the question.
TEST(SpellingMatcher, EverySpellingTakenComposesTheQuestion) {
    const char* const spellings[][2] = {
        {"しゃしん", "shashinn"}, {"ちょっと", "chotto"}, {"ちょっと", "tixyoltuto"}, {"じゅんび", "junbi"},
        {"ふつう", "futsuu"}, {"きんぎょ", "kingyo"}, {"ほっきょく", "hokkyoku"}, {"でんわ", "denwa"},
    };
    for (const auto& [question, keys] : spellings) {
        SCOPED_TRACE(keys);
        const Result r = TypeInto(Sjis(question), MakeHint(Sjis(question), kPractice1), keys);
        ASSERT_EQ(r.refusedAt, -1);
        ASSERT_TRUE(r.complete);
        RomajiComposer composer;
        for (const char* k = keys; *k != '\0'; ++k) composer.Feed(*k);
        EXPECT_EQ(ToUtf8(composer.Finish()), question);
    }
}

}  // namespace
}  // namespace kotopen
