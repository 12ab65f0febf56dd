// SPDX-License-Identifier: GPL-3.0-or-later
// Start, Next, the pause after a right answer, the clocks and the two ends of a lesson.

#include <set>

#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "tests/window/lesson_driving.h"

namespace kotopen::test {
namespace {

// Selection keys: difficulty, mode, problem set.
const std::vector<Step> kEasyPractice2Set0 = {"key Y", "key S", "key A"};  // timed, slots 0-9
const std::vector<Step> kEasyRealTestSet0 = {"key Y", "key H", "key A"};   // points, drawn from 0-19

// Chooses the lesson, presses Start and then runs the given steps, all in one Run, so the lambdas
// see a lesson already under way. Run has to return false, meaning that the program was still
// going after the last step; otherwise checks near the end might never have been made.
void RunLesson(HeadlessProgram& p, const std::vector<Step>& selection, std::vector<Step> steps) {
    std::vector<Step> all = selection;
    all.push_back(Click(IDC_START));
    all.insert(all.end(), steps.begin(), steps.end());
    EXPECT_FALSE(p.Run(all)) << "the program ended before the last step";
}

TEST(QuestionCycleFlow, StartPutsUpTheFirstQuestionAndTheClockOfTheLessonKind) {
    struct Case {
        const char* name;
        std::vector<Step> selection;
        bool timed;
    };
    const Case cases[] = {
        {"timed", kEasyPractice2Set0, true},
        {"points", kEasyRealTestSet0, false},
        {"points on words", {"key M", "key F", "key H"}, false},
    };
    for (const Case& c : cases) {
        HeadlessProgram p;
        RunLesson(p, c.selection, {[&] {
                      CLessonDlg& d = p.Lesson();
                      EXPECT_EQ(d.m_bRunning, 1) << c.name;
                      EXPECT_EQ(d.m_strQuestion, BankQuestion(d)) << c.name;
                      EXPECT_EQ(d.GetDlgItem(IDC_QUESTION)->GetWindowText(), d.m_strQuestion) << c.name;
                      // Only a timed lesson has a known first index; a points lesson draws its
                      // first question.
                      if (c.timed) {
                          EXPECT_EQ(d.m_nQuestion, 0) << c.name;
                      }
                      // The draw made by Start already counts, so a points lesson begins at 1,
                      // while a timed one goes through its slots in order and draws nothing.
                      EXPECT_EQ(d.m_nDrawCount, c.timed ? 0 : 1) << c.name;
                      // Exactly one of the two clocks runs: the seconds timer counts up in a timed
                      // lesson, the minute timer limits a points lesson.
                      EXPECT_EQ(TimerRunning(p, CLessonDlg::kSecondsTimer), c.timed) << c.name;
                      EXPECT_EQ(TimerRunning(p, CLessonDlg::kMinuteTimer), !c.timed) << c.name;
                      EXPECT_TRUE(d.GetDlgItem(IDC_NEXT)->IsWindowEnabled()) << c.name;
                      EXPECT_EQ(CWnd::GetFocus(), &d.m_editAnswer) << c.name;
                  }});
    }
}

TEST(QuestionCycleFlow, NextInAPointsLessonSkipsWithoutJudging) {
    HeadlessProgram p;
    int first = -1;
    RunLesson(p, kEasyRealTestSet0, {[&] {
                  CLessonDlg& d = p.Lesson();
                  first = d.m_nQuestion;
                  // The right answer sits in the box, not yet judged; an old "×" shows.
                  d.m_editAnswer.GetSafeHwnd()->text = d.m_strQuestion;
                  d.m_strMark = Sjis("×");
              },
              Click(IDC_NEXT),
              [&] {
                  CLessonDlg& d = p.Lesson();
                  EXPECT_NE(d.m_nQuestion, first);  // drawn without repeats
                  EXPECT_EQ(d.m_nDrawCount, 2);
                  EXPECT_EQ(d.m_strQuestion, BankQuestion(d));
                  // The box held the right answer, so any judging on the way would have given
                  // points here.
                  EXPECT_EQ(d.m_nPoints, 0);
                  EXPECT_TRUE(d.m_strMark.IsEmpty());
                  EXPECT_TRUE(d.m_editAnswer.GetWindowText().IsEmpty());
                  EXPECT_TRUE(d.IsWindowEnabled());
                  EXPECT_EQ(CWnd::GetFocus(), &d.m_editAnswer);
              },
              "key Enter",  // the default button: the same skip
              [&] { EXPECT_EQ(p.Lesson().m_nDrawCount, 3); }});
}

// The draw history is full at 39 entries, one less than the forty words, so one word of each round
// stays unseen before repeats become possible.
TEST(QuestionCycleFlow, PointsLessonOnFortyWordsShows39DifferentOnesThenStartsAfresh) {
    HeadlessProgram p;
    RunLesson(p, {"key Y", "key H", "key H"}, {[&] {
                  CLessonDlg& d = p.Lesson();
                  // Start has drawn the first word and the loop draws 38 more, 39 in all; a set of
                  // 39 therefore means that none came twice.
                  std::set<int> shown = {d.m_nQuestion};
                  for (int i = 0; i < 38; ++i) {
                      d.OnNext();
                      shown.insert(d.m_nQuestion);
                  }
                  EXPECT_EQ(shown.size(), 39u);
                  // The words of this set have the indexes 0 to 39.
                  EXPECT_GE(*shown.begin(), 0);
                  EXPECT_LE(*shown.rbegin(), 39);
                  EXPECT_EQ(d.m_nDrawCount, 39);
                  d.OnNext();  // the full history is emptied before this draw
                  EXPECT_EQ(d.m_nDrawCount, 1);
                  EXPECT_EQ(d.m_strQuestion, BankQuestion(d));
              }});
}

TEST(QuestionCycleFlow, NextInATimedLessonKeepsTheQuestionWhileTheAnswerIsWrong) {
    HeadlessProgram p;
    RunLesson(p, kEasyPractice2Set0,
              {Click(IDC_NEXT),
               [&] {
                   CLessonDlg& d = p.Lesson();
                   EXPECT_EQ(d.m_nQuestion, 0);
                   EXPECT_TRUE(d.m_strMark.IsEmpty());  // an empty box is not "×"
                   // The five kana take two bytes each in Shift-JIS, 10 in all, the same as these
                   // ten letters, so the answer is wrong by its content and not by its length.
                   d.m_editAnswer.SetWindowText("aiueoaiueo");  // as long as "あいうえお"
               },
               Click(IDC_NEXT),
               [&] {
                   CLessonDlg& d = p.Lesson();
                   EXPECT_EQ(d.m_nQuestion, 0);
                   EXPECT_EQ(d.m_strMark, Sjis("×"));
                   EXPECT_EQ(d.m_strAnswer, CString("aiueoaiueo"));
                   EXPECT_EQ(CWnd::GetFocus(), &d.m_editAnswer);
                   // Only a right answer starts the pause; after a wrong one the pupil can go on
                   // typing at once.
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kPauseTimer));
               }});
}

// Both kinds of lesson go through the same pause: the window is disabled and the 〇 stays up until
// the pause timer fires at 500 ms, and only then does the next question come. The steps split that
// time into 499 and 1 to pin down the moment.
TEST(QuestionCycleFlow, RightAnswerPausesHalfASecondAndEnterBeepsMeanwhile) {
    const std::vector<Step> lessons[] = {kEasyPractice2Set0, kEasyRealTestSet0};
    for (const auto& selection : lessons) {
        HeadlessProgram p;
        int question = -1;
        int beeps = 0;
        RunLesson(p, selection,
                  {[&] {
                       CLessonDlg& d = p.Lesson();
                       question = d.m_nQuestion;
                       EXPECT_TRUE(Answer(d, d.m_strQuestion));
                       EXPECT_FALSE(d.IsWindowEnabled());
                       EXPECT_TRUE(TimerRunning(p, CLessonDlg::kPauseTimer));
                       // Counted after the answer, so that any sound made by judging it is left
                       // out of the comparison.
                       beeps = p.backend.Beeps();
                   },
                   "key Enter", Click(IDC_NEXT), "advance 499",
                   [&] {
                       CLessonDlg& d = p.Lesson();
                       EXPECT_EQ(p.backend.Beeps(), beeps + 1);  // Enter beeps; a click does not arrive
                       EXPECT_EQ(d.m_nQuestion, question);
                       EXPECT_EQ(d.m_strMark, Sjis("〇"));
                       EXPECT_FALSE(d.IsWindowEnabled());
                   },
                   "advance 1",
                   [&] {
                       CLessonDlg& d = p.Lesson();
                       EXPECT_TRUE(d.IsWindowEnabled());
                       EXPECT_FALSE(TimerRunning(p, CLessonDlg::kPauseTimer));
                       EXPECT_NE(d.m_nQuestion, question);
                       EXPECT_EQ(d.m_strQuestion, BankQuestion(d));
                       EXPECT_TRUE(d.m_strMark.IsEmpty());
                       EXPECT_TRUE(d.m_editAnswer.GetWindowText().IsEmpty());
                       // The count has not moved since the check at 499 ms, so putting up the next
                       // question makes no beep.
                       EXPECT_EQ(p.backend.Beeps(), beeps + 1);
                   }});
    }
}

// The result dialogs open at the end of a lesson; a lesson that ended twice would open
// a second score dialog over the first.
void ExpectEndedOnce(HeadlessProgram& p) {
    EXPECT_EQ(p.Active()->templateId, IDD_SCORE);
    // A second score dialog would have the same template and pass the check above, so only the
    // number of dialogs shows that the lesson ended twice.
    EXPECT_EQ(p.backend.Dialogs().size(), 2u);
}

TEST(QuestionCycleFlow, TimedLessonEndsHalfASecondAfterTheTenthRightAnswerWithItsSeconds) {
    HeadlessProgram p;
    RunLesson(p, kEasyPractice2Set0,
              {[&] {
                   CLessonDlg& d = p.Lesson();
                   // Each question takes 650 ms to answer and 500 ms of pause: 11.5 s in
                   // all, of which the pauses make 5.
                   for (int i = 0; i < 10; ++i) {
                       // A failed ASSERT leaves only this lambda, not the whole test.
                       ASSERT_EQ(d.m_nQuestion, i);
                       ASSERT_EQ(d.m_strQuestion, d.m_strQuestions[i]);
                       p.backend.Advance(650);
                       ASSERT_TRUE(Answer(d, d.m_strQuestion));
                       // The tenth pause is left out here so that the steps after the loop can
                       // split it. The clock then stands at 10 * 650 + 9 * 500 = 11,000 ms.
                       if (i < 9) p.backend.Advance(500);
                   }
                   p.backend.Advance(499);
                   // At 11,499 ms the lesson window is still the active one, so no result dialog
                   // has opened yet.
                   EXPECT_EQ(p.Active(), d.GetSafeHwnd());
                   EXPECT_TRUE(TimerRunning(p, CLessonDlg::kSecondsTimer));
                   EXPECT_EQ(d.m_nPoints, 93);  // the points of slots 0 to 9, not yet replaced
               },
               "advance 1",
               [&] {
                   CLessonDlg& d = p.Lesson();
                   ExpectEndedOnce(p);
                   EXPECT_EQ(d.m_nSeconds, 11);
                   // The end of a timed lesson replaces the 93 points with the whole seconds
                   // taken: 11,500 ms count as 11.
                   EXPECT_EQ(d.m_nPoints, 11);
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kSecondsTimer));
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kMinuteTimer));
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kPauseTimer));
                   EXPECT_EQ(d.m_nQuestion, 9);  // no question after the tenth
               },
               "advance 5000",
               [&] {
                   ExpectEndedOnce(p);
                   // Five more seconds change nothing, which shows that the clock stopped with the
                   // lesson and is not merely hidden by the dialogs.
                   EXPECT_EQ(p.Lesson().m_nSeconds, 11);
               }});
}

// When Next itself accepts the last answer, the lesson ends within the click and not half a second
// later. The danger is a second end, once from Next and once from the pause that a right answer
// starts.
TEST(QuestionCycleFlow, TenthAnswerAcceptedByNextItselfEndsTheLessonOnce) {
    HeadlessProgram p;
    RunLesson(p, kEasyPractice2Set0,
              {[&] {
                   CLessonDlg& d = p.Lesson();
                   for (int i = 0; i < 9; ++i) {
                       ASSERT_TRUE(Answer(d, d.m_strQuestion));
                       p.backend.Advance(500);
                   }
                   // The right answer reaches the box unnoticed; Next judges and accepts it.
                   d.m_editAnswer.GetSafeHwnd()->text = d.m_strQuestion;
               },
               "advance 300", Click(IDC_NEXT),
               [&] {
                   CLessonDlg& d = p.Lesson();
                   ExpectEndedOnce(p);
                   // Nine pauses of 500 ms and the 300 ms before the click make 4,800 ms, cut down
                   // to 4 whole seconds.
                   EXPECT_EQ(d.m_nPoints, 4);  // 4.8 s counted
                   EXPECT_TRUE(d.IsWindowEnabled());
                   // A pause timer still running here would fire during the 2,000 ms below and end
                   // the lesson again.
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kPauseTimer));
               },
               "advance 2000",
               [&] {
                   ExpectEndedOnce(p);
                   EXPECT_EQ(p.Lesson().m_nPoints, 4);
               }});
}

TEST(QuestionCycleFlow, StartAgainRestartsIndexAndClockButKeepsPointsMarkAndAnswer) {
    HeadlessProgram p;
    RunLesson(p, kEasyPractice2Set0,
              {[&] {
                   CLessonDlg& d = p.Lesson();
                   for (int i = 0; i < 2; ++i) {
                       ASSERT_TRUE(Answer(d, d.m_strQuestion));
                       p.backend.Advance(500);
                   }
                   // With the two pauses this makes 3,200 ms, so the clock reads 3 and is 200 ms
                   // into its next second when Start is pressed.
                   p.backend.Advance(2200);
                   EXPECT_EQ(d.m_nSeconds, 3);
                   EXPECT_EQ(d.m_nQuestion, 2);
                   Answer(d, CString("sasisusesoxx"));  // "×"
               },
               Click(IDC_START),
               [&] {
                   CLessonDlg& d = p.Lesson();
                   EXPECT_EQ(d.m_nQuestion, 0);
                   EXPECT_EQ(d.m_strQuestion, d.m_strQuestions[0]);
                   // The timer itself starts afresh, not just the number. Had the old one gone on,
                   // its next tick would come 800 ms after Start, and the check at 999 ms would
                   // find 1 and not 0.
                   EXPECT_EQ(d.m_nSeconds, 0);
                   // The points of the first two answers; Start does not clear them.
                   EXPECT_EQ(d.m_nPoints, 15);
                   EXPECT_EQ(d.m_strMark, Sjis("×"));
                   // The wrong answer stays in the box together with its mark, even though another
                   // question is now up.
                   EXPECT_EQ(d.m_editAnswer.GetWindowText(), CString("sasisusesoxx"));
               },
               "advance 999", [&] { EXPECT_EQ(p.Lesson().m_nSeconds, 0); },
               "advance 1", [&] { EXPECT_EQ(p.Lesson().m_nSeconds, 1); }});
}

TEST(QuestionCycleFlow, StartAgainInAPointsLessonRestartsTheMinuteAndTheHistory) {
    HeadlessProgram p;
    int points = 0;
    RunLesson(p, kEasyRealTestSet0,
              {"advance 30000",
               [&] {
                   CLessonDlg& d = p.Lesson();
                   ASSERT_TRUE(Answer(d, d.m_strQuestion));
                   // The question is drawn, so its points are not known beforehand; they are read
                   // here for the later comparisons.
                   points = d.m_nPoints;
                   EXPECT_GT(points, 0);
               },
               "advance 500", Click(IDC_NEXT), Click(IDC_START),
               [&] {
                   CLessonDlg& d = p.Lesson();
                   // Three questions had been drawn by then: by the first Start, after the pause
                   // and by Next. The second Start empties the history, and its own draw makes 1.
                   EXPECT_EQ(d.m_nDrawCount, 1);
                   EXPECT_EQ(d.m_nPoints, points);
               },
               "advance 59999",  // 30.5 s after the first minute would have ended
               [&] { EXPECT_TRUE(TimerRunning(p, CLessonDlg::kMinuteTimer)); },
               "advance 1",
               [&] {
                   CLessonDlg& d = p.Lesson();
                   ExpectEndedOnce(p);
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kMinuteTimer));
                   // Unlike a timed lesson, a points lesson keeps its points at the end and does
                   // not replace them with seconds.
                   EXPECT_EQ(d.m_nPoints, points);
                   EXPECT_TRUE(d.IsWindowEnabled());
               }});
}

// The answer comes at 59,800 ms, so its pause would last until 60,300 ms, but the minute ends at
// 60,000 ms, when 200 of the 500 ms have passed. The end of the lesson has to cancel the pause, or
// its timer would put up a question behind the dialogs.
TEST(QuestionCycleFlow, MinuteEndingInsideThePausePutsUpNoFurtherQuestion) {
    HeadlessProgram p;
    int question = -1;
    RunLesson(p, kEasyRealTestSet0,
              {"advance 59800",
               [&] {
                   CLessonDlg& d = p.Lesson();
                   question = d.m_nQuestion;
                   ASSERT_TRUE(Answer(d, d.m_strQuestion));
               },
               "advance 200",
               [&] {
                   CLessonDlg& d = p.Lesson();
                   ExpectEndedOnce(p);
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kMinuteTimer));
                   EXPECT_FALSE(TimerRunning(p, CLessonDlg::kPauseTimer));
                   // The pause had disabled the window, and since its timer will no longer fire,
                   // the end of the lesson has to enable it again.
                   EXPECT_TRUE(d.IsWindowEnabled());
                   // The input method went off before the score dialog opened.
                   EXPECT_FALSE(TheInputMethod()->IsOpen());
                   EXPECT_FALSE(InputMethodActiveFor(d.m_editAnswer.GetSafeHwnd()));
               },
               "advance 1000",
               [&] {
                   CLessonDlg& d = p.Lesson();
                   ExpectEndedOnce(p);
                   // The 1,000 ms go well past the 300 that were left of the pause, so a surviving
                   // timer would have changed the question by now. The 〇 of the last answer stays
                   // for the same reason.
                   EXPECT_EQ(d.m_nQuestion, question);  // no question put up behind the dialogs
                   EXPECT_EQ(d.m_strMark, Sjis("〇"));
               }});
}

}  // namespace
}  // namespace kotopen::test
