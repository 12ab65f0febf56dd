// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson catalogue: its lookups, and names and titles that tell every lesson apart.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue/lesson_catalogue.h"

namespace kotopen {
namespace {

// Checks the catalogue's lookups against each other and against fixed rows, then walks all lessons
// for rules that hold across the table. A lesson can be reached by its choices, its number or its
// name, and the tests compare the pointers, so each route has to lead to the same entry and not to
// an equal copy. Word-list lessons share the table with the bank lessons but follow rules of their
// own.
TEST(LessonCatalogue, FindsEachLessonByItsChoicesItsNumberAndItsName) {
    struct Case {
        const char* name;
        int number, difficulty, mode, set, block;
        const char* section;
    };
    // In these rows the number is 12 for hard, plus 4 for each step of mode, plus the set:
    // hard-practice2-dya is 12 + 8 + 1 = 21. The block does not follow from the set: set 2 is
    // block 4 in the easy real test and 12 in the hard first practice.
    const Case cases[] = {
        {"easy-real-aiueo", 0, kEasy, kRealTest, 0, 0, "や,テ,あい"},
        {"easy-real-gagigu", 1, kEasy, kRealTest, 1, 1, ""},
        {"easy-real-hiragana", 2, kEasy, kRealTest, 2, 4, "や,テ,ひら"},
        {"easy-practice1-gagigu", 5, kEasy, kPractice1, 1, 1, "や,れ1,がぎ"},
        {"easy-practice2-kanji", 11, kEasy, kPractice2, 3, 8, "や,れ2,漢字"},
        {"hard-real-aiueo", 12, kHard, kRealTest, 0, 0, "む,テ,あい"},
        {"hard-real-gagigu", 13, kHard, kRealTest, 1, 0, ""},
        {"hard-practice1-nya", 16, kHard, kPractice1, 0, 2, "む,れ1,あい"},
        {"hard-practice1-hiragana", 18, kHard, kPractice1, 2, 12, "む,れ1,ひら"},
        {"hard-practice2-dya", 21, kHard, kPractice2, 1, 3, "む,れ2,がぎ"},
        {"hard-practice2-kanji", 23, kHard, kPractice2, 3, 16, "む,れ2,漢字"},
    };
    for (const Case& c : cases) {
        const Lesson* byChoices = FindLesson(c.difficulty, c.mode, c.set);
        // Stops here on a failed lookup, since the block and section are read through this pointer
        // below.
        ASSERT_NE(byChoices, nullptr) << c.name;
        EXPECT_EQ(byChoices, LessonNumbered(c.number)) << c.name;
        EXPECT_EQ(byChoices, LessonNamed(c.name)) << c.name;
        EXPECT_EQ(byChoices->block, c.block) << c.name;
        EXPECT_EQ(byChoices->section, c.section) << c.name;
    }
}

TEST(LessonCatalogue, FindsNothingForChoicesNumbersOrNamesItDoesNotHold) {
    EXPECT_EQ(FindLesson(2, kRealTest, 0), nullptr);
    EXPECT_EQ(FindLesson(kEasy, 3, 0), nullptr);
    // kWordListSet itself does find a lesson, so the value tried here lies beyond it.
    EXPECT_EQ(FindLesson(kEasy, kRealTest, kWordListSet + 2), nullptr);
    EXPECT_EQ(FindLesson(kHard, kPractice1, -1), nullptr);
    // Numbers start at 0, which makes kLessonNumbers the first one past the end.
    for (const int number : {-1, kLessonNumbers, 100}) EXPECT_EQ(LessonNumbered(number), nullptr) << number;
    // A name has to match exactly: a trailing space, other letter case or a mere beginning of a
    // name finds nothing.
    for (const char* name : {"", "easy-real-hiragana ", "Easy-Real-Hiragana", "easy-real"})
        EXPECT_EQ(LessonNamed(name), nullptr) << '"' << name << '"';
}

TEST(LessonCatalogue, NamesAndTitlesTellEveryLessonApart) {
    std::set<std::string_view> names, titles;
    for (const Lesson& l : Lessons()) {
        // insert gives false in second when the value is already in the set, so the failure names
        // the lesson that repeats one.
        EXPECT_TRUE(names.insert(l.name).second) << l.name;
        EXPECT_TRUE(titles.insert(l.title).second) << l.title;
        for (const char c : l.name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << l.name;
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kLessonNumbers));
}

TEST(LessonCatalogue, OffersTheRealTestsSetsZeroTwoThreeAndPracticesSetsZeroOneTwo) {
    int offered = 0;
    for (const Lesson& l : Lessons()) {
        if (l.source != LessonSource::Bank) continue;  // offered in rows below the sets
        // Real tests leave out set 1 and practices leave out set 3; the real-test rows of set 1 in
        // the first test also have an empty section.
        const bool expected = l.mode == kRealTest ? l.problemSet != 1 : l.problemSet != 3;
        EXPECT_EQ(l.offered, expected) << l.name;
        offered += l.offered ? 1 : 0;
    }
    // Two difficulties times three modes times three of the four sets make 18.
    EXPECT_EQ(offered, 18);
}

TEST(LessonCatalogue, FindsAWordListsLessonOfEachModeWhicheverTheDifficulty) {
    struct Case {
        int mode;
        std::string_view name;
    };
    const Case cases[] = {{kRealTest, "words-real"}, {kPractice1, "words-practice1"}, {kPractice2, "words-practice2"}};
    for (const Case& c : cases) {
        const Lesson* lesson = FindSourceLesson(LessonSource::WordList, c.mode);
        ASSERT_NE(lesson, nullptr) << c.name;
        EXPECT_EQ(lesson->name, c.name);
        EXPECT_EQ(lesson->kind, LessonKind::Points) << c.name;
        EXPECT_TRUE(lesson->offered) << c.name;
        // With kWordListSet the difficulty makes no difference: easy and hard give the same entry.
        for (const int difficulty : {kEasy, kHard}) EXPECT_EQ(FindLesson(difficulty, c.mode, kWordListSet), lesson) << c.name;
    }
    // Each list's sections are its own, and no bank lesson's.
    EXPECT_EQ(WordListSection(*FindSourceLesson(LessonSource::WordList, kPractice1), "unit-3"), "先生の問題,unit-3,れ1");
}

TEST(LessonCatalogue, LabelsTheProblemSetsAsTheLessonLineShowsThem) {
    struct Case {
        int difficulty, set;
        std::string_view label;
    };
    // Labels depend on difficulty and set together, and they are not unique: hard sets 0 and 2
    // read the same, so a label cannot stand for a set. Choices outside the table give an empty
    // label.
    const Case cases[] = {
        {kEasy, 0, "あいうえお"},        {kEasy, 3, "漢字カタカナ"},
        {kHard, 0, "にゃにぃにゅにぇにょ"}, {kHard, 1, "でゃでぃでゅでぇでょ"},
        {kHard, 2, "にゃにぃにゅにぇにょ"},  // the hard word set keeps the original's label
        {kHard, 4, ""},                 {2, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProblemSetLabel(c.difficulty, c.set), c.label) << c.difficulty << c.set;
}

}  // namespace
}  // namespace kotopen
