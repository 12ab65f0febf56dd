#include "platform/qt/edit_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <memory>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextCharFormat>

#include "platform/core/app.h"
#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/qt/native_controls.h"
#include "platform/qt/system_input_method.h"
#include "platform/qt/text.h"

namespace kotopen {
namespace {

// Hides the text cursor of a box whose caret the program hid. QLineEdit asks for the
// cursor width at every paint, naming itself as the option's style object.
class CaretStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) {
            const QObject* asker = option != nullptr && option->styleObject != nullptr ? option->styleObject : widget;
            if (const auto* edit = dynamic_cast<const EditBox*>(asker); edit != nullptr && !edit->CaretShown())
                return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle* TheCaretStyle() {
    static QStyle* style = [] {
        auto* s = new CaretStyle;
        s->setParent(qApp);
        return s;
    }();
    return style;
}

}  // namespace

EditBox::EditBox(QWidget* parent) : QLineEdit(parent) {
    setStyle(TheCaretStyle());
    // Nothing dropped goes in: text arrives typed, pasted or committed, on the message path.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textEdited, this, &EditBox::UserEdited);
}

void EditBox::EditFromMenu(const std::function<void()>& edit) {
    m_inMenu = true;
    edit();
    m_inMenu = false;
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    EditFromMenu([&] { menu->exec(event->globalPos()); });
}

void EditBox::ShowText(const CString& text, int caretByte) {
    // Qt resets the input method when the text is set, on which Mozc would commit the
    // composition into the new text: it is dropped first.
    LeftByProgram();
    const QSignalBlocker quiet(this);
    setText(ToQString(text));
    setCursorPosition(CharIndexOfByte(text, caretByte));
}

void EditBox::SetCaretShown(bool shown) {
    if (m_caretShown == shown) return;
    m_caretShown = shown;
    update();
}

void EditBox::UserEdited(const QString& edited) {
    WindowState* state = StateOf(this);
    if (state == nullptr) return;
    if (m_inMenu) {
        // The menu's Undo, Redo, Cut, Paste and Delete change the box only where a paste
        // with Ctrl+V would: its character message must reach the box's own handling.
        if (DeliverMessage({state, WM_CHAR, static_cast<unsigned char>(kPasteCharacter), 0}) != Delivery::NativeDefault) {
            if (StateOf(this) == state) ShowText(state->text, state->caret);
            return;
        }
    }
    const QString text = (state->style & ES_LOWERCASE) != 0 ? edited.toLower() : edited;
    const auto bytes = AcceptableTypedText(text);
    if (!bytes) {
        ShowText(state->text, state->caret);
        MessageBeep(MB_OK);
        return;
    }
    const int cursor = cursorPosition();
    if (text != edited) {
        const QSignalBlocker quiet(this);
        setText(text);
        setCursorPosition(cursor);
    }
    state->caret = ByteOffsetOfChar(text, cursor);
    UserChangedText(state, *bytes);
}

void EditBox::ShowComposition(const CompositionView& view) {
    const QString text = ToQString(view.text);
    QList<QInputMethodEvent::Attribute> attributes;
    QTextCharFormat underlined;
    underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, static_cast<int>(text.size()),
                                               underlined);
    const int segmentStart = CharIndexOfByte(view.text, view.segmentStart);
    const int segmentEnd = CharIndexOfByte(view.text, view.segmentEnd);
    if (segmentEnd > segmentStart) {
        QTextCharFormat segment = underlined;
        segment.setBackground(palette().highlight());
        segment.setForeground(palette().highlightedText());
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, segmentStart,
                                                   segmentEnd - segmentStart, segment);
    }
    // While a segment converts, the (hidden) cursor sits at its start, where its
    // candidate list goes.
    const bool converting = segmentEnd > segmentStart;
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                               converting ? segmentStart : CharIndexOfByte(view.text, view.caret),
                                               converting ? 0 : 1, QVariant());
    QInputMethodEvent event(text, attributes);
    QCoreApplication::sendEvent(this, &event);
}

void EditBox::Commit(const CString& text) {
    QInputMethodEvent event;
    event.setCommitString(ToQString(text));
    QCoreApplication::sendEvent(this, &event);
}

QRect EditBox::CompositionColumn() const { return QRect(cursorRect().left(), 0, 1, height()); }

void EditBox::LeftByProgram() {
    if (auto* im = SystemInputMethod::Installed()) im->ProgramLeaves(this);
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
    if (auto* im = SystemInputMethod::Installed()) {
        im->BoxEvent(this, event);
    } else {
        QLineEdit::inputMethodEvent(event);  // the built-in input method's composition
    }
}

QVariant EditBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) {
        // A disabled window (the pause after a right answer) takes nothing typed, so the
        // keys go past the desktop's input method to the framework, which holds them.
        WindowState* state = StateOf(this);
        return SystemInputMethod::Installed() != nullptr && state != nullptr && state->imeAttached &&
               state->TopLevel()->enabled && QLineEdit::inputMethodQuery(query).toBool();
    }
    return QLineEdit::inputMethodQuery(query);
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    event->accept();
}

void EditBox::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    event->accept();
}

}  // namespace kotopen
