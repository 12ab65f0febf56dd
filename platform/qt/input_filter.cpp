// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/input_filter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

#include "platform/core/dispatch.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/native_controls.h"
#include "platform/qt/native_dialog.h"
#include "platform/qt/window_menu.h"

namespace kotopen {
namespace {

UINT MouseMessageFor(const QMouseEvent& e) {
    const bool left = e.button() == Qt::LeftButton;
    const bool right = e.button() == Qt::RightButton;
    switch (e.type()) {
        case QEvent::MouseButtonPress: return left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
        case QEvent::MouseButtonRelease: return left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0;
        case QEvent::MouseButtonDblClick: return left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDOWN : 0;
        default: return 0;
    }
}

// The widget that stands for a framework window, at or above the one Qt picked.
QWidget* BoundWidget(QWidget* w) {
    while (w != nullptr && StateOf(w) == nullptr && !w->isWindow()) w = w->parentWidget();
    return w != nullptr && StateOf(w) != nullptr ? w : nullptr;
}

// A box only to be read takes no focus.
bool TakesFocusOnClick(const WindowState* s) {
    return !s->isDialog && ((s->kind == ControlKind::Edit && !s->readOnly) || s->kind == ControlKind::Button);
}

}  // namespace

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || NativeDialog::Of(widget) == nullptr) return false;
    if (m_forwarding) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();  // every key is a key press for the framework, never a Qt shortcut
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return Key(widget, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return Mouse(widget, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            // A drag selects only in the widget that its button press reached.
            return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton && widget != m_pressedWidget;
        case QEvent::ContextMenu: {
            const bool allowed = m_contextMenuAllowed;
            m_contextMenuAllowed = false;
            return !allowed;
        }
        default: return false;
    }
}

bool InputFilter::Key(QWidget* widget, QKeyEvent* event) {
    // Keys go to the innermost modal dialog, even while the window system still
    // has its focus on the window beneath.
    WindowState* dialog = ActiveWindow() != nullptr ? ActiveWindow() : NativeDialog::Of(widget)->State();
    if (dialog == nullptr) return true;
    HWND target = dialog->focus != nullptr ? dialog->focus : dialog;
    const auto key = KeyStrokeFor(*event);
    if (!key) return true;
    if (event->type() == QEvent::KeyRelease) {
        if (event->isAutoRepeat()) return true;  // a held key repeats its key-down only
        ReleaseKey(target, *key);
        // The release goes where its press went (a button clicks on it).
        QPointer<QWidget> pressedOn = m_forwardedPresses.take(event->key());
        if (pressedOn == nullptr || pressedOn == widget) return false;
        Forward(pressedOn, event);
        return true;
    }
    m_forwardedPresses.remove(event->key());
    const bool toWidget = PressKey(target, *key);
    if (key->alt && key->vk == VK_SPACE) {
        // Alt+Space that reached the default handling opens the window's menu.
        if (toWidget && dialog->native != nullptr) {
            auto* native = static_cast<NativeDialog*>(dialog->native);
            ShowWindowMenu(dialog, native->Client()->mapToGlobal(QPoint(0, 0)));
        }
        return true;
    }
    // Alt combinations are the dialog's access keys, never a widget's.
    if (!toWidget || key->alt) return true;
    auto* focusWidget = static_cast<QWidget*>(target->native);
    if (focusWidget == nullptr || focusWidget == widget || target->isDialog) return false;
    // Qt's focus has not caught up with the framework's yet: the key goes where the
    // framework says.
    m_forwardedPresses.insert(event->key(), focusWidget);
    Forward(focusWidget, event);
    return true;
}

void InputFilter::Forward(QWidget* to, QKeyEvent* event) {
    m_forwarding = true;
    const std::unique_ptr<QKeyEvent> copy(event->clone());
    QCoreApplication::sendEvent(to, copy.get());
    m_forwarding = false;
}

bool InputFilter::Mouse(QWidget* widget, QMouseEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) m_pressedWidget = nullptr;
    QWidget* bound = BoundWidget(widget);
    if (bound == nullptr) return false;  // the frame of a dialog
    WindowState* target = StateOf(bound);
    if (event->button() == Qt::MiddleButton) return !MiddleButtonPastes(bound, event);
    const UINT message = MouseMessageFor(*event);
    if (message == 0) return true;  // other buttons do nothing on the program's windows
    const QPoint at = bound->mapFrom(widget, event->position().toPoint());
    const CPoint point{at.x(), at.y()};
    const Delivery delivery = DeliverMessage({target, message, 0, MAKELPARAM(point.x, point.y)});
    if (message == WM_RBUTTONDOWN) m_contextMenuAllowed = delivery == Delivery::NativeDefault && !target->isDialog;
    if (delivery == Delivery::Swallowed) {
        // A button pressed before its window was disabled comes up without a click.
        if (auto* button = qobject_cast<QAbstractButton*>(bound); button != nullptr && button->isDown())
            button->setDown(false);
        return true;
    }
    if (message == WM_RBUTTONDOWN && target->isDialog && InWindowMenuArea(target, point)) {
        ShowWindowMenu(target, event->globalPosition().toPoint());
        return true;
    }
    if (delivery != Delivery::NativeDefault) return true;
    // A click moves the focus as the user's own move: a composition is committed first.
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && TakesFocusOnClick(target))
        SetFocusByUser(target);
    if (StateOf(bound) == nullptr) return true;  // gone meanwhile: nothing left to press
    if (event->type() != QEvent::MouseButtonRelease) m_pressedWidget = widget;
    return false;
}

bool InputFilter::MiddleButtonPastes(QWidget* bound, QMouseEvent* event) {
    // The middle button pastes the selection into the box that has the focus, where a
    // paste with Ctrl+V would go through; elsewhere it does nothing.
    WindowState* box = StateOf(bound);
    if (box == nullptr || box->isDialog || box->kind != ControlKind::Edit || box->TopLevel()->focus != box) return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const bool pastes = m_middlePasteTaken == bound;
        m_middlePasteTaken = nullptr;
        return pastes;  // the widget pastes on the release
    }
    m_middlePasteTaken = nullptr;
    if (event->type() != QEvent::MouseButtonPress) return false;
    const MSG paste{box, WM_CHAR, static_cast<unsigned char>(kPasteCharacter), 0};
    if (DeliverMessage(paste) == Delivery::NativeDefault && StateOf(bound) != nullptr) m_middlePasteTaken = bound;
    return false;
}

bool InputFilter::InWindowMenuArea(const WindowState* dialog, CPoint point) const {
    for (const auto& [templateId, controlId] : m_menuAreas) {
        if (dialog->templateId != templateId) continue;
        if (const WindowState* control = dialog->Child(controlId); control != nullptr && control->rect.PtInRect(point))
            return true;
    }
    return false;
}

}  // namespace kotopen
