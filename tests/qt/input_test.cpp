// SPDX-License-Identifier: GPL-3.0-or-later
// Keys, clicks and text on the Qt backend: the framework sees every key first, keeps
// what it swallows from the widgets, and the boxes hold only what code page 932 holds.

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "platform/core/encoding.h"
#include "platform/qt/edit_box.h"
#include "tests/support/qt_fixture.h"

namespace kotopen {
namespace {

// The cast is unchecked, so the dialog must be running and its kBox must be an edit control. A
// dialog without that control gives null.
QLineEdit* Box(const CDialog& dialog) { return static_cast<QLineEdit*>(test::WidgetOf(dialog, test::kBox)); }

// The dialog records a message before it decides whether to swallow it, so the swallowed X still
// appears in `seen`. What must be missing is what would have followed it: its WM_CHAR, its letter
// in the box and its change notice.
TEST(QtInput, AKeyReachesPreTranslateFirstAndASwallowedKeyDownTypesNothing) {
    test::RecordingDialog dialog;
    dialog.swallowKey = 'X';
    test::WhileOpen(dialog, [&] {
        ASSERT_EQ(dialog.GetSafeHwnd()->focus, dialog.GetDlgItem(test::kBox)->GetSafeHwnd());
        QTest::keyClick(Box(dialog), Qt::Key_X);
        QTest::keyClick(Box(dialog), Qt::Key_A);
        // With ShiftModifier, QTest presses Shift itself before the letter, which is where the
        // VK_SHIFT key-down in the expected list comes from.
        QTest::keyClick(Box(dialog), 'B', Qt::ShiftModifier);  // a capital, into a lower-case box
        std::vector<std::pair<UINT, WPARAM>> downsAndChars;
        for (const MSG& m : dialog.seen)
            if (m.message == WM_KEYDOWN || m.message == WM_CHAR) downsAndChars.emplace_back(m.message, m.wParam);
        // X leaves a key-down alone, A a key-down and 'a'. The last WM_CHAR still carries a
        // capital 'B', and the text below holds "ab", so the lower-casing happens in the box,
        // after the message has passed the dialog.
        const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'X'},      {WM_KEYDOWN, 'A'},
                                                               {WM_CHAR, 'a'},         {WM_KEYDOWN, VK_SHIFT},
                                                               {WM_KEYDOWN, 'B'},      {WM_CHAR, 'B'}};
        EXPECT_EQ(downsAndChars, expected);
        EXPECT_EQ(Box(dialog)->text().toStdString(), "ab");
        EXPECT_EQ(dialog.GetDlgItem(test::kBox)->GetWindowText(), CString("ab"));
        // One change for each letter that arrived, a and b.
        EXPECT_EQ(dialog.changes, 2);
    });
}

// Two modal loops are nested here, the inner one started from the outer dialog's body. The key is
// sent to the outer box's widget on purpose, and the backend has to redirect it to the inner
// dialog.
TEST(QtInput, KeysGoToTheInnermostDialogEvenWhereQtStillHasTheFocusBeneath) {
    test::RecordingDialog outer;
    test::RecordingDialog inner;
    test::WhileOpen(outer, [&] {
        QLineEdit* beneath = Box(outer);
        test::WhileOpen(inner, [&] {
            QTest::keyClick(beneath, Qt::Key_K);
            EXPECT_EQ(Box(inner)->text().toStdString(), "k");
        });
        // Looked at after the inner dialog has closed, so a key that was handed on late would show
        // here as well.
        EXPECT_TRUE(beneath->text().isEmpty());
    });
    EXPECT_EQ(inner.changes, 1);
    // The outer dialog must not even see the key on its way: a key-down in its record would mean
    // its PreTranslateMessage had run for input that belongs to the inner one.
    for (const MSG& m : outer.seen) EXPECT_NE(m.message, static_cast<UINT>(WM_KEYDOWN));
}

TEST(QtInput, EnterClicksTheDefaultButtonAndEscCancels) {
    test::RecordingDialog dialog;
    // The result matters here: Esc ends the dialog with IDCANCEL, and WhileOpen leaves a dialog
    // that is already ending alone. Had Esc not ended it, the result would be IDABORT.
    const int result = test::WhileOpen(dialog, [&] {
        // The focus is on the box, not on OK, so the IDOK command shows that Enter goes to the
        // default button.
        QTest::keyClick(Box(dialog), Qt::Key_Return);
        EXPECT_EQ(dialog.commands, std::vector<int>{IDOK});
        EXPECT_FALSE(dialog.GetSafeHwnd()->ending);  // the test dialog's OnOK keeps it open
        QTest::keyClick(Box(dialog), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.commands, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(result, IDCANCEL);
}

TEST(QtInput, ADisabledDialogKeepsItsLookButIgnoresClicksUntilEnabled) {
    test::RecordingDialog dialog;
    test::WhileOpen(dialog, [&] {
        QWidget* ok = test::WidgetOf(dialog, IDOK);
        dialog.EnableWindow(FALSE);
        // Disabling the dialog must not pass down to Qt's enabled state, which would grey the
        // controls. The input has to be stopped on its way instead.
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(Box(dialog)->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::keyClick(Box(dialog), Qt::Key_A);
        EXPECT_TRUE(dialog.commands.empty());
        EXPECT_TRUE(Box(dialog)->text().isEmpty());
        dialog.EnableWindow(TRUE);
        QTest::mouseClick(ok, Qt::LeftButton);
        // A single IDOK: the click made while the dialog was disabled is dropped, not kept back
        // and delivered on enabling.
        EXPECT_EQ(dialog.commands, std::vector<int>{IDOK});
        // A disabled control does grey.
        dialog.GetDlgItem(IDOK)->EnableWindow(FALSE);
        EXPECT_FALSE(ok->isEnabled());
    });
}

TEST(QtInput, PastedTextThatCodePage932CannotHoldIsRefusedWithABeep) {
    struct Case {
        const char* pasted;
        const char* after;  // the box's text afterwards
        bool beeps;
    };
    // A paste is taken or refused as a whole. "a\tb" leaves "ok" and not "okab", although both
    // letters could be held, because of the tab between them.
    const Case cases[] = {
        {"😀", "ok", true}, {"é", "ok", true}, {"¥", "ok", true}, {"a\tb", "ok", true},
        {"漢字ｶﾅ～", "ok漢字ｶﾅ～", false}, {"ABC", "okabc", false},  // a lower-case box
    };
    for (const Case& c : cases) {
        test::RecordingDialog dialog;
        test::WhileOpen(dialog, [&] {
            dialog.GetDlgItem(test::kBox)->SetWindowText("ok");
            // Both counts are taken after SetWindowText and compared as differences. The backend
            // is shared by the whole process, so its beep count already includes those of earlier
            // cases and tests.
            const int changes = dialog.changes;
            const int beeps = test::TheQtBackend().Beeps();
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(Box(dialog), Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Box(dialog)->text().toStdString(), c.after) << c.pasted;
            EXPECT_EQ(ToUtf8(dialog.GetDlgItem(test::kBox)->GetWindowText()), c.after) << c.pasted;
            EXPECT_EQ(test::TheQtBackend().Beeps() - beeps, c.beeps ? 1 : 0) << c.pasted;
            // A paste counts as one change however long it is: the five characters of "漢字ｶﾅ～" give
            // 1, a refused paste gives 0.
            EXPECT_EQ(dialog.changes - changes, c.beeps ? 0 : 1) << c.pasted;
        });
    }
}

// The framework's focus decides which button Space pushes, even where Qt's focus is on another
// widget. Swallowing WM_CHAR must not stop the push, since a button is not typed into.
TEST(QtInput, SpacePushesTheFocusedButtonOnceAlsoWhereCharactersAreRefused) {
    struct Case {
        int templateId;
        int button;              // has the framework's focus
        bool charactersRefused;  // as the lesson window refuses every character before Start
        int qtFocus;             // the control Qt's focus is still on, 0 for the button itself
    };
    const Case cases[] = {
        {test::kTestDialog, IDCANCEL, false, 0},
        {test::kTestDialog, IDCANCEL, true, 0},
        {test::kTestDialog, IDCANCEL, true, test::kBox},
        {test::kTestDialog, IDOK, true, 0},
        {test::kChoiceDialog, test::kFirstChoice, true, 0},
        {test::kChoiceDialog, test::kSecondChoice, true, IDCANCEL},
        {test::kChoiceDialog, IDCANCEL, false, test::kFirstChoice},
    };
    for (const Case& c : cases) {
        test::RecordingDialog dialog(c.templateId);
        if (c.charactersRefused) dialog.swallowMessage = WM_CHAR;
        test::WhileOpen(dialog, [&] {
            dialog.GetDlgItem(c.button)->SetFocus();
            QWidget* keyOn = test::WidgetOf(dialog, c.qtFocus != 0 ? c.qtFocus : c.button);
            // Set after the framework's focus, so that the two can differ. In the third row Cancel
            // has the framework's focus while the key is sent to the box, and the command must
            // still be IDCANCEL.
            keyOn->setFocus();
            QTest::keyClick(keyOn, Qt::Key_Space);
            // The whole list is compared, so a button pushed twice fails, and so does a push of
            // the control that merely has Qt's focus.
            EXPECT_EQ(dialog.commands, std::vector<int>{c.button})
                << "template " << c.templateId << ", button " << c.button << (c.charactersRefused ? ", refused" : "")
                << ", Qt's focus on " << c.qtFocus;
        });
    }
}

// Sends a key that types `text` to the widget, as a layout with that character does.
void TypeCharacterKey(QWidget* widget, int key, const char* text) {
    // The event carries its text itself, so `key` can be 0 for a character such as "😀". sendEvent
    // delivers at once, so the press is dealt with before the release is sent.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf8(text));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromUtf8(text));
    QCoreApplication::sendEvent(widget, &release);
}

// An edit made from the box's context menu, as its entry makes it.
void FromMenu(QLineEdit* box, void (QLineEdit::*edit)()) {
    // The box must be an EditBox. The edit is handed over as a callback because calling paste()
    // directly would go round the character message that the dialog may swallow.
    dynamic_cast<EditBox*>(box)->EditFromMenu([&] { (box->*edit)(); });
}

TEST(QtInput, AnEditKeyOrMenuEntryChangesTheBoxOnlyWhereItsCharacterMessageReachesIt) {
    struct Case {
        const char* name;
        bool charactersRefused;  // the dialog swallows every character message, as the lesson before Start
        std::function<void(QLineEdit*)> act;
        const char* after;
    };
    // Most acts that insert text come twice, with and without refusal, so "ok" in one row is known
    // to come from the swallowed message. Shift+Insert and the menu type no character of their
    // own, yet a swallowed WM_CHAR must stop them just as it stops Ctrl+V.
    const Case cases[] = {
        {"Ctrl+V", true, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier); }, "ok"},
        {"Ctrl+V", false, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier); }, "okzz"},
        {"Shift+Insert", true, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_Insert, Qt::ShiftModifier); }, "ok"},
        {"Shift+Insert", false, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_Insert, Qt::ShiftModifier); }, "okzz"},
        {"Ctrl+Backspace", true, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_Backspace, Qt::ControlModifier); }, "ok"},
        {"Ctrl+A, then a letter", false,
         [](QLineEdit* b) {
             QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
             // The letter shows that the selection was made: it replaces "ok" and leaves "x",
             // where without the selection the box would hold "okx".
             QTest::keyClick(b, Qt::Key_X);
         },
         "x"},
        {"Ctrl+A, refused", true, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier); }, "ok"},
        {"Alt+M", false, [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_M, Qt::AltModifier); }, "ok"},
        {"menu Paste", true, [](QLineEdit* b) { FromMenu(b, &QLineEdit::paste); }, "ok"},
        {"menu Paste", false, [](QLineEdit* b) { FromMenu(b, &QLineEdit::paste); }, "okzz"},
        {"menu Select All, Delete", true,
         [](QLineEdit* b) {
             // If both edits got through, the box would be empty.
             FromMenu(b, &QLineEdit::selectAll);
             FromMenu(b, &QLineEdit::del);
         },
         "ok"},
    };
    for (const Case& c : cases) {
        test::RecordingDialog dialog;
        test::WhileOpen(dialog, [&] {
            dialog.GetDlgItem(test::kBox)->SetWindowText("ok");
            QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
            // Both the widget's text and the framework's copy are checked below, because an edit
            // that reached just one of them would leave the two out of step.
            if (c.charactersRefused) dialog.swallowMessage = WM_CHAR;
            c.act(Box(dialog));
            EXPECT_EQ(Box(dialog)->text().toStdString(), c.after) << c.name << (c.charactersRefused ? ", refused" : "");
            EXPECT_EQ(ToUtf8(dialog.GetDlgItem(test::kBox)->GetWindowText()), c.after) << c.name;
        });
    }
}

TEST(QtInput, ATypedCharacterIsKeptWhereCodePage932HoldsItAndRefusedWithABeepElsewhere) {
    struct Case {
        int key;
        const char* typed;
        const char* after;
        bool beeps;
    };
    const Case cases[] = {
        {Qt::Key_Eacute, "é", "ok", true},
        {0, "😀", "ok", true},
        {0, "\u00A9", "ok", true},          // ©
        {0, "\uE000", "ok\uE000", false},  // private use: F0 40 in code page 932
        {0, "ｱ", "okｱ", false},             // a kana keyboard's half-width katakana
    };
    for (const Case& c : cases) {
        test::RecordingDialog dialog;
        test::WhileOpen(dialog, [&] {
            dialog.GetDlgItem(test::kBox)->SetWindowText("ok");
            const int beeps = test::TheQtBackend().Beeps();
            // Goes in as a key event and not through the clipboard, so this covers typing, where
            // the paste test above covers pasted text. Both give one beep for a refusal and leave
            // the text as it was.
            TypeCharacterKey(Box(dialog), c.key, c.typed);
            EXPECT_EQ(Box(dialog)->text().toStdString(), c.after) << c.typed;
            EXPECT_EQ(ToUtf8(dialog.GetDlgItem(test::kBox)->GetWindowText()), c.after) << c.typed;
            EXPECT_EQ(test::TheQtBackend().Beeps() - beeps, c.beeps ? 1 : 0) << c.typed;
        });
    }
    // Where no character may be typed, such a key is refused like any other.
    test::RecordingDialog dialog;
    // The last row above kept this same character, so the empty box here comes from the swallowed
    // WM_CHAR and not from the code page.
    dialog.swallowMessage = WM_CHAR;
    test::WhileOpen(dialog, [&] {
        TypeCharacterKey(Box(dialog), 0, "ｱ");
        EXPECT_TRUE(Box(dialog)->text().isEmpty());
    });
}

TEST(QtInput, NothingIsDroppedIntoABoxAndADragSelectsOnlyAfterAPressTheBoxTook) {
    for (const bool pressTaken : {false, true}) {
        test::RecordingDialog dialog;
        // Swallowing the button-down in PreTranslateMessage keeps the press from the box, while
        // the move and the release that follow are still sent to it.
        dialog.swallowMessage = pressTaken ? 0 : WM_LBUTTONDOWN;
        test::WhileOpen(dialog, [&] {
            QLineEdit* box = Box(dialog);
            EXPECT_FALSE(box->acceptDrops());
            dialog.GetDlgItem(test::kBox)->SetWindowText("okokok");
            // Both points lie four pixels inside the box at half its height, so the drag starts
            // near the first letter and runs towards the right edge.
            const QPoint from(4, box->height() / 2);
            const QPoint to(box->width() - 4, box->height() / 2);
            QMouseEvent press(QEvent::MouseButtonPress, from, box->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(box, &press);
            // A move has no button of its own, hence NoButton, but it reports the left one as
            // held. That makes it look like a drag even where the box never got the press.
            QMouseEvent move(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, box->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(box, &release);
            EXPECT_EQ(box->hasSelectedText(), pressTaken);
        });
    }
}

TEST(QtInput, ACompositionShowsWithoutChangingTheTextAndItsCommitArrivesOnce) {
    test::RecordingDialog dialog;
    test::WhileOpen(dialog, [&] {
        HWND box = dialog.GetDlgItem(test::kBox)->GetSafeHwnd();
        CompositionView view;
        // The framework's strings are in code page 932, so the literals are converted first, and
        // the caret is set to the converted text's own length, which puts it at the end.
        view.text = Sjis("かんじ");
        view.caret = view.text.GetLength();
        view.candidates = {Sjis("漢字"), Sjis("感じ")};
        view.selectedCandidate = 0;
        test::TheQtBackend().ShowComposition(box, view);
        // While composing, neither the text nor the change count may move, or the program would
        // take an unfinished reading for input.
        EXPECT_TRUE(Box(dialog)->text().isEmpty());
        EXPECT_EQ(dialog.changes, 0);
        // An empty view ends the composition before the text is committed.
        test::TheQtBackend().ShowComposition(box, CompositionView{});
        test::TheQtBackend().CommitText(box, Sjis("漢字"));
        EXPECT_EQ(Box(dialog)->text().toStdString(), "漢字");
        EXPECT_EQ(ToUtf8(box->text), "漢字");
        // Counted from the start of the dialog, so showing and clearing the composition added
        // nothing, and the two committed characters arrive as one change.
        EXPECT_EQ(dialog.changes, 1);
    });
}

}  // namespace
}  // namespace kotopen
