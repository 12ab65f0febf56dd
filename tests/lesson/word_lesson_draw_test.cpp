// SPDX-License-Identifier: GPL-3.0-or-later
// A word list's lesson draws every question once in a shuffled order, then shuffles again
// without starting on the question just shown.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lesson/question_draw.h"
#include "platform/core/encoding.h"
#include "res/program_resources.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

WordList ListOf(int count) {
    WordList list;
    list.id = "test";
    list.title = "test";
    // The text of a question is its index, so a list of 3 holds "0", "1" and "2" and no two
    // questions are alike.
    for (int i = 0; i < count; ++i) {
        CString question;
        question.Format("%d", i);
        list.questions.push_back({question, question, true, i + 1});
    }
    return list;
}

TEST(WordLessonDraw, GivesEveryQuestionOnceARoundAndNeverTheSameTwiceInARow) {
    SetResources(&ProgramResources());
    // A single question cannot help but repeat, hence the exception below. Two is the tightest
    // other case: a round that ended on 1 must be followed by 0 and then 1.
    for (const int count : {1, 2, 3, 7, 40, 41, 500}) {
        for (const unsigned seed : {1u, 38u, 12345u}) {
            CLessonDlg dlg;
            SeedQuestionDraws(seed);
            dlg.m_wordLists = {ListOf(count)};
            dlg.m_nWordList = 0;
            dlg.m_nMode = kPractice2;
            dlg.m_nProblemSet = kWordListSet;
            ASSERT_TRUE(dlg.WordLesson());
            // Kept outside the loop over rounds so that the seam is checked too: the first draw of
            // a round against the last of the one before. -1 is no index, so the very first draw
            // passes.
            int last = -1;
            for (int round = 0; round < 3; ++round) {
                std::set<int> seen;
                for (int i = 0; i < count; ++i) {
                    dlg.DrawQuestion();
                    const int drawn = dlg.m_nWordQuestion;
                    ASSERT_GE(drawn, 0);
                    ASSERT_LT(drawn, count);
                    // insert gives false when this round already had the question.
                    EXPECT_TRUE(seen.insert(drawn).second) << count << " questions, seed " << seed << ", round " << round;
                    if (count > 1) {
                        EXPECT_NE(drawn, last) << count << " questions, seed " << seed << ", round " << round;
                    }
                    last = drawn;
                }
                EXPECT_EQ(static_cast<int>(seen.size()), count);
            }
        }
    }
}

}  // namespace
}  // namespace kotopen
