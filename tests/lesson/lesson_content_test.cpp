// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson catalogue: blocks and kinds of the offered lessons, the bank, and the
// random draws without repeats.

#include <gtest/gtest.h>

#include <set>

#include "catalogue/lesson_catalogue.h"
#include "lesson/question_draw.h"
#include "platform/core/encoding.h"
#include "res/program_resources.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

// Pins the fixed lesson data and the random draws that run on it. The fixture installs the program
// resources in its constructor, which googletest runs afresh before each test body, so they are
// set before a test builds its dialog. The draw tests seed the generator first, then let Draws
// drive one dialog through its block, history count and current question. A drawn number is an
// index inside the block; adding ten times the block gives the slot in the bank.
class LessonContentTest : public testing::Test {
protected:
    LessonContentTest() { SetResources(&ProgramResources()); }
};

TEST_F(LessonContentTest, OfferedLessonsHaveTheirBlocksAndKinds) {
    struct Case {
        int difficulty, mode, set, block;
        LessonKind kind;
    };
    // In these rows difficulty and set alone fix the block: sets 0 to 3 give 0, 1, 4, 8 when easy
    // and 2, 3, 12, 16 when hard. The mode changes only the kind, Timed where a practice mode
    // meets blocks 0 to 3.
    const Case cases[] = {
        {kEasy, kRealTest, 0, 0, LessonKind::Points},   {kEasy, kRealTest, 2, 4, LessonKind::Points},
        {kEasy, kRealTest, 3, 8, LessonKind::Points},   {kEasy, kPractice1, 0, 0, LessonKind::Timed},
        {kEasy, kPractice2, 1, 1, LessonKind::Timed},   {kEasy, kPractice1, 2, 4, LessonKind::Points},
        {kHard, kRealTest, 0, 0, LessonKind::Points},   {kHard, kRealTest, 2, 12, LessonKind::Points},
        {kHard, kRealTest, 3, 16, LessonKind::Points},  {kHard, kPractice2, 0, 2, LessonKind::Timed},
        {kHard, kPractice1, 1, 3, LessonKind::Timed},   {kHard, kPractice2, 2, 12, LessonKind::Points},
        // the two combinations no dialog offers still have blocks
        {kEasy, kRealTest, 1, 1, LessonKind::Points},   {kHard, kPractice1, 3, 16, LessonKind::Points},
    };
    for (const Case& c : cases) {
        const Lesson* lesson = FindLesson(c.difficulty, c.mode, c.set);
        ASSERT_NE(lesson, nullptr) << c.difficulty << c.mode << c.set;
        EXPECT_EQ(lesson->block, c.block) << c.difficulty << c.mode << c.set;
        EXPECT_EQ(lesson->kind, c.kind) << c.difficulty << c.mode << c.set;
        EXPECT_EQ(KindOf(c.mode, lesson->block), c.kind) << c.difficulty << c.mode << c.set;
    }
}

TEST_F(LessonContentTest, BankHoldsItsTextsAsTheLessonsRelyOnThem) {
    CLessonDlg dlg;
    // Slots 135 and 151 are indices 15 and 31 of block 12, so one lesson can show the same word
    // twice though its draws differ.
    EXPECT_EQ(dlg.m_strQuestions[135], dlg.m_strQuestions[151]);
    EXPECT_EQ(ToUtf8(dlg.m_strQuestions[135]), "びょういん");
    const int labelOfSlot[][2] = {{0, 0}, {10, 1}, {20, 4}, {30, 5}};
    for (const auto& [slot, label] : labelOfSlot) EXPECT_EQ(dlg.m_strQuestions[slot], dlg.m_strProblemSetLabels[label]);
    EXPECT_EQ(dlg.m_strQuestions[33].Bytes().substr(0, 4), "\x82\xA4\x81\x4A");  // う and a separate ゛
    EXPECT_EQ(ToUtf8(dlg.m_strQuestions[139]), "１２：３０");
    EXPECT_EQ(ToUtf8(dlg.m_strQuestions[199]), "時間");
    EXPECT_EQ(dlg.m_strProblemSetLabels[4], dlg.m_strProblemSetLabels[6]);
    EXPECT_EQ(ToUtf8(dlg.m_strModeLabels[1]), "れんしゅう 1");
    for (const CString& q : dlg.m_strQuestions) EXPECT_FALSE(q.IsEmpty());
}

// Runs the draws of a points lesson: Start empties the history, and every next question
// empties it first when it holds 39 entries.
std::vector<int> Draws(CLessonDlg& dlg, int block, int count) {
    dlg.m_nBlock = block;
    dlg.m_nDrawCount = 0;
    std::vector<int> drawn;
    for (int i = 0; i < count; ++i) {
        // Checked before the draw, so a caller that stops after 39 draws still sees the full
        // count.
        if (i > 0 && dlg.m_nDrawCount == 39) dlg.m_nDrawCount = 0;
        dlg.DrawQuestion();
        drawn.push_back(dlg.m_nQuestion);
    }
    return drawn;
}

TEST_F(LessonContentTest, BlockZeroDrawsInCyclesOfAllTwenty) {
    CLessonDlg dlg;
    for (unsigned seed : {1u, 7u, 12345u}) {
        SeedQuestionDraws(seed);
        const auto drawn = Draws(dlg, 0, 40);
        // The halves are checked apart because repeats are barred only within a cycle; the second
        // must bring back the numbers of the first.
        const std::set<int> first(drawn.begin(), drawn.begin() + 20);
        const std::set<int> second(drawn.begin() + 20, drawn.end());
        EXPECT_EQ(first.size(), 20u);
        EXPECT_EQ(*first.rbegin(), 19);
        EXPECT_EQ(second.size(), 20u);
        EXPECT_EQ(dlg.m_nDrawCount, 0);  // emptied by the twentieth draw itself
    }
}

TEST_F(LessonContentTest, LargeBlocksDrawThirtyNineDifferentOfForty) {
    CLessonDlg dlg;
    for (int block : {4, 8, 12, 16}) {
        SeedQuestionDraws(static_cast<unsigned>(block));
        const auto drawn = Draws(dlg, block, 39);
        const std::set<int> distinct(drawn.begin(), drawn.end());
        EXPECT_EQ(distinct.size(), 39u) << block;
        // The set is sorted, so its last element is the largest index drawn.
        EXPECT_LE(*distinct.rbegin(), 39);
        EXPECT_EQ(dlg.m_nDrawCount, 39);  // the next question empties it
        // Block 16 reaches furthest: 39 + 160 = 199, the highest slot allowed here.
        EXPECT_LE(dlg.m_nQuestion + 10 * block, 199);
    }
}

TEST_F(LessonContentTest, IndexZeroCanBeDrawnFirst) {
    CLessonDlg dlg;
    bool zeroFirst = false;
    // Draws empties the history on every call, so each seed gets a true first draw from the same
    // dialog.
    for (unsigned seed = 0; seed < 200 && !zeroFirst; ++seed) {
        SeedQuestionDraws(seed);
        zeroFirst = Draws(dlg, 0, 1)[0] == 0;
    }
    EXPECT_TRUE(zeroFirst);
}

}  // namespace
}  // namespace kotopen
