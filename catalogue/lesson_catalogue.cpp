// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/lesson_catalogue.h"

namespace kotopen {
namespace {

constexpr LessonKind T = LessonKind::Timed;
constexpr LessonKind P = LessonKind::Points;
constexpr bool kOffered = true, kHidden = false;

// The number is (difficulty x 3 + mode) x 4 + problem set for the bank's lessons, as the
// history has always stored it; a lesson added later takes the next free number and
// keeps it. The real test offers sets 0, 2 and 3; practice offers 0, 1 and 2. The real
// test with set 1 keeps no records; practice on the kanji set keeps its sections though
// no dialog offers it. The hard practice relabels sets 0 and 1 (contracted sounds) and
// its lesson line calls set 2 by set 0's label, so the titles name the buttons.
constexpr Lesson kLessons[] = {
    // no  name                       difficulty mode     set block kind section        label offered   title
    {0,  "easy-real-aiueo",           kEasy, kRealTest,  0, 0,  P, "や,テ,あい",   0, kOffered, "やさしい もんだい / ほんばん テスト / あいうえお"},
    {1,  "easy-real-gagigu",          kEasy, kRealTest,  1, 1,  P, "",             1, kHidden,  "やさしい もんだい / ほんばん テスト / がぎぐげご"},
    {2,  "easy-real-hiragana",        kEasy, kRealTest,  2, 4,  P, "や,テ,ひら",   2, kOffered, "やさしい もんだい / ほんばん テスト / ひらがな"},
    {3,  "easy-real-kanji",           kEasy, kRealTest,  3, 8,  P, "や,テ,漢字",   3, kOffered, "やさしい もんだい / ほんばん テスト / 漢字カタカナ"},
    {4,  "easy-practice1-aiueo",      kEasy, kPractice1, 0, 0,  T, "や,れ1,あい",  0, kOffered, "やさしい もんだい / れんしゅう 1 / あいうえお"},
    {5,  "easy-practice1-gagigu",     kEasy, kPractice1, 1, 1,  T, "や,れ1,がぎ",  1, kOffered, "やさしい もんだい / れんしゅう 1 / がぎぐげご"},
    {6,  "easy-practice1-hiragana",   kEasy, kPractice1, 2, 4,  P, "や,れ1,ひら",  2, kOffered, "やさしい もんだい / れんしゅう 1 / ひらがな"},
    {7,  "easy-practice1-kanji",      kEasy, kPractice1, 3, 8,  P, "や,れ1,漢字",  3, kHidden,  "やさしい もんだい / れんしゅう 1 / 漢字カタカナ"},
    {8,  "easy-practice2-aiueo",      kEasy, kPractice2, 0, 0,  T, "や,れ2,あい",  0, kOffered, "やさしい もんだい / れんしゅう 2 / あいうえお"},
    {9,  "easy-practice2-gagigu",     kEasy, kPractice2, 1, 1,  T, "や,れ2,がぎ",  1, kOffered, "やさしい もんだい / れんしゅう 2 / がぎぐげご"},
    {10, "easy-practice2-hiragana",   kEasy, kPractice2, 2, 4,  P, "や,れ2,ひら",  2, kOffered, "やさしい もんだい / れんしゅう 2 / ひらがな"},
    {11, "easy-practice2-kanji",      kEasy, kPractice2, 3, 8,  P, "や,れ2,漢字",  3, kHidden,  "やさしい もんだい / れんしゅう 2 / 漢字カタカナ"},
    {12, "hard-real-aiueo",           kHard, kRealTest,  0, 0,  P, "む,テ,あい",   4, kOffered, "むつかしい もんだい / ほんばん テスト / あいうえお"},
    {13, "hard-real-gagigu",          kHard, kRealTest,  1, 0,  P, "",             5, kHidden,  "むつかしい もんだい / ほんばん テスト / がぎぐげご"},
    {14, "hard-real-hiragana",        kHard, kRealTest,  2, 12, P, "む,テ,ひら",   6, kOffered, "むつかしい もんだい / ほんばん テスト / ひらがな"},
    {15, "hard-real-kanji",           kHard, kRealTest,  3, 16, P, "む,テ,漢字",   7, kOffered, "むつかしい もんだい / ほんばん テスト / 漢字カタカナ"},
    {16, "hard-practice1-nya",        kHard, kPractice1, 0, 2,  T, "む,れ1,あい",  4, kOffered, "むつかしい もんだい / れんしゅう 1 / にゃにぃにゅにぇにょ"},
    {17, "hard-practice1-dya",        kHard, kPractice1, 1, 3,  T, "む,れ1,がぎ",  5, kOffered, "むつかしい もんだい / れんしゅう 1 / でゃでぃでゅでぇでょ"},
    {18, "hard-practice1-hiragana",   kHard, kPractice1, 2, 12, P, "む,れ1,ひら",  6, kOffered, "むつかしい もんだい / れんしゅう 1 / ひらがな"},
    {19, "hard-practice1-kanji",      kHard, kPractice1, 3, 16, P, "む,れ1,漢字",  7, kHidden,  "むつかしい もんだい / れんしゅう 1 / 漢字カタカナ"},
    {20, "hard-practice2-nya",        kHard, kPractice2, 0, 2,  T, "む,れ2,あい",  4, kOffered, "むつかしい もんだい / れんしゅう 2 / にゃにぃにゅにぇにょ"},
    {21, "hard-practice2-dya",        kHard, kPractice2, 1, 3,  T, "む,れ2,がぎ",  5, kOffered, "むつかしい もんだい / れんしゅう 2 / でゃでぃでゅでぇでょ"},
    {22, "hard-practice2-hiragana",   kHard, kPractice2, 2, 12, P, "む,れ2,ひら",  6, kOffered, "むつかしい もんだい / れんしゅう 2 / ひらがな"},
    {23, "hard-practice2-kanji",      kHard, kPractice2, 3, 16, P, "む,れ2,漢字",  7, kHidden,  "むつかしい もんだい / れんしゅう 2 / 漢字カタカナ"},
    // Practice 1 on the pupil's own weak keys, whichever difficulty led to it (the row says
    // easy): a points lesson of a minute whose words come from the weak-key draw, not from
    // a block of the bank (the block is only the kind's and a fallback's).
    {24, "practice1-weak-keys",       kEasy, kPractice1, kWeakKeySet, 4, P, "れ1,にがて", 2, kOffered, "れんしゅう 1 / にがてキー",
     LessonSource::WeakKeys},
    // A teacher's word list, one lesson per mode whichever difficulty led to it (the row
    // says easy): the history names the list beside the number, and each list keeps its
    // best five in sections of its own (WordListSection), so the section here is only the
    // mode's part of their names.
    {25, "words-real",                kEasy, kRealTest,  kWordListSet, 0, P, "テ",  0, kOffered, "先生の問題 / ほんばん テスト",   LessonSource::WordList},
    {26, "words-practice1",           kEasy, kPractice1, kWordListSet, 0, P, "れ1", 0, kOffered, "先生の問題 / れんしゅう 1",     LessonSource::WordList},
    {27, "words-practice2",           kEasy, kPractice2, kWordListSet, 0, P, "れ2", 0, kOffered, "先生の問題 / れんしゅう 2",     LessonSource::WordList},
};

constexpr bool NumberedInOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kLessons)); ++i)
        if (kLessons[i].number != i) return false;
    return std::size(kLessons) == kLessonNumbers;
}
static_assert(NumberedInOrder(), "a lesson's number is its row, and kLessonNumbers counts them");

constexpr bool KindsFollowTheRule() {
    for (const Lesson& l : kLessons)
        if (l.source == LessonSource::Bank && l.kind != KindOf(l.mode, l.block)) return false;
    return true;
}
static_assert(KindsFollowTheRule(), "the kind column and the question cycle's rule must agree");

constexpr std::array<std::string_view, 2> kDifficultyLabels = {"やさしい もんだい", "むつかしい もんだい"};
constexpr std::array<std::string_view, 3> kModeLabels = {"ほんばん テスト", "れんしゅう 1", "れんしゅう 2"};
constexpr std::array<std::string_view, 8> kProblemSetLabels = {
    // easy, sets 0 to 3
    "あいうえお", "がぎぐげご", "ひらがな", "漢字カタカナ",
    // hard, sets 0 to 3
    "にゃにぃにゅにぇにょ", "でゃでぃでゅでぇでょ", "にゃにぃにゅにぇにょ", "漢字カタカナ",
};

}  // namespace

std::span<const Lesson> Lessons() { return kLessons; }

const Lesson* FindLesson(int difficulty, int mode, int problemSet) {
    // A lesson of another source is the same whichever difficulty led to it.
    for (const Lesson& l : kLessons)
        if ((l.source != LessonSource::Bank || l.difficulty == difficulty) && l.mode == mode && l.problemSet == problemSet)
            return &l;
    return nullptr;
}

const Lesson* LessonNumbered(int number) {
    return number >= 0 && number < static_cast<int>(std::size(kLessons)) ? &kLessons[number] : nullptr;
}

const Lesson* FindSourceLesson(LessonSource source, int mode) {
    for (const Lesson& l : kLessons)
        if (l.source == source && l.mode == mode) return &l;
    return nullptr;
}

const Lesson* LessonNamed(std::string_view name) {
    for (const Lesson& l : kLessons)
        if (l.name == name) return &l;
    return nullptr;
}

const std::array<std::string_view, 2>& DifficultyLabelText() { return kDifficultyLabels; }
const std::array<std::string_view, 3>& ModeLabelText() { return kModeLabels; }
const std::array<std::string_view, 8>& ProblemSetLabelText() { return kProblemSetLabels; }

std::string_view SetLabelOf(const Lesson& lesson) {
    if (lesson.source == LessonSource::WeakKeys) return "にがてキー";
    if (lesson.source == LessonSource::WordList) return "先生の問題";  // the list's title where it is known
    return kProblemSetLabels[static_cast<size_t>(lesson.setLabel)];
}

const Lesson& WeakKeyLesson() {
    for (const Lesson& l : kLessons)
        if (l.source == LessonSource::WeakKeys) return l;
    return kLessons[0];
}

std::string WordListSection(const Lesson& lesson, std::string_view listId) {
    return "先生の問題," + std::string(listId) + "," + std::string(lesson.section);
}

std::string_view ProblemSetLabel(int difficulty, int problemSet) {
    for (const Lesson& l : kLessons)
        if (l.source == LessonSource::Bank && l.difficulty == difficulty && l.problemSet == problemSet)
            return kProblemSetLabels[static_cast<size_t>(l.setLabel)];
    return {};
}

}  // namespace kotopen
