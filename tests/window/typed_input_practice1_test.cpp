// SPDX-License-Identifier: GPL-3.0-or-later
// Practice 1: the input method is off and every key is tested against the hint before it
// reaches the answer box; the program converts the letters and echoes the kana itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The last text drawn outside a paint, as the echo shows it, or null.
const DrawText* LastDrawing(const CLessonDlg& d) {
    // Walks the window's own list from the newest entry back, passing over drawings of other
    // kinds. The pointer returned points into that list, so use it before anything more is drawn
    // or cleared.
    const auto& ops = d.GetSafeHwnd()->layerOps;
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
        if (const auto* t = std::get_if<DrawText>(&it->op)) return t;
    return nullptr;
}

// Gives "" when nothing was drawn, which cannot be told from a drawing of empty text; a test that
// needs the difference asks LastDrawing for null.
std::string EchoText(const CLessonDlg& d) {
    const DrawText* t = LastDrawing(d);
    return t != nullptr ? ToUtf8(t->text) : "";
}

// Commands typed against one fixed question, and the lesson's state afterwards. The box holds the
// letters as typed until the hint is complete, while the echo already shows finished syllables as
// kana.
struct LetterCase {
    std::vector<std::string> commands;
    const char* box;
    // Counts accepted letters only, and so is also the position of the next one in the hint: after
    // "kak" it is 3, and the next key is the fourth letter, I.
    int typedLetters;
    // Becomes '\r' once the hint has no letters left.
    char nextKey;
    int beeps;
    // True in just those cases where no letter has been accepted; from the first accepted letter
    // on, the echo with its "_" takes the caret's place.
    bool caretShown;
    const char* echo;
};

// Traced for "kak" followed by "q": K, A and K match the hint, so the box reads "kak" and the echo
// "かk_". The next letter wanted is I, so Q is refused with one beep and changes nothing else.
TEST(PracticeOneTyping, OnlyTheNextHintLetterReachesTheAnswerBox) {
    // "かきくけこ": hint KA KI KU KE KO, letters K A K I K U K E K O.
    const LetterCase cases[] = {
        {{"type k"}, "k", 1, 'A', 0, false, "k_"},
        {{"key K"}, "k", 1, 'A', 1, false, "k_"},  // Shift's own key-down is refused
        {{"type kA"}, "ka", 2, 'K', 1, false, "か_"},
        {{"type x"}, "", 0, 'K', 1, true, ""},
        {{"type a"}, "", 0, 'K', 1, true, ""},
        {{"type kx"}, "k", 1, 'A', 1, false, "k_"},
        {{"type kak", "type q"}, "kak", 3, 'I', 1, false, "かk_"},
        {{"key Esc", "key Backspace", "key Space", "key Tab", "key Left", "key Up", "key Shift"}, "", 0, 'K', 7, true, ""},
        {{"type ka", "key Backspace", "key Right"}, "ka", 2, 'K', 2, false, "か_"},
        // Ctrl and the control character it makes with a letter are both refused; so are
        // Alt and a letter, even the expected one.
        {{"key Ctrl+A", "key Ctrl+Z", "key Ctrl+V", "key Ctrl+Backspace"}, "", 0, 'K', 8, true, ""},
        {{"type ka", "key Ctrl+A", "type k", "key Shift+Insert"}, "kak", 3, 'I', 4, false, "かk_"},
        {{"key Alt+K", "type k"}, "k", 1, 'A', 1, false, "k_"},
        {{"type kakikukek"}, "kakikukek", 9, 'O', 0, false, "かきくけk_"},
        // The tenth letter completes the hint: the kana are judged, accepted and replace the letters.
        {{"type kakikukeko"}, "かきくけこ", 10, '\r', 0, false, "かきくけこ_"},
        {{"type kakikukeko", "type o"}, "かきくけこ", 10, '\r', 1, false, "かきくけこ_"},
    };
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.commands.front());
        HeadlessProgram program;
        std::vector<Step> steps = Join({StartEasyLesson(test::kPractice1Key, 'a'), {PutUpQuestion(program, "かきくけこ")}});
        // Declared outside the steps because one step fills it and a later one reads it; both hold
        // it by reference.
        int beepsBefore = 0;
        // Must come after the start and the question and before the commands, so that only beeps
        // caused by the commands are counted.
        steps.push_back(std::function<void()>([&] { beepsBefore = program.backend.Beeps(); }));
        steps.insert(steps.end(), c.commands.begin(), c.commands.end());
        steps.push_back(std::function<void()>([&] {
            const CLessonDlg& d = program.Lesson();
            EXPECT_EQ(program.Active(), d.GetSafeHwnd()) << "Esc must not end practice 1";
            EXPECT_EQ(ToUtf8(d.m_editAnswer.GetWindowText()), c.box);
            EXPECT_EQ(d.m_nTypedLetters, c.typedLetters);
            EXPECT_EQ(d.m_chNextKey, c.nextKey);
            EXPECT_EQ(program.backend.Beeps() - beepsBefore, c.beeps);
            EXPECT_EQ(d.m_editAnswer.GetSafeHwnd()->caretShown, c.caretShown);
            EXPECT_EQ(EchoText(d), c.echo);
        }));
        program.Run(steps);
    }
}

TEST(PracticeOneTyping, TheEchoShowsTheKanaInBlueOverTheAnswerBox) {
    HeadlessProgram program;
    program.Run(Join({StartEasyLesson(test::kPractice1Key, 'a'),
                      {PutUpQuestion(program, "かきくけこ"), "type kak", std::function<void()>([&] {
                           const CLessonDlg& d = program.Lesson();
                           const CRect echo = d.m_stcEcho.GetSafeHwnd()->rect;
                           const DrawText* t = LastDrawing(d);
                           ASSERT_NE(t, nullptr);
                           EXPECT_EQ(ToUtf8(t->text), "かk_");
                           // The echo is drawn on the dialog, not in the control, so its position
                           // is the control's corner plus a small margin.
                           EXPECT_EQ(t->x, echo.left + 2);
                           EXPECT_EQ(t->y, echo.top + 1);
                           EXPECT_EQ(t->color, RGB(0, 0, 255));
                           // Opaque text paints its own background; without that, each longer echo
                           // would show the earlier one through it.
                           EXPECT_TRUE(t->opaque);
                           EXPECT_EQ(t->pointSizeTenths, 250);
                           // The answer kept by the lesson has no "_", which belongs to the
                           // drawing alone.
                           EXPECT_EQ(ToUtf8(d.m_strAnswer), "かk");
                           // One drawing per accepted letter, each over the last.
                           EXPECT_EQ(d.GetSafeHwnd()->layerOps.size(), 3u);
                       })}}));
}

// The sixth letter of "tyotto" completes the hint, and from then on the box holds kana in place of
// the letters.
TEST(PracticeOneTyping, AcceptedKanaReplaceTheLettersAndKeepTheFocus) {
    HeadlessProgram program;
    program.Run(Join({StartEasyLesson(test::kPractice1Key, 'a'),
                      {PutUpQuestion(program, "ちょっと"), "type tyotto", std::function<void()>([&] {
                           const CLessonDlg& d = program.Lesson();
                           EXPECT_EQ(ToUtf8(d.m_editAnswer.GetWindowText()), "ちょっと");
                           EXPECT_EQ(ToUtf8(d.m_strAnswer), "ちょっと");
                           EXPECT_EQ(ToUtf8(d.m_strMark), "〇");
                           // All four characters score two points, the small "ょ" and "っ" included:
                           // 4 x 2 = 8.
                           EXPECT_EQ(d.m_nPoints, 8);  // judged once, not again on the kana
                           EXPECT_EQ(d.GetSafeHwnd()->focus, d.m_editAnswer.GetSafeHwnd());
                           // The letters' echo is covered; the kana are echoed once more.
                           ASSERT_EQ(d.GetSafeHwnd()->layerOps.size(), 1u);
                           EXPECT_EQ(EchoText(d), "ちょっと_");
                       })}}));
}

TEST(PracticeOneTyping, StartAgainClearsTheLettersAndTheirEcho) {
    HeadlessProgram program;
    program.Run(Join({StartEasyLesson(test::kPractice1Key, 'a'),
                      {PutUpQuestion(program, "かきくけこ"), "type kak", test::Click(IDC_START), std::function<void()>([&] {
                           const CLessonDlg& d = program.Lesson();
                           EXPECT_EQ(ToUtf8(d.m_editAnswer.GetWindowText()), "");
                           // Null, not an empty text: the drawings themselves have to be gone
                           // after the restart.
                           EXPECT_EQ(LastDrawing(d), nullptr);
                           EXPECT_EQ(d.m_nTypedLetters, 0);
                           EXPECT_TRUE(d.m_editAnswer.GetSafeHwnd()->caretShown);
                           EXPECT_EQ(d.GetSafeHwnd()->focus, d.m_editAnswer.GetSafeHwnd());
                       }),
                       "type-question", std::function<void()>([&] {
                           const CLessonDlg& d = program.Lesson();
                           // Compared with the question the restarted lesson now holds, so the
                           // test does not depend on which one that is.
                           EXPECT_EQ(d.m_editAnswer.GetWindowText(), d.m_strQuestion);
                           EXPECT_EQ(ToUtf8(d.m_strMark), "〇");
                           // No baseline is taken, so the letters before the restart, the restart
                           // itself and the whole second answer must all be silent.
                           EXPECT_EQ(program.backend.Beeps(), 0);
                       })}}));
}

TEST(PracticeOneTyping, ClicksCannotMoveTheCaret) {
    // A mouse message sent to one window, and whether it is held back from that window and where
    // the focus ends up.
    struct ClickCase {
        int target;  // control id, 0 for the window itself
        UINT message;
        CPoint at;  // in the target's client area
        bool swallowed;
        bool focusOnAnswer;
    };
    // A left press inside the box is swallowed but still brings the focus there; x = 3 counts as
    // inside, x = 2 does not and goes through. Right presses and double clicks are swallowed on
    // every target listed and leave the focus alone. A single left press on a button has to pass,
    // or the button could not be used.
    const ClickCase cases[] = {
        {IDC_ANSWER, WM_LBUTTONDOWN, {40, 10}, true, true},
        {IDC_ANSWER, WM_LBUTTONDOWN, {3, 3}, true, true},
        {IDC_ANSWER, WM_LBUTTONDOWN, {2, 10}, false, true},  // on the formatting rectangle's edge
        {IDC_ECHO, WM_LBUTTONDOWN, {40, 5}, true, true},     // the echo lies over the box
        {IDC_START, WM_LBUTTONDOWN, {10, 10}, false, false},
        {IDC_ANSWER, WM_LBUTTONDBLCLK, {40, 10}, true, false},
        {IDC_ANSWER, WM_RBUTTONDOWN, {40, 10}, true, false},
        {0, WM_RBUTTONDOWN, {5, 5}, true, false},
        {IDC_START, WM_LBUTTONDBLCLK, {10, 10}, true, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.message << " at " << c.at.x << "," << c.at.y);
        HeadlessProgram program;
        program.Run(Join({StartEasyLesson(test::kPractice1Key, 'a'), {std::function<void()>([&] {
                              CLessonDlg& d = program.Lesson();
                              // Starting the lesson leaves the focus in the answer box, so it is
                              // moved away first; otherwise focusOnAnswer would hold even for a
                              // click that did nothing.
                              d.GetDlgItem(IDC_CHOOSE)->SetFocus();
                              HWND target = c.target == 0 ? d.GetSafeHwnd() : d.GetSafeHwnd()->Child(c.target);
                              const Delivery delivery =
                                  DeliverMessage({target, c.message, 0, MAKELPARAM(c.at.x, c.at.y)});
                              EXPECT_EQ(delivery == Delivery::Swallowed, c.swallowed);
                              EXPECT_EQ(d.GetSafeHwnd()->focus == d.m_editAnswer.GetSafeHwnd(), c.focusOnAnswer);
                              // Clicks are dropped silently, unlike refused keys, which beep.
                              EXPECT_EQ(program.backend.Beeps(), 0);
                          })}}));
    }
}

// The counterpart to the practice 1 tests: in the real test the same presses at (40, 10),
// swallowed there, have to reach the box, and so does Backspace, which practice 1 refuses with a
// beep.
TEST(PracticeOneTyping, OtherModesLeaveKeysAndClicksAlone) {
    HeadlessProgram program;
    program.Run(Join({StartEasyLesson(test::kRealTestKey, 'a'), {std::function<void()>([&] {
                          CLessonDlg& d = program.Lesson();
                          HWND answer = d.m_editAnswer.GetSafeHwnd();
                          EXPECT_NE(DeliverMessage({answer, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 10)}), Delivery::Swallowed);
                          EXPECT_NE(DeliverMessage({answer, WM_RBUTTONDOWN, 0, MAKELPARAM(40, 10)}), Delivery::Swallowed);
                          EXPECT_NE(DeliverMessage({answer, WM_KEYDOWN, VK_BACK, 0}), Delivery::Swallowed);
                          EXPECT_EQ(program.backend.Beeps(), 0);
                      })}}));
}

}  // namespace
}  // namespace kotopen
