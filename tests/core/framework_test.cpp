// SPDX-License-Identifier: GPL-3.0-or-later
// The framework's message path and dialog behaviour on the headless backend.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/dialog.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/headless/headless_backend.h"

namespace kotopen {
namespace {

// Runs small dialogs on the headless backend and checks which messages reach them, in what order
// and with what effect. The fixture installs a backend and a resource source, then Run queues
// events and opens the dialog, whose modal loop works through them. RecordingDialog logs key
// messages before they are handled and the commands, changes, timers and cancels that come of
// them, so most tests compare one log with an expected list. Since DoModal blocks, whatever should
// happen while a dialog is open has to be queued beforehand.
constexpr int kTestDialog = 900;
constexpr int kInnerDialog = 901;
constexpr int kPixelDialog = 902;
constexpr int kEdit = 10;
constexpr int kDefault = 11;
constexpr int kAccessKeyed = 12;
constexpr int kHint = 13;

// The edit box is the only tab stop, and tests that press keys without setting the focus count on
// it having the focus. In the last label "&&" stands for a plain ampersand, so the access key is
// the R after the single one.
constexpr std::array kTestControls = {
    ControlTemplate{kEdit, ControlKind::Edit, WS_VISIBLE | WS_TABSTOP | ES_LOWERCASE, "", 10, 10, 100, 14},
    ControlTemplate{kDefault, ControlKind::Button, WS_VISIBLE | BS_DEFPUSHBUTTON, "OK", 10, 30, 50, 14},
    ControlTemplate{IDCANCEL, ControlKind::Button, WS_VISIBLE | BS_PUSHBUTTON, "Cancel", 70, 30, 50, 14},
    ControlTemplate{kAccessKeyed, ControlKind::Button, WS_VISIBLE | BS_PUSHBUTTON, "やり&&なおす(&R)", 130, 30, 60, 14},
};
// There is no edit box here, so a letter typed into this dialog is logged as key messages without
// a change. Its one button has IDCANCEL.
constexpr std::array kInnerControls = {
    ControlTemplate{IDCANCEL, ControlKind::Button, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Back", 10, 10, 50, 14},
};
// The size of the lesson window and of its hint box, in its 16-point dialog font.
constexpr std::array kPixelControls = {
    ControlTemplate{kHint, ControlKind::Static, WS_VISIBLE | WS_GROUP | SS_LEFT | SS_SUNKEN, "", 36, 47, 127, 15},
};
const DialogTemplate kTemplates[] = {
    {kTestDialog, WS_POPUP, 0, "", 200, 100, "ＭＳ Ｐゴシック", 16, kTestControls},
    {kInnerDialog, WS_POPUP, 0, "", 100, 50, "ＭＳ Ｐゴシック", 16, kInnerControls},
    {kPixelDialog, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | DS_SETFONT | DS_MODALFRAME, WS_EX_APPWINDOW, "", 232, 171,
     "ＭＳ Ｐゴシック", 16, kPixelControls},
};

class TestResources : public ResourceSource {
public:
    // The pointer leads into kTemplates, which outlives every dialog; an unknown id gives null.
    const DialogTemplate* Dialog(int id) const override {
        for (const auto& t : kTemplates)
            if (t.id == id) return &t;
        return nullptr;
    }
    CString String(int) const override { return {}; }
    bool Bitmap(int, BitmapInfo*) const override { return false; }
    bool Icon(int) const override { return false; }
};

// A dialog that writes down what reaches it, and can swallow chosen messages.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(int id = kTestDialog) : CDialog(id) {}
    std::vector<std::string> log;
    std::vector<std::pair<UINT, WPARAM>> characters;  // WM_CHAR and WM_SYSCHAR on their way
    UINT swallow = 0;
    std::function<void(RecordingDialog&)> onTimer;

    // Logging comes before the swallow check, so a swallowed message still shows in the log and
    // only its effects are absent.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) log.push_back("pre keydown " + std::to_string(msg->wParam));
        if (msg->message == WM_CHAR) log.push_back(std::string("pre char ") + static_cast<char>(msg->wParam));
        if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) characters.emplace_back(msg->message, msg->wParam);
        // TRUE tells the caller that the message is dealt with, so it goes no further. The default
        // of 0 equals none of the key messages.
        if (msg->message == swallow) return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    const MessageMap* GetMessageMap() const override {
        // The map is static because a pointer to it is returned, and it links to CDialog's map,
        // where messages without an entry here are looked up.
        static const MessageMap map{CDialog::GetMessageMap(),
                                    {
                                        OnCommandEntry(kDefault, &RecordingDialog::OnDefault),
                                        OnCommandEntry(kAccessKeyed, &RecordingDialog::OnAccessKeyed),
                                        OnNotifyEntry(EN_CHANGE, kEdit, &RecordingDialog::OnChange),
                                        OnTimerEntry(&RecordingDialog::OnTimerTick),
                                    }};
        return &map;
    }
    void OnCancel() override {
        // Logged first, as the base class then ends the dialog.
        log.push_back("cancel");
        CDialog::OnCancel();
    }

private:
    void OnDefault() { log.push_back("default button"); }
    void OnAccessKeyed() { log.push_back("access-keyed button"); }
    // Reads the box at the time of the notification, so the log shows whether the new text was
    // already in place.
    void OnChange() { log.push_back("change " + ToUtf8(GetDlgItem(kEdit)->GetWindowText())); }
    void OnTimerTick(UINT id) {
        log.push_back("timer " + std::to_string(id));
        if (onTimer) onTimer(*this);
    }
};

class FrameworkTest : public testing::Test {
protected:
    FrameworkTest() {
        // The backend is installed as a pointer to a member, so the destructor takes it out again
        // before the members go.
        SetBackend(&backend);
        SetResources(&resources);
    }
    ~FrameworkTest() override { SetBackend(nullptr); }

    // Runs the dialog with the given events; the last one should end it.
    int Run(RecordingDialog& dlg, std::vector<HeadlessBackend::Event> events) {
        for (auto& e : events) backend.Post(std::move(e));
        // -2 remains only if the events ran out before the dialog ended; it differs from the
        // button ids used as results.
        int result = -2;
        try {
            result = dlg.DoModal();
        } catch (const EventsExhausted&) {
        }
        // Events left over hold references to this test's dialog and must not run in a later one.
        backend.DropPendingEvents();
        return result;
    }
    void Press(UINT vk, char ch = 0) {
        // The target is picked once, so the release goes to the same window even if the press
        // moves the focus. With no focused control the dialog itself gets the key.
        HWND target = ActiveWindow()->focus != nullptr ? ActiveWindow()->focus : ActiveWindow();
        PressKey(target, {vk, ch});
        ReleaseKey(target, {vk, ch});
    }

    HeadlessBackend backend;
    TestResources resources;
};

TEST_F(FrameworkTest, KeyDownComesFirstAndItsCharacterOnlyIfItWentThrough) {
    struct Case {
        UINT swallow;
        std::vector<std::string> expected;
    };
    // Swallowing the key-down of A means that no character is made and the text stays unchanged;
    // swallowing Escape's key-down likewise prevents the cancel. Swallowing WM_CHAR stops only the
    // typing, since Escape acts on its key-down.
    const Case cases[] = {
        {0, {"pre keydown 65", "pre char a", "change a", "pre keydown 27", "cancel"}},
        {WM_KEYDOWN, {"pre keydown 65", "pre keydown 27"}},
        {WM_CHAR, {"pre keydown 65", "pre char a", "pre keydown 27", "cancel"}},
    };
    for (const Case& c : cases) {
        RecordingDialog dlg;
        dlg.swallow = c.swallow;
        // The closing EndDialog is needed for the case in which Escape itself is swallowed.
        Run(dlg, {[&] { Press('A', 'a'); }, [&] { Press(VK_ESCAPE, 0x1B); }, [&] { dlg.EndDialog(IDABORT); }});
        EXPECT_EQ(dlg.log, c.expected) << "swallowing " << c.swallow;
    }
}

TEST_F(FrameworkTest, ACtrlCombinationMakesItsControlCharacter) {
    struct Case {
        const char* name;
        KeyStroke key;
        std::vector<std::pair<UINT, WPARAM>> expected;
    };
    // The flags after the character are Shift, Ctrl and Alt. Ctrl with a letter gives the letter's
    // place in the alphabet, with or without Shift: V is the 22nd, so 0x16, and Z the 26th, so
    // 0x1A. A digit, or Ctrl together with Alt, gives no character, and Alt alone gives
    // WM_SYSCHAR.
    const Case cases[] = {
        {"Ctrl+A", {'A', 'a', false, true}, {{WM_CHAR, 0x01}}},
        {"Ctrl+V", {'V', 'v', false, true}, {{WM_CHAR, 0x16}}},
        {"Ctrl+Shift+Z", {'Z', 'Z', true, true}, {{WM_CHAR, 0x1A}}},
        {"Ctrl+Backspace", {VK_BACK, 0x08, false, true}, {{WM_CHAR, 0x7F}}},
        {"Ctrl+Enter", {VK_RETURN, '\r', false, true}, {}},  // the dialog takes Enter's key-down
        {"Shift+Insert", {VK_INSERT, 0, true}, {{WM_CHAR, 0x16}}},  // pastes, as Ctrl+V
        {"Shift+Delete", {VK_DELETE, 0, true}, {{WM_CHAR, 0x18}}},  // cuts, as Ctrl+X
        {"Ctrl+1", {'1', '1', false, true}, {}},
        {"Ctrl+Alt+A", {'A', 'a', false, true, true}, {}},
        {"Alt+A", {'A', 'a', false, false, true}, {{WM_SYSCHAR, 'a'}}},
    };
    for (const Case& c : cases) {
        RecordingDialog dlg;
        Run(dlg, {[&] { PressKey(ActiveWindow()->focus, c.key); }, [&] { dlg.EndDialog(IDABORT); }});
        EXPECT_EQ(dlg.characters, c.expected) << c.name;
    }
}

TEST_F(FrameworkTest, AnAccessKeyPressesItsButtonWithAltOrWhereTheFocusIsOnAButton) {
    struct Case {
        const char* name;
        int focus;  // the control with the focus when the key comes
        KeyStroke key;
        bool disabled;  // the access-keyed button
        std::vector<std::string> log;
        const char* box;
        int beeps;
    };
    const KeyStroke altR{'R', 'r', false, false, true};
    // Alt with a letter that no enabled button answers to beeps once. The same miss without Alt,
    // on a button, is silent.
    const Case cases[] = {
        {"Alt+R in the box", kEdit, altR, false, {"access-keyed button"}, "", 0},
        {"Alt+Shift+R in the box", kEdit, {'R', 'R', true, false, true}, false, {"access-keyed button"}, "", 0},
        {"R in the box types it", kEdit, {'R', 'r'}, false, {"change r"}, "r", 0},
        {"R on a button", kDefault, {'R', 'r'}, false, {"access-keyed button"}, "", 0},
        {"Q on a button", kDefault, {'Q', 'q'}, false, {}, "", 0},
        {"Alt+Q: no such key", kEdit, {'Q', 'q', false, false, true}, false, {}, "", 1},
        {"Alt+R on a disabled button", kEdit, altR, true, {}, "", 1},
        {"Alt+Space is the window menu's", kEdit, {VK_SPACE, ' ', false, false, true}, false, {}, "", 0},
    };
    for (const Case& c : cases) {
        RecordingDialog dlg;
        // The backend serves all cases of this test and its count runs on, so only the difference
        // belongs to this case.
        const int beeps = backend.Beeps();
        Run(dlg, {[&] {
                      dlg.GetDlgItem(c.focus)->SetFocus();
                      dlg.GetDlgItem(kAccessKeyed)->EnableWindow(!c.disabled);
                      // Moving the focus and enabling the button are preparation; the log is
                      // emptied so that it holds only what the key does.
                      dlg.log.clear();
                      PressKey(ActiveWindow()->focus, c.key);
                      // Pressed as a click presses it: the focus goes to the button.
                      const int focusAfter = c.log.empty() || c.log[0] != "access-keyed button" ? c.focus : kAccessKeyed;
                      // Checked in the same event as the key press, while the dialog and its focus
                      // still exist.
                      EXPECT_EQ(ActiveWindow()->focus, dlg.GetDlgItem(focusAfter)->GetSafeHwnd()) << c.name;
                  },
                  [&] { dlg.EndDialog(IDABORT); }});
        std::vector<std::string> commands;
        // Drops the key messages logged on their way in and keeps what they led to.
        for (const std::string& line : dlg.log)
            if (line.rfind("pre ", 0) != 0) commands.push_back(line);
        EXPECT_EQ(commands, c.log) << c.name;
        EXPECT_EQ(backend.Beeps() - beeps, c.beeps) << c.name;
    }
}

TEST_F(FrameworkTest, EnterClicksTheDefaultButtonOnlyWhileItIsEnabled) {
    RecordingDialog dlg;
    const int result = Run(dlg, {
                                    [&] { Press(VK_RETURN, '\r'); },
                                    [&] { dlg.GetDlgItem(kDefault)->EnableWindow(FALSE); },
                                    [&] { Press(VK_RETURN, '\r'); },
                                    [&] { Press(VK_ESCAPE, 0x1B); },
                                });
    EXPECT_EQ(result, IDCANCEL);
    // The first Enter presses the button, which only logs and leaves the dialog open. The second
    // finds it disabled and leaves just its key-down, and Escape then ends the dialog with
    // IDCANCEL.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"pre keydown 13", "default button", "pre keydown 13",
                                                 "pre keydown 27", "cancel"}));
}

TEST_F(FrameworkTest, DisabledDialogKeepsItsKeysButTakesNoTyping) {
    RecordingDialog dlg;
    Run(dlg, {[&] { dlg.EnableWindow(FALSE); }, [&] { Press('A', 'a'); }, [&] { Press(VK_RETURN, '\r'); },
              [&] { dlg.EndDialog(IDOK); }});
    // The key and its character still pass through PreTranslateMessage, but no "change" follows.
    // Enter still presses the default button, which is itself enabled.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"pre keydown 65", "pre char a", "pre keydown 13", "default button"}));
    EXPECT_TRUE(dlg.GetSafeHwnd() == nullptr);
}

TEST_F(FrameworkTest, SettingAnEditBoxTextReportsTheChangeBeforeReturning) {
    RecordingDialog dlg;
    std::vector<std::string> seen;
    Run(dlg, {[&] {
                  dlg.GetDlgItem(kEdit)->SetWindowText(Sjis("ねこ"));
                  // Copied right after the call, within the same event, so a report that came
                  // later through the queue would be absent.
                  seen = dlg.log;
                  dlg.GetDlgItem(kEdit)->SetWindowText(CString());
                  seen.push_back(dlg.log.back());
              },
              [&] { dlg.EndDialog(IDOK); }});
    EXPECT_EQ(seen, (std::vector<std::string>{"change ねこ", "change "}));
}

TEST_F(FrameworkTest, OwnerTimerFiresInsideANestedModalDialog) {
    RecordingDialog outer;
    RecordingDialog inner(kInnerDialog);
    bool innerOpenAtTick = false;
    outer.onTimer = [&](RecordingDialog& d) {
        innerOpenAtTick = inner.GetSafeHwnd() != nullptr;
        // Stops the timer at its first tick, so the log has a single entry.
        d.KillTimer(7);
    };
    Run(outer, {[&] { outer.SetTimer(7, 500); },
                [&] {
                    // These are posted before DoModal, which returns only once the inner dialog
                    // has closed. The clock is first moved 499 ms, one short of the timer's 500,
                    // and the last millisecond comes after the key press.
                    backend.Post([&] { backend.Advance(499); });
                    backend.Post([&] { Press('A', 'a'); });  // goes to the inner dialog, not the owner
                    backend.Post([&] { backend.Advance(1); });
                    backend.Post([&] { Press(VK_ESCAPE, 0x1B); });
                    EXPECT_EQ(inner.DoModal(), IDCANCEL);
                },
                [&] { outer.EndDialog(IDOK); }});
    EXPECT_TRUE(innerOpenAtTick);
    // The owner gets its timer but none of the keys, although its own loop is waiting beneath the
    // inner dialog's.
    EXPECT_EQ(outer.log, (std::vector<std::string>{"timer 7"}));
    EXPECT_EQ(inner.log, (std::vector<std::string>{"pre keydown 65", "pre char a", "pre keydown 27", "cancel"}));
}

TEST_F(FrameworkTest, DialogUnitsBecomePixelsOfTheDialogFont) {
    RecordingDialog dlg(kPixelDialog);
    Run(dlg, {[&] {
                  const CRect hint = dlg.GetSafeHwnd()->Child(kHint)->rect;
                  // One unit is 2.75 pixels here in both directions, with fractions dropped. Left
                  // is 36 × 2.75 = 99 and top 47 × 2.75 = 129.25, so 129. Width and height are
                  // converted on their own, 349 and 41, and added: 99 + 349 = 448 and 129 + 41 =
                  // 170.
                  EXPECT_EQ(hint, (CRect{99, 129, 448, 170}));
                  EXPECT_EQ(dlg.GetSafeHwnd()->rect, (CRect{0, 0, 638, 470}));
              },
              [&] { dlg.EndDialog(IDOK); }});
}

TEST_F(FrameworkTest, RunningOutOfEventsEndsTheRunWithoutLeavingADialogBehind) {
    {
        // The inner block destroys the dialog before the check for an active window below.
        RecordingDialog dlg;
        EXPECT_EQ(Run(dlg, {}), -2);
    }
    EXPECT_EQ(ActiveWindow(), nullptr);
}

}  // namespace
}  // namespace kotopen
