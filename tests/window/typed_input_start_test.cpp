// SPDX-License-Identifier: GPL-3.0-or-later
// Before Start: the S and M keys act by key code whatever the modifiers, and nothing can
// be typed into the answer box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/dispatch.h"
#include "res/resource_ids.h"
#include "tests/window/typed_input_lesson.h"

namespace kotopen {
namespace {

using test::HeadlessProgram;
using test::Step;

// Chooses an easy lesson and stays idle, before Start.
std::vector<Step> ChooseEasyLesson(char modeKey, char setKey) {
    return {"key y", std::string("key ") + modeKey, std::string("key ") + setKey};
}

// One state of the held keys, in the order shift, ctrl, so {false, true} means Ctrl alone.
struct Modifiers {
    bool shift, ctrl;
};
// The four states cover both keys up, each one alone and both together, so neither key can change
// the outcome unnoticed.
constexpr Modifiers kModifiers[] = {{false, false}, {true, false}, {false, true}, {true, true}};
constexpr char kModeKeys[] = {test::kRealTestKey, test::kPractice1Key, test::kPractice2Key};

// The control with the focus takes the key, or the window itself when no control has it. It needs
// an active window, as the pointer is read without a check.
HWND Focus() {
    HWND active = ActiveWindow();
    return active->focus != nullptr ? active->focus : active;
}

TEST(KeysBeforeStart, SStartsTheLessonWhateverTheModifiers) {
    for (const char mode : kModeKeys) {
        for (const Modifiers m : kModifiers) {
            SCOPED_TRACE(testing::Message() << "mode key " << mode << " shift " << m.shift << " ctrl " << m.ctrl);
            HeadlessProgram program;
            std::vector<Step> steps = ChooseEasyLesson(mode, 'a');
            // The lesson window is looked up inside the step, because it exists only while Run is
            // driving the program.
            steps.push_back(std::function<void()>([&] {
                CLessonDlg& d = program.Lesson();
                ASSERT_EQ(d.m_bRunning, 0);
                // The character follows the modifiers as a keyboard gives it: Ctrl+S is 0x13
                // whether or not Shift is down, then 'S' with Shift and 's' without. The key code
                // stays 'S' in all four cases, and that is what must start the lesson.
                PressKey(Focus(), {'S', m.ctrl ? '\x13' : m.shift ? 'S' : 's', m.shift, m.ctrl});
                EXPECT_EQ(d.m_bRunning, 1);
                EXPECT_FALSE(d.m_strQuestion.IsEmpty());
                EXPECT_TRUE(d.m_editAnswer.GetWindowText().IsEmpty());
                EXPECT_EQ(program.backend.Beeps(), 0);
            }));
            program.Run(steps);
        }
    }
}

// With Ctrl the key carries '\r', the character Enter carries too, so a handler going by the
// character would take Ctrl+M for Enter.
TEST(KeysBeforeStart, MOpensTheLessonSelectionWhateverTheModifiers) {
    for (const Modifiers m : kModifiers) {
        SCOPED_TRACE(testing::Message() << "shift " << m.shift << " ctrl " << m.ctrl);
        HeadlessProgram program;
        std::vector<Step> steps = ChooseEasyLesson(test::kPractice2Key, 'a');
        // Starts as false and is checked after Run, so the test also fails if the step that sets
        // it is never reached.
        bool opened = false;
        // The selection runs its dialogs inside the key press: the next step finds them open.
        steps.push_back(std::function<void()>([&] { PressKey(Focus(), {'M', m.ctrl ? '\r' : 'm', m.shift, m.ctrl}); }));
        steps.push_back(std::function<void()>([&] {
            opened = program.Active() != nullptr && program.Active()->templateId == IDD_DIFFICULTY;
            EXPECT_TRUE(program.Lesson().m_editAnswer.GetWindowText().IsEmpty());
        }));
        program.Run(steps);
        EXPECT_TRUE(opened);
    }
}

TEST(KeysBeforeStart, NothingCanBeTypedBeforeStart) {
    for (const char mode : kModeKeys) {
        SCOPED_TRACE(mode);
        HeadlessProgram program;
        std::vector<Step> steps = ChooseEasyLesson(mode, 'a');
        // The answer box gets the focus first. Without this, an empty box could just mean that the
        // keys went to another control.
        steps.push_back(std::function<void()>([&] { program.Lesson().m_editAnswer.SetFocus(); }));
        steps.push_back("type aiueo12-,.");
        steps.push_back(std::function<void()>([&] {
            const CLessonDlg& d = program.Lesson();
            EXPECT_TRUE(d.m_editAnswer.GetWindowText().IsEmpty());
            EXPECT_EQ(d.m_bRunning, 0);
            EXPECT_EQ(d.m_nTypedLetters, 0);
            EXPECT_EQ(program.backend.Beeps(), 0);
        }));
        program.Run(steps);
    }
}

TEST(KeysBeforeStart, OnceRunningSAndMAreTypedLetters) {
    HeadlessProgram program;
    std::vector<Step> steps = test::StartEasyLesson(test::kPractice2Key, 'h');
    steps.push_back(test::PutUpQuestion(program, "すずめ"));
    steps.push_back("type sum");
    // "su" has become す and the m still waits as a letter for its vowel. The lesson window is
    // still the active one, so M did not open the selection.
    steps.push_back(std::function<void()>([&] {
        EXPECT_EQ(program.Active(), program.Lesson().GetSafeHwnd());
        EXPECT_EQ(ToUtf8(TheInputMethod()->CompositionString()), "すm");
    }));
    program.Run(steps);
}

}  // namespace
}  // namespace kotopen
