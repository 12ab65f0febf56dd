// SPDX-License-Identifier: GPL-3.0-or-later
// Candidates in the order in which names are written, from the table of common names and
// from the real Anthy (in the temporary home of the test main; nothing is committed).
#include <gtest/gtest.h>

#include <anthy/anthy.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/ime/kana_kanji_converter.h"
#include "platform/ime/katakana.h"
#include "platform/ime/name_candidates.h"
#include "platform/ime/name_table.h"
#include "platform/ime/unfit_name_words.h"

namespace kotopen {
namespace {

// Checks the tables of names and unfit words, the cutting of a reading into family and given name,
// and the order of candidates, first on a hand-made list and then through the converter with its
// real dictionary. The tables are plain text: a line holds a reading and then its words, parted by
// single spaces, and this splitter takes them apart. Readings go into the code under test as code
// page 932 and results come back to UTF-8 for comparison. The converter tests begin a conversion,
// look at segments and candidates, and cancel before the next case.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The <= keeps the empty part after a trailing separator: "a\n" gives "a" and "". Empty text
    // gives one empty part, so callers skip empty lines themselves.
    while (start <= text.size()) {
        // Without a further separator find() gives npos, which min() turns into the end of the
        // text; start then passes the size and the loop ends.
        const size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// U+3041 to U+3096 in UTF-8, and nothing else.
bool IsHiragana(std::string_view utf8) {
    if (utf8.empty() || utf8.size() % 3 != 0) return false;
    for (size_t i = 0; i < utf8.size(); i += 3) {
        // Joins the payload bits of a three-byte sequence: か is E3 81 8B, so 0x3000 | 0x40 | 0x0B
        // = 0x304B.
        const unsigned code = (static_cast<unsigned char>(utf8[i]) & 0x0Fu) << 12 |
                              (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
                              (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        // The lead byte is compared whole because the mask above drops its upper half: 0xF3 would
        // give the same code as 0xE3.
        if (static_cast<unsigned char>(utf8[i]) != 0xE3 || code < 0x3041 || code > 0x3096) return false;
    }
    return true;
}

std::vector<std::string> Utf8(const std::vector<CString>& texts) {
    std::vector<std::string> out;
    for (const CString& t : texts) out.push_back(ToUtf8(t));
    return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

TEST(NameTable, EveryLineIsAHiraganaReadingAndItsSpellingsInCodePage932) {
    for (const std::string_view table : {GivenNameTable(), FamilyNameTable()}) {
        int lines = 0;
        for (const std::string_view line : Split(table, '\n')) {
            if (line.empty()) continue;
            ++lines;
            SCOPED_TRACE(std::string(line));
            const std::vector<std::string_view> words = Split(line, ' ');
            ASSERT_GE(words.size(), 2u) << "a reading and at least one spelling";
            EXPECT_TRUE(IsHiragana(words[0]));
            // Asks the lookup itself, so a line that stands in the table but is not found by its
            // reading fails below.
            const std::vector<std::string> spellings = Utf8(NameSpellings(Sjis(words[0])));
            for (size_t i = 1; i < words.size(); ++i) {
                // Two spaces in a row, or one at the end of the line, make an empty part in Split.
                EXPECT_FALSE(words[i].empty()) << "one space between words";
                EXPECT_TRUE(RoundTripsThroughCp932(words[i])) << words[i];
                EXPECT_TRUE(Contains(spellings, std::string(words[i]))) << words[i];
            }
        }
        // Counted for each table by itself, so that an empty or badly split table cannot pass by
        // having no lines to check.
        EXPECT_GE(lines, 100);
    }
}

TEST(NameParts, AReadingFallsIntoAWholeNameOrAFamilyAndAGivenName) {
    const struct {
        const char* reading;
        // Lengths in characters, not in code page 932 bytes: たかはしけんた is {4, 3}, though its kana
        // take 8 and 6 bytes. An empty list means no name was recognised; a known family name
        // before an unknown rest, as in やまだがっこう, gives that too.
        std::vector<int> parts;
    } cases[] = {
        {"じろう", {3}},          {"はなこ", {3}},         {"やまだたろう", {3, 3}}, {"さとうはなこ", {3, 3}},
        {"たかはしけんた", {4, 3}}, {"すずきゆい", {3, 2}}, {"がっこう", {}},         {"やまだがっこう", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NameParts(Sjis(c.reading)), c.parts) << c.reading;
}

TEST(NameOrder, NamesThenHiraganaThenKatakanaThenTheDictionaryInItsOrder) {
    // The numbers are the dictionary's own and have to travel with their texts through the
    // reordering. 痔瘻 and 耳漏 are missing from the expected result, being unfit in a name.
    const std::vector<ConversionCandidate> dictionary = {
        {Sjis("痔瘻"), 0}, {Sjis("耳漏"), 1}, {Sjis("次郎"), 2}, {Sjis("二郎"), 3}, {Sjis("じろう"), 4}, {Sjis("児朗"), 5},
    };
    const std::vector<ConversionCandidate> ordered = InNameOrder(Sjis("じろう"), dictionary);
    std::vector<std::string> texts;
    std::vector<int> numbers;
    for (const ConversionCandidate& c : ordered) {
        texts.push_back(ToUtf8(c.text));
        numbers.push_back(c.number);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"次郎", "二郎", "治郎", "じろう", "ジロウ", "児朗"}));
    // 治郎 is not in the list passed in and carries 0; ジロウ is not either and carries Anthy's special
    // number for the katakana form.
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 0, 4, NTH_KATAKANA_CANDIDATE, 5}));

    // A reading that is no common name: the kana first.
    const std::vector<ConversionCandidate> word =
        InNameOrder(Sjis("がっこう"), {{Sjis("学校"), 0}, {Sjis("ガッコウ"), 1}});
    ASSERT_EQ(word.size(), 3u);
    EXPECT_EQ(ToUtf8(word[0].text), "がっこう");
    EXPECT_EQ(ToUtf8(word[1].text), "ガッコウ");
    // Here the dictionary did offer the katakana, so it keeps its number 1 and is not listed a
    // second time.
    EXPECT_EQ(word[1].number, 1);
    EXPECT_EQ(ToUtf8(word[2].text), "学校");
}

// The names of the ranking dialog, converted by Anthy in name order.
TEST(NameConversion, CommonGivenNamesComeFirstInTheirUsualSpellingAndNoOtherWordBeforeTheKana) {
    const struct {
        const char* reading;
        const char* usual;
    } cases[] = {
        {"たろう", "太郎"},   {"じろう", "次郎"},   {"さぶろう", "三郎"}, {"はなこ", "花子"},   {"ゆうき", "優希"},
        {"さくら", "桜"},     {"けんた", "健太"},   {"しょうた", "翔太"}, {"そうた", "颯太"},   {"ゆい", "結衣"},
        {"あおい", "葵"},     {"みさき", "美咲"},   {"ひな", "陽菜"},     {"だいすけ", "大輔"}, {"りょうた", "涼太"},
        {"ひろし", "博"},     {"ようこ", "洋子"},   {"はると", "陽翔"},
    };
    KanaKanjiConverter converter;
    ASSERT_TRUE(converter.HasDictionary());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        converter.Begin(Sjis(c.reading));
        // The same reading is first converted in the default order; this list is what the name
        // order is measured against below.
        const std::vector<std::string> byDictionary = Utf8(converter.Candidates());
        converter.Begin(Sjis(c.reading), CandidateOrder::Names);
        // With more than one segment the candidate list would cover only a part of the reading,
        // and the comparisons below would mean nothing.
        ASSERT_EQ(converter.SegmentCount(), 1);
        EXPECT_EQ(ToUtf8(converter.Text()), c.usual);
        const std::vector<std::string> candidates = Utf8(converter.Candidates());
        const std::vector<std::string> names = Utf8(NameSpellings(Sjis(c.reading)));
        const auto kana = std::find(candidates.begin(), candidates.end(), c.reading);
        // Must stop the test on failure, since the lines below step past this iterator and read
        // through it.
        ASSERT_NE(kana, candidates.end());
        for (auto it = candidates.begin(); it != kana; ++it) EXPECT_TRUE(Contains(names, *it)) << *it;
        ASSERT_NE(kana + 1, candidates.end());
        EXPECT_EQ(kana[1], ToUtf8(HiraganaToKatakana(Sjis(c.reading))));
        // Everything the dictionary offers is still there, the rest in its order.
        std::vector<std::string> rest;
        // Builds what should follow the two kana forms: the dictionary's list without unfit words,
        // name spellings and the kana themselves. For the hand-made じろう list of the NameOrder test
        // only 児朗 would remain.
        for (const std::string& d : byDictionary) {
            if (IsUnfitInName(Sjis(d))) {
                EXPECT_FALSE(Contains(candidates, d)) << d;
                continue;
            }
            EXPECT_TRUE(Contains(candidates, d)) << d;
            if (!Contains(names, d) && d != c.reading && d != kana[1]) rest.push_back(d);
        }
        // Starts after hiragana and katakana. Given both ends, std::equal also compares the
        // lengths, so a surplus candidate at the end fails as well as a wrong order.
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), kana + 2, candidates.end()));
        converter.Cancel();
    }
}

// Each line names words the dictionary really offers for a reading; the name box offers
// none of them, alone or after a family name, and still offers the reading's kana.
TEST(UnfitNameWords, TheDictionaryOffersThemAndTheNameBoxNever) {
    KanaKanjiConverter converter;
    ASSERT_TRUE(converter.HasDictionary());
    int lines = 0;
    for (const std::string_view line : Split(UnfitNameWordTable(), '\n')) {
        if (line.empty()) continue;
        ++lines;
        SCOPED_TRACE(std::string(line));
        const std::vector<std::string_view> words = Split(line, ' ');
        ASSERT_GE(words.size(), 2u) << "a reading and at least one word";
        const std::string reading(words[0]);
        EXPECT_TRUE(IsHiragana(reading));
        converter.Begin(Sjis(reading));
        const std::vector<std::string> byDictionary = Utf8(converter.Candidates());
        for (size_t i = 1; i < words.size(); ++i) {
            EXPECT_TRUE(RoundTripsThroughCp932(words[i])) << words[i];
            // An entry which the installed dictionary does not offer for its reading fails here,
            // so the table cannot gather words without effect.
            EXPECT_TRUE(Contains(byDictionary, std::string(words[i]))) << words[i];
            EXPECT_TRUE(IsUnfitInName(Sjis(words[i]))) << words[i];
        }
        // The family name in front makes the converter cut a longer reading, a second way by which
        // an unfit word could come up.
        for (const std::string& fullName : {reading, "やまだ" + reading}) {
            converter.Begin(Sjis(fullName), CandidateOrder::Names);
            std::vector<std::string> offered;
            // Gathers the candidates of all segments, selecting each in turn, because an unfit
            // word in a later segment would not show in the first one's list.
            for (int segment = 0; segment < converter.SegmentCount(); ++segment) {
                converter.SelectSegment(segment);
                for (const std::string& c : Utf8(converter.Candidates())) offered.push_back(c);
            }
            // The whole reading is demanded as a candidate only when it stands alone; after やまだ
            // the text is spread over segments.
            EXPECT_TRUE(fullName != reading || Contains(offered, reading));
            for (size_t i = 1; i < words.size(); ++i)
                EXPECT_FALSE(Contains(offered, std::string(words[i]))) << fullName << " " << words[i];
        }
        converter.Cancel();
    }
    // Keeps an empty table from passing without a single check.
    EXPECT_GE(lines, 1);
}

TEST(NameConversion, AFullNameIsCutIntoFamilyAndGivenName) {
    KanaKanjiConverter converter;
    ASSERT_TRUE(converter.HasDictionary());
    const struct {
        const char* reading;
        const char* usual;
    } cases[] = {{"やまだたろう", "山田太郎"}, {"さとうはなこ", "佐藤花子"}, {"たかはしけんた", "高橋健太"}};
    for (const auto& c : cases) {
        // In name order the cut should fall where NameParts puts it: やまだたろう is {3, 3}, so two
        // segments, and the text joins the first choice of both.
        converter.Begin(Sjis(c.reading), CandidateOrder::Names);
        EXPECT_EQ(converter.SegmentCount(), 2) << c.reading;
        EXPECT_EQ(ToUtf8(converter.Text()), c.usual);
        converter.Cancel();
    }
}

}  // namespace
}  // namespace kotopen
