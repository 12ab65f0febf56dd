// SPDX-License-Identifier: GPL-3.0-or-later
// The weak keys chosen from a pupil's practice-1 history, and the words drawn for them.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/question_bank.h"
#include "platform/core/encoding.h"
#include "weak/weak_keys.h"
#include "weak/weak_words.h"

namespace kotopen::test {
namespace {

using weak::KeyTally;
using weak::PracticeLesson;

// A lesson ending at `ended` in which each key was expected and missed as given.
PracticeLesson At(std::int64_t ended, std::vector<KeyTally> keys) { return {ended, 0, std::move(keys)}; }

// `count` lessons, one a day from `first`, each with the same keys.
std::vector<PracticeLesson> Days(int count, std::int64_t first, const std::vector<KeyTally>& keys) {
    std::vector<PracticeLesson> lessons;
    for (int i = 0; i < count; ++i) lessons.push_back(At(first + i * 86'400, keys));
    return lessons;
}

std::vector<PracticeLesson> Join(std::vector<PracticeLesson> a, const std::vector<PracticeLesson>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Keys(const std::vector<KeyTally>& keys) {
    std::string s;
    for (const KeyTally& k : keys) s += k.key;
    return s;
}

constexpr std::int64_t kOld = 1'700'000'000, kNew = 1'800'000'000;

struct HistoryCase {
    const char* name;
    std::vector<PracticeLesson> lessons;
    std::string weakKeys;  // in order, the weakest first
};

TEST(WeakKeys, AreTheKeysMissedMostInTheLastTwentyPractice1Lessons) {
    const std::vector<HistoryCase> cases = {
        {"no lessons", {}, ""},
        // 19 lessons of 10 keys: 190 expected keys, below the 200 an offer needs.
        {"too few keys", Days(19, kNew, {{'A', 5, 0}, {'R', 5, 4}}), ""},
        {"just enough keys", Days(20, kNew, {{'A', 5, 0}, {'R', 5, 4}}), "R"},
        {"one weak key", Days(20, kNew, {{'A', 30, 0}, {'K', 30, 0}, {'T', 20, 2}}), "T"},
        // Equal rates: the key missed more often first, then the key code.
        {"ties", Days(20, kNew, {{'N', 10, 2}, {'B', 20, 4}, {'M', 10, 2}, {'A', 40, 0}}), "BMN"},
        {"at most five", Days(20, kNew, {{'Q', 10, 9}, {'W', 10, 8}, {'E', 10, 7}, {'R', 10, 6}, {'T', 10, 5},
                                         {'Y', 10, 4}, {'U', 10, 3}}),
         "QWERT"},
        // A key seen fewer than ten times in the twenty lessons says nothing, however missed.
        {"rare key", Join(Days(20, kNew, {{'A', 20, 1}}), {At(kNew + 99 * 86'400, {{'P', 9, 9}})}), "A"},
        // Only the latest twenty count: a key missed long ago and typed well since is not weak.
        {"old lessons only", Join(Days(30, kOld, {{'Z', 10, 8}, {'A', 10, 0}}), Days(20, kNew, {{'Z', 10, 0}, {'A', 10, 1}})),
         "A"},
        // Lessons of long ago alone still tell: the latest twenty are whenever they were.
        {"all lessons old", Days(25, kOld, {{'V', 12, 6}, {'A', 12, 0}}), "V"},
        {"nothing missed", Days(20, kNew, {{'A', 20, 0}, {'S', 20, 0}}), ""},
    };
    for (const HistoryCase& c : cases) {
        const weak::PracticeHistory history = weak::HistoryOf(c.lessons);
        EXPECT_EQ(Keys(weak::ChooseWeakKeys(history)), c.weakKeys) << c.name;
        EXPECT_LE(history.recent.size(), 20u) << c.name;
    }
}

TEST(WeakKeys, KeepTheirCountsOverTheLastTwentyForTheScoreLine) {
    const auto lessons = Join(Days(5, kOld, {{'R', 100, 100}}), Days(20, kNew, {{'R', 10, 3}, {'A', 10, 0}}));
    const auto keys = weak::ChooseWeakKeys(weak::HistoryOf(lessons));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].expected, 200);
    EXPECT_EQ(keys[0].missed, 60);
    EXPECT_EQ(weak::MissPercent(keys[0].missed, keys[0].expected), 30);
}

TEST(WeakKeys, AreNamedAsTheKeyboardShowsThem) {
    const std::vector<std::pair<char, std::string>> cases = {{'R', "R"}, {'\r', "Enter"}, {'-', "-"}, {',', ","}};
    for (const auto& [key, name] : cases) EXPECT_EQ(weak::KeyName(key), name);
    const std::vector<std::tuple<int, int, int>> rates = {{0, 0, 0}, {1, 3, 33}, {2, 3, 67}, {1, 8, 13}, {5, 5, 100}};
    for (const auto& [missed, expected, percent] : rates) EXPECT_EQ(weak::MissPercent(missed, expected), percent);
}

// The bank's practice-1 words: the two drawn word sets.
std::vector<weak::WeakWord> PracticeWords() {
    std::vector<weak::WeakWord> words;
    for (const int first : {40, 120})
        for (int slot = first; slot < first + 40; ++slot) {
            const CString q = Sjis(QuestionBankText()[static_cast<size_t>(slot)]);
            words.push_back({q, q});
        }
    return words;
}

struct DrawCase {
    const char* name;
    std::string weakKeys;
    std::uint32_t seed;
    std::vector<std::string> firstWords;  // UTF-8, the first five drawn
};

TEST(WeakWords, ComeWithoutRepeatsAndFavourWordsHoldingTheWeakKeys) {
    const std::vector<DrawCase> cases = {
        {"Z and Y", "ZY", 7, {"なまず", "とうちゃん", "じゅうじか", "びょういん", "でぃすこ"}},
        {"G", "G", 7, {"まぐろ", "ぎょっとする", "￥５００", "でぃすこ", "あさがお"}},
        {"R N T", "RNT", 11, {"たこ", "うなぎ", "みかん", "かつお", "とうちゃん"}},
    };
    for (const DrawCase& c : cases) {
        weak::WeakWordDraw draw(PracticeWords(), c.weakKeys, c.seed);
        ASSERT_EQ(draw.Size(), 80u);
        // A whole round: every word once.
        std::set<int> seen;
        int weakFirst = 0, weakWords = 0;
        for (size_t i = 0; i < draw.Size(); ++i) {
            const int w = draw.Next();
            EXPECT_TRUE(seen.insert(w).second) << c.name << ": word " << w << " twice in a round";
            if (i < 20 && draw.WeakLetters(w) > 0) ++weakFirst;
            if (draw.WeakLetters(w) > 0) ++weakWords;
        }
        // A minute's questions (about twenty) hold clearly more words with weak keys than
        // a fair shuffle's quarter of them would.
        EXPECT_GT(weakFirst, std::min(19.0, 1.3 * weakWords / 4)) << c.name << ": " << weakFirst << " of 20, "
                                                                   << weakWords << " of 80 hold a weak key";
        std::vector<std::string> first;
        weak::WeakWordDraw again(PracticeWords(), c.weakKeys, c.seed);
        for (size_t i = 0; i < c.firstWords.size(); ++i) first.push_back(ToUtf8(again.Word(again.Next()).question));
        EXPECT_EQ(first, c.firstWords) << c.name;
    }
}

TEST(WeakWords, AreTheSameForTheSameSeed) {
    weak::WeakWordDraw a(PracticeWords(), "RN", 3), b(PracticeWords(), "RN", 3), c(PracticeWords(), "RN", 4);
    std::vector<int> da, db, dc;
    for (int i = 0; i < 30; ++i) {
        da.push_back(a.Next());
        db.push_back(b.Next());
        dc.push_back(c.Next());
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
}

TEST(WeakWords, ARoundDoesNotOpenWithTheWordThatEndedTheLast) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        const std::vector<weak::WeakWord> words = PracticeWords();
        const std::vector<weak::WeakWord> three(words.begin(), words.begin() + 3);
        weak::WeakWordDraw draw(three, "K", seed);
        int previous = -1;
        for (int i = 0; i < 30; ++i) {
            const int w = draw.Next();
            EXPECT_NE(w, previous) << "seed " << seed << ", draw " << i;
            previous = w;
        }
    }
}

TEST(WeakWords, KeysOfAReadingAreItsHintLetters) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"ねこ", "NEKO"}, {"じてんしゃ", "ZITENNSYA"}, {"りんご", "RINNGO"}, {"「おみゃー」", "[OMYA-]"}};
    for (const auto& [reading, keys] : cases) EXPECT_EQ(weak::KeysOf(Sjis(reading)), keys) << reading;
}

}  // namespace
}  // namespace kotopen::test
