/*
 * Builds the Qt widget that stands for each dialog control and copies the framework's state into
 * it. CreateControlWidget makes the widget, ties it to its WindowState through a dynamic property
 * and applies the whole state once; later changes come in one at a time through ApplyControlState.
 * Text, font and size changes also end in FitControlText, which puts the measuring off while the
 * window is hidden, and FitPendingControlTexts catches up as it shows. The property holds a bare
 * pointer, so Unbind has to run before the state goes away.
 */
#include "platform/qt/native_controls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVariant>

#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/qt/artwork.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/fonts.h"
#include "platform/qt/text.h"
#include "platform/qt/text_fit.h"

namespace kotopen {
namespace {

constexpr char kStateProperty[] = "kotopenWindow";
// Marks a widget whose text still has to be measured when its window shows.
constexpr char kFitPending[] = "kotopenFitPending";
constexpr int kIconSize = 32;

// SS_WHITEFRAME: a white line around an area that shows what lies beneath.
class WhiteFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::white);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 100 by
        // 20 widget draws 99 by 19 to keep its right and bottom lines inside.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// SS_ICON: the program's icon at the system's icon size.
class IconStatic : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (TheArtwork() != nullptr) TheArtwork()->PaintIcon(p, QRectF(0, 0, kIconSize, kIconSize));
    }
};

// The type is a number in the masked bits, not a set of flags, so it is compared whole;
// SS_CENTERIMAGE is a separate bit that sets only the vertical place.
Qt::Alignment StaticAlignment(DWORD style) {
    Qt::Alignment a = Qt::AlignLeft;
    if ((style & SS_TYPEMASK) == SS_CENTER) a = Qt::AlignHCenter;
    if ((style & SS_TYPEMASK) == SS_RIGHT) a = Qt::AlignRight;
    return a | ((style & SS_CENTERIMAGE) != 0 ? Qt::AlignVCenter : Qt::AlignTop);
}

void ApplyState(QWidget* widget, const WindowState* control, StateChange what);

bool IsPushLikeRadio(DWORD style) { return (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && (style & BS_PUSHLIKE) != 0; }

QWidget* MakeWidget(const WindowState* control, QWidget* client) {
    switch (control->kind) {
        case ControlKind::Edit: {
            auto* edit = new EditBox(client);
            edit->setFrame((control->style & WS_BORDER) != 0);
            // What the user types is fitted as it comes.
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
                // StateOf is null until CreateControlWidget binds the box and again after Unbind,
                // so text changes at those times are passed over.
                if (const WindowState* state = StateOf(edit)) FitControlText(edit, state);
            });
            return edit;
        }
        case ControlKind::Button: {
            auto* button = new PushButton(client);
            button->setCheckable(IsPushLikeRadio(control->style));
            return button;
        }
        case ControlKind::GroupBox: {
            // BS_CENTER is the left and right bits together, so testing for nonzero would also
            // take a left- or right-aligned box for a centred one.
            return new FrameGroupBox(client, (control->style & BS_CENTER) == BS_CENTER);
        }
        case ControlKind::Icon: return new IconStatic(client);
        case ControlKind::Static: break;
    }
    if ((control->style & SS_TYPEMASK) == SS_WHITEFRAME) return new WhiteFrame(client);
    auto* label = new QLabel(client);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(StaticAlignment(control->style));
    label->setWordWrap((control->style & SS_CENTERIMAGE) == 0);
    label->setIndent(0);
    if ((control->style & SS_SUNKEN) != 0) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
    }
    return label;
}

}  // namespace

// A 75 by 23 button gives a 68 by 16 rectangle at (3, 3); its one-pixel outline ends at column 71,
// which leaves three pixels free on every side.
QRect FocusFrameRect(const QRect& button) { return button.adjusted(3, 3, -4, -4); }

// A widget that was never bound has no such property, which reads as 0 and so gives null just as
// an unbound one does.
WindowState* StateOf(const QObject* widget) {
    return widget != nullptr ? reinterpret_cast<WindowState*>(widget->property(kStateProperty).value<quintptr>())
                             : nullptr;
}

void Bind(QWidget* widget, WindowState* state) {
    widget->setProperty(kStateProperty, QVariant::fromValue(reinterpret_cast<quintptr>(state)));
}

void Unbind(QWidget* widget) { widget->setProperty(kStateProperty, QVariant::fromValue(quintptr{0})); }

QWidget* CreateControlWidget(WindowState* control, QWidget* client) {
    QWidget* widget = MakeWidget(control, client);
    // The framework moves the focus; statics and frames let the mouse through to what
    // lies beneath, as they do on the original platform.
    widget->setFocusPolicy(Qt::NoFocus);
    const bool passive = control->kind == ControlKind::Static || control->kind == ControlKind::Icon ||
                         control->kind == ControlKind::GroupBox;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, passive);
    // Goes beneath the siblings made before it, so the frame doesn't cover the controls it
    // surrounds.
    if (control->kind == ControlKind::GroupBox) widget->lower();
    Bind(widget, control);
    control->native = widget;
    // Text comes before Caret, since a caret position needs its text in place, and Visible comes
    // last, once the rest is set.
    for (StateChange what : {StateChange::Rect, StateChange::Font, StateChange::Text, StateChange::Enabled,
                             StateChange::ReadOnly, StateChange::Check, StateChange::Caret, StateChange::Visible})
        ApplyControlState(widget, control, what);
    return widget;
}

// A control without a font of its own takes the dialog's, so it must then have a parent.
const CFont& ControlFont(const WindowState* control) {
    return control->font != nullptr ? *control->font : control->parent->dialogFont;
}

void FitControlText(QWidget* widget, const WindowState* control, const QString& composing) {
    const QFont font = ResolveFont(ControlFont(control));
    // A window not yet on screen is measured once, when it shows, with the texts its
    // dialog gave its controls meanwhile.
    if (!widget->window()->isVisible() && composing.isEmpty()) {
        if (widget->font() != font) widget->setFont(font);
        widget->setProperty(kFitPending, true);
        return;
    }
    FitWidgetText(widget, font, composing);
}

void FitPendingControlTexts(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->property(kFitPending).toBool()) continue;
        // Cleared before fitting, so that a mark FitControlText sets anew is kept.
        widget->setProperty(kFitPending, QVariant());
        if (const WindowState* control = StateOf(widget)) FitControlText(widget, control);
    }
}

void ApplyControlState(QWidget* widget, const WindowState* control, StateChange what) {
    // The state goes in first, so that the fit works on the widget's new text and size.
    ApplyState(widget, control, what);
    if (what == StateChange::Text || what == StateChange::Font || what == StateChange::Rect)
        FitControlText(widget, control);
}

namespace {

void ApplyState(QWidget* widget, const WindowState* control, StateChange what) {
    auto* edit = dynamic_cast<EditBox*>(widget);
    auto* button = dynamic_cast<QPushButton*>(widget);
    switch (what) {
        case StateChange::Text:
            if (edit != nullptr) {
                edit->ShowText(control->text, control->caret);
            } else if (button != nullptr) {
                button->setText(ToQString(control->text));
                // Has to follow setText, which derives a shortcut from the "&" again on each call.
                button->setShortcut(QKeySequence());  // "&" underlines; the keys are the program's
            } else if (auto* box = dynamic_cast<FrameGroupBox*>(widget)) {
                box->SetTitle(ToQString(control->text));
            } else if (auto* label = dynamic_cast<QLabel*>(widget)) {
                label->setText(ToQString(control->text));
            }
            break;
        case StateChange::Enabled: widget->setEnabled(control->enabled); break;
        case StateChange::Visible: widget->setVisible(control->visible); break;
        case StateChange::Rect: {
            const CRect& r = control->rect;
            widget->setGeometry(r.left, r.top, r.Width(), r.Height());
            break;
        }
        case StateChange::Font: break;  // with the text's fit, below
        case StateChange::Check:
            if (button != nullptr && button->isCheckable()) {
                // The program's own change must not be heard as a toggle by the user.
                const QSignalBlocker quiet(button);
                button->setChecked(control->checked);
            }
            break;
        case StateChange::ReadOnly:
            if (edit != nullptr) edit->setReadOnly(control->readOnly);
            break;
        case StateChange::Caret:
            if (edit != nullptr) {
                edit->SetCaretShown(control->caretShown);
                // The state counts the caret in bytes and Qt in characters: in "あb", with two
                // bytes for あ, byte 3 is position 2.
                const int at = CharIndexOfByte(control->text, control->caret);
                // Setting the position drops a selection even when the cursor stays put, so an
                // unchanged one is left alone.
                if (edit->cursorPosition() != at) edit->setCursorPosition(at);
            }
            break;
        // These concern the dialog as a whole and are handled in NativeDialog::ApplyState.
        case StateChange::Focus:
        case StateChange::Icon:
        case StateChange::PicturesText: break;
    }
}

}  // namespace

}  // namespace kotopen
