// SPDX-License-Identifier: GPL-3.0-or-later
// The real test and practice 2: the pupil types through the input method, and a
// composition that completes the question is committed without the pupil's Enter.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/question_bank.h"
#include "platform/core/app.h"
#include "platform/core/dispatch.h"
#include "res/resource_ids.h"
#include "tests/window/typed_input_lesson.h"

namespace kotopen {
namespace {

using test::HeadlessProgram;
using test::Join;
using test::PutUpQuestion;
using test::StartEasyLesson;
using test::Step;

// Looked up afresh at every call, because the focus moves as windows open and close. An active
// window must exist, since its focus field is read at once; when that field is null the active
// window itself stands in.
HWND Focus() {
    HWND active = ActiveWindow();
    return active->focus != nullptr ? active->focus : active;
}

// The lambda asks for the focus when the step runs; this constant is initialised before a test has
// started its program, when there is no window to ask for.
const Step kShiftLeft = std::function<void()>([] { PressKey(Focus(), {VK_LEFT, 0, true}); });

// The box already holds the question (accepted) and takes typing again.
const Step kAnsweredAndTypingAgain = std::function<void()>([] {
    // Being a shared constant, the step has no program to capture and finds the lesson through the
    // application instead. It may only run while the main window is a CLessonDlg, as the cast
    // yields null for another class.
    auto* d = dynamic_cast<CLessonDlg*>(AfxGetApp()->m_pMainWnd);
    // The mark "〇" that the case expects comes from this text: the long composition typed
    // afterwards never equals "ねこ" and stays open beside it.
    d->m_editAnswer.SetWindowText(d->m_strQuestion);
    d->EnableWindow(TRUE);
});

// One lesson, the question put up in it, what the pupil types, and the state expected right after.
// The last three strings are UTF-8, and an empty mark means the answer was judged neither right
// nor wrong.
struct CompositionCase {
    char modeKey;
    char setKey;
    const char* question;
    // Steps rather than plain strings, so that a case can mix commands such as "key Space" with
    // functions such as kShiftLeft.
    std::vector<Step> typing;
    const char* box;
    const char* composition;
    const char* mark;
};

// Box and composition are compared together, which tells committed text from text still open. For
// "いぬ", typing "ine" leaves "いね" in the composition, the box empty and no mark. Enter moves "いね"
// into the box, where its four bytes match the question's length, so the mark becomes "×".
TEST(TypingThroughTheInputMethod, CompositionIsCommittedTheMomentItCompletesTheQuestion) {
    const char p2 = test::kPractice2Key;
    const char real = test::kRealTestKey;
    const CompositionCase cases[] = {
        // Fixed kana (sets 0 to 2).
        {p2, 'a', "あいうえお", {"type aiueo"}, "あいうえお", "", "〇"},
        {p2, 'a', "あいうえお", {"type aiue"}, "", "あいうえ", ""},
        {real, 'a', "あいうえお", {"type aiueo"}, "あいうえお", "", "〇"},
        {real, 'h', "ねこ", {"type ne", "key Space", "type ko"}, "ねこ", "", "〇"},  // Space converts nothing
        {real, 'h', "ねこ", {"type ne", "key Enter", "type ko"}, "ねこ", "", "〇"},  // the box's text counts too
        {p2, 'h', "いぬ", {"type ine"}, "", "いね", ""},
        {p2, 'h', "いぬ", {"type ine", "key Backspace", "type nu"}, "いぬ", "", "〇"},
        {p2, 'h', "いぬ", {"type ine", "key Esc"}, "", "", ""},
        {p2, 'h', "いぬ", {"type ine", "key Enter"}, "いね", "", "×"},
        // Long compositions complete the question too (every long question of the bank: below).
        {p2, 'g', "ふぁふぃふふぇふぉ", {"type fafifufefo"}, "ふぁふぃふふぇふぉ", "", "〇"},
        {p2, 'g', "きゃきぃきゅきぇきょ", {"type kyakyikyukyekyo"}, "きゃきぃきゅきぇきょ", "", "〇"},
        {p2, 'g', "きゃきぃきゅきぇきょ", {"type kyakyikyukyek"}, "", "きゃきぃきゅきぇk", ""},
        {p2, 'h', "ねこ", {kAnsweredAndTypingAgain, "type kyakyikyukyekyo"}, "ねこ", "きゃきぃきゅきぇきょ", "〇"},
        // Conversion (set 3): what the conversion shows is the composition.
        {real, 'k', "テレビ", {"type terebi"}, "", "てれび", ""},
        {real, 'k', "テレビ", {"type terebi", "key Space"}, "テレビ", "", "〇"},
        {real, 'k', "テレビ", {"type terebi", "key F7"}, "テレビ", "", "〇"},
        {real, 'k', "学校", {"type gakkou", "key Space"}, "学校", "", "〇"},
        {real, 'k', "学校", {"type gakkou", "key Space", "key Esc"}, "", "がっこう", ""},
        // Anthy first cuts じを|かく as 字を|確; a shorter first segment re-cuts the rest as
        // 字|を|書く. (Committing teaches Anthy the cut, so a second run in the same process
        // gets it from Space alone, with the same outcome.)
        {real, 'k', "字を書く", {"type jiwokaku", "key Space", kShiftLeft}, "字を書く", "", "〇"},
    };
    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modeKey << c.setKey << " " << c.question << " " << c.box << "|"
                                        << c.composition);
        HeadlessProgram program;
        // The question goes up after the lesson has started, replacing the one the start chose,
        // and before the first key. PutUpQuestion keeps only the pointer to the text, so the case
        // must outlive the run.
        std::vector<Step> steps = Join({StartEasyLesson(c.modeKey, c.setKey), {PutUpQuestion(program, c.question)}, c.typing});
        steps.push_back(std::function<void()>([&] {
            const CLessonDlg& d = program.Lesson();
            EXPECT_EQ(ToUtf8(d.m_editAnswer.GetWindowText()), c.box);
            EXPECT_EQ(ToUtf8(TheInputMethod()->CompositionString()), c.composition);
            // The backend's view of the composition has to agree with the input method's, also
            // when a commit has just emptied it.
            EXPECT_EQ(ToUtf8(program.backend.Composition().text), c.composition);
            EXPECT_EQ(ToUtf8(d.m_strMark), c.mark);
            // Counted from the start of the program, so starting the lesson must be silent as
            // well.
            EXPECT_EQ(program.backend.Beeps(), 0);
        }));
        program.Run(steps);
    }
}

// However long the question, the composition that completes it is committed at once.
TEST(TypingThroughTheInputMethod, EveryLongQuestionOfTheBankIsCommittedWhenComplete) {
    int longQuestions = 0;
    for (const std::string_view question : QuestionBankText()) {
        // GetLength counts Shift-JIS bytes, two for a kana, so a question of nine kana (18) is
        // skipped and one of ten (20) is taken.
        if (Sjis(question).GetLength() < 20) continue;  // ten characters and more
        ++longQuestions;
        SCOPED_TRACE(question);
        HeadlessProgram program;
        // A string_view need not end in a null character, while PutUpQuestion takes a C string and
        // reads it only when its step runs. The copy provides the terminator and lives until Run
        // returns.
        const std::string text(question);
        std::vector<Step> steps =
            Join({StartEasyLesson(test::kPractice2Key, 'g'), {PutUpQuestion(program, text.c_str()), "type-question"}});
        steps.push_back(std::function<void()>([&] {
            const CLessonDlg& d = program.Lesson();
            EXPECT_EQ(ToUtf8(d.m_editAnswer.GetWindowText()), text);
            EXPECT_TRUE(TheInputMethod()->CompositionString().IsEmpty());
            EXPECT_EQ(ToUtf8(d.m_strMark), "〇");
            EXPECT_EQ(program.backend.Beeps(), 0);
        }));
        program.Run(steps);
    }
    // Keeps the loop from passing without having tested anything. The number has to follow the
    // question bank whenever a question of this length is added or removed.
    EXPECT_EQ(longQuestions, 16);
}

// The two conversion values differ only in bit 0x800: it is set for the kana sets 'a', 'g' and
// 'h', and clear for set 'k', where Space converts. Practice 1 has the input method off whatever
// the set.
TEST(TypingThroughTheInputMethod, StartSetsTheInputMethodByModeAndProblemSet) {
    const struct {
        char modeKey;
        char setKey;
        bool on;
        DWORD conversion;
        DWORD sentence;
    } cases[] = {
        {test::kRealTestKey, 'a', true, 0x819, 0},    {test::kRealTestKey, 'h', true, 0x819, 0},
        {test::kRealTestKey, 'k', true, 0x19, 0x10},  {test::kPractice2Key, 'a', true, 0x819, 0},
        {test::kPractice2Key, 'g', true, 0x819, 0},   {test::kPractice2Key, 'h', true, 0x819, 0},
        {test::kPractice1Key, 'a', false, 0, 0},      {test::kPractice1Key, 'h', false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modeKey << c.setKey);
        HeadlessProgram program;
        std::vector<Step> steps = StartEasyLesson(c.modeKey, c.setKey);
        steps.push_back(std::function<void()>([&] {
            const CLessonDlg& d = program.Lesson();
            const InputMethod* im = TheInputMethod();
            EXPECT_EQ(InputMethodActiveFor(d.m_editAnswer.GetSafeHwnd()), c.on);
            EXPECT_EQ(d.m_editAnswer.GetSafeHwnd()->imeAttached, c.on);
            EXPECT_EQ(im->IsOpen(), c.on);
            // With the input method off the modes are not compared, so the zeros in the practice 1
            // rows are placeholders and not expectations.
            if (c.on) {
                EXPECT_EQ(im->ConversionMode(), c.conversion);
                EXPECT_EQ(im->SentenceMode(), c.sentence);
            }
            // Holds for every row: practice 1 also starts with the focus in the answer box,
            // although its input method is off.
            EXPECT_EQ(d.GetSafeHwnd()->focus, d.m_editAnswer.GetSafeHwnd());
        }));
        program.Run(steps);
    }
}

TEST(TypingThroughTheInputMethod, SwitchingOffMovesTheFocusToNextAndDropsTheComposition) {
    HeadlessProgram program;
    program.Run(Join({StartEasyLesson(test::kPractice2Key, 'h'),
                      {PutUpQuestion(program, "いぬ"), "type in", std::function<void()>([&] {
                           CLessonDlg& d = program.Lesson();
                           d.SetInputMethod(FALSE);
                           HWND next = d.GetSafeHwnd()->Child(IDC_NEXT);
                           EXPECT_EQ(d.GetSafeHwnd()->focus, next);
                           EXPECT_FALSE(InputMethodActiveFor(d.m_editAnswer.GetSafeHwnd()));
                           // The open "in" is thrown away, not committed: neither the box nor the
                           // composition keeps it.
                           EXPECT_TRUE(d.m_editAnswer.GetWindowText().IsEmpty());
                           EXPECT_TRUE(TheInputMethod()->CompositionString().IsEmpty());
                           d.SetInputMethod(TRUE);
                           // Switching on again restores the input method for the answer box but
                           // does not bring the focus back; it stays on the button.
                           EXPECT_EQ(d.GetSafeHwnd()->focus, next);
                           EXPECT_TRUE(InputMethodActiveFor(d.m_editAnswer.GetSafeHwnd()));
                       })}}));
}

// What is still being composed when the minute is up is not judged afterwards.
TEST(TypingThroughTheInputMethod, CompositionOpenAtTheEndOfTheMinuteIsNotJudged) {
    HeadlessProgram program;
    // The clock moves only after the typing, by 60000 ms, so the lesson's time runs out with the
    // pupil's last keys already delivered.
    program.Run(Join({StartEasyLesson(test::kPractice2Key, 'h'),
                      {PutUpQuestion(program, "いぬ"), "type inununu", "advance 60000", std::function<void()>([&] {
                           // The lesson window can still be read here although the score dialog is
                           // now the active one.
                           CLessonDlg& d = program.Lesson();
                           EXPECT_EQ(program.Active()->templateId, 208);  // the score dialog
                           EXPECT_TRUE(d.m_strMark.IsEmpty());
                           EXPECT_TRUE(d.m_editAnswer.GetWindowText().IsEmpty());
                       })}}));
}

}  // namespace
}  // namespace kotopen
