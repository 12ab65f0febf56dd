// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widget of an edit box. Its text belongs to the framework: what the user types,
// pastes or commits is checked and handed over as a change; what the program sets is
// shown without one. Compositions of the built-in input method show underlined at
// the caret; with the desktop's input method (SystemInputMethod) Qt shows its preedit.

#include <QLineEdit>
#include <functional>

#include "platform/core/backend.h"

namespace kotopen {

class EditBox : public QLineEdit {
public:
    explicit EditBox(QWidget* parent);

    // The program set the text: shown as it is, the caret at the byte offset.
    void ShowText(const CString& text, int caretByte);
    void SetCaretShown(bool shown);
    bool CaretShown() const { return m_caretShown; }

    void ShowComposition(const CompositionView& view);
    // Text an input method commits, as if typed at the cursor.
    void Commit(const CString& text);
    // The box's full height at the caret (a converting segment's start), in the box's own
    // coordinates: what a candidate list is anchored to.
    QRect CompositionColumn() const;

    // Qt's own handling of an input-method event: shows the preedit, inserts the commit.
    void ApplyInputMethodEvent(QInputMethodEvent* event) { QLineEdit::inputMethodEvent(event); }
    // The program moves the focus away from this box, closes its window or sets its text:
    // a composition of the desktop's input method here is dropped, not committed.
    void LeftByProgram();

    // The desktop's input method types only into boxes attached to the input context,
    // while their window takes input, and only when it is the program's input method.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Runs the context menu: an edit it makes (Undo, Redo, Cut, Paste, Delete) is taken
    // only where a paste with Ctrl+V would be (never before Start, say).
    void EditFromMenu(const std::function<void()>& edit);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // The framework already decided that this widget gets the key; nothing goes on
    // to the dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void UserEdited(const QString& text);

    bool m_caretShown = true;
    bool m_inMenu = false;  // the context menu is open
};

}  // namespace kotopen
