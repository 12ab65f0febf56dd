#pragma once
// The widget of an edit box. Its text belongs to the framework: what the user types,
// pastes or commits is checked and handed over as a change; what the program sets is
// shown without one. Compositions of the built-in input method show underlined at
// the caret.

#include <QLineEdit>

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
    // Where a list under the caret begins, in screen coordinates.
    QPoint UnderCaret() const;

    // Whether the desktop's input method types into the boxes (KOTOPEN_IME=system)
    // instead of the program's own.
    static bool SystemInputMethod();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    // The framework already decided that this widget gets the key; nothing goes on
    // to the dialog.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void UserEdited(const QString& text);

    bool m_caretShown = true;
};

}  // namespace kotopen
