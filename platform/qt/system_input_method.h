// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's input method (IBus or Fcitx, with Anthy or Mozc) as the program's input
// method, through Qt's input-method events. The desktop takes the keys before the program
// sees them; what it composes shows as Qt's preedit in the box, and every change of it is
// told to the box with WM_IME_COMPOSITION once Qt shows it. Opening it and choosing its
// mode stay with the user: SetOpen and SetConversionStatus only record.
//
// Engines differ in how a composition ends when the program asks: resetting the input
// method throws it away with Anthy and commits it with Mozc, and Qt's own commit() inserts
// it itself before resetting. So the program's completion inserts the preedit itself, then
// resets, and drops the commit that follows when it repeats that text; a drop resets the
// same way. Qt's own commit (a click in the box, another window activated) is guarded too.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/core/input_method.h"

class QInputMethodEvent;

namespace kotopen {

class EditBox;

class SystemInputMethod : public InputMethod {
public:
    SystemInputMethod();
    ~SystemInputMethod() override;

    // The installed input method when it is this one, or null.
    static SystemInputMethod* Installed();

    void SetOpen(bool open) override;
    bool IsOpen() const override { return m_open; }
    void SetConversionStatus(DWORD conversion, DWORD sentence) override;
    DWORD ConversionMode() const override { return m_conversion; }
    DWORD SentenceMode() const override { return m_sentence; }

    // The desktop's input method has had every key it wanted before Qt delivers one.
    bool WantsKey(HWND, const KeyStroke&) override { return false; }
    void ProcessKey(HWND, const KeyStroke&) override {}

    CString CompositionString() const override;
    void Complete() override;
    void Cancel() override;
    void FocusLeaving(HWND edit) override;
    void EditDetached(HWND edit) override;

    // Every input-method event of a box comes through here.
    void BoxEvent(EditBox* box, QInputMethodEvent* event);
    // The program moves the focus away from the box, closes its window or sets its text:
    // its composition is dropped (Qt would commit it, or Mozc would on the reset).
    void ProgramLeaves(EditBox* box);

    bool IsComposingIn(const EditBox* box) const;

private:
    // Inside a box's event the preedit is not yet Qt's current one: what ends the
    // composition then waits for the event loop.
    void OutsideEvents(const std::function<void()>& action);
    void CommitNow();
    void DropNow();
    // Ends the composition in the box: its preedit goes, `commit` (if any) is inserted, and
    // the input method forgets it, a repeat of it coming back being dropped. `commit` is a
    // copy: it is often the preedit itself.
    void EndComposition(QString commit);
    // Qt asks the focused box again whether it takes the desktop's input method.
    static void RequeryEnabled();

    bool m_open = false;
    DWORD m_conversion = 0;
    DWORD m_sentence = 0;

    QPointer<EditBox> m_box;  // the box composed in; null: no composition
    QString m_preedit;
    QString m_echo;          // a commit repeating this text is the input method's echo
    int m_inEvent = 0;       // nesting of BoxEvent
    bool m_ownEvent = false;  // an event this class sends passes straight to Qt
    unsigned m_changes = 0;  // counts every change, so a nested end is noticed
    QObject m_context;       // owns the queued actions, which go with it
};

}  // namespace kotopen
