// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/native_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <qdrawutil.h>

#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/core/resources.h"
#include "platform/core/wnd.h"
#include "platform/qt/artwork.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/fonts.h"
#include "platform/qt/native_controls.h"
#include "platform/qt/paint_overlay.h"
#include "platform/qt/text.h"

namespace kotopen {
namespace {

constexpr int kModalFrame = 3;  // the original platform's dialog frame
constexpr int kThinFrame = 1;

bool HasCaption(const WindowState* d) { return (d->style & WS_CAPTION) == WS_CAPTION; }

Qt::WindowFlags FlagsFor(const WindowState* d) {
    Qt::WindowFlags flags = (d->exStyle & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    if (!HasCaption(d)) return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((d->style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

int FrameFor(const WindowState* d) {
    if (HasCaption(d)) return 0;  // the window manager draws it
    return (d->style & DS_MODALFRAME) != 0 ? kModalFrame : kThinFrame;
}

// Qt commits the composition of the box its focus leaves; when the program moves the
// focus (or opens or closes a window) the composition is dropped instead, as switching
// the input method off drops it, and never judged on the way.
void ProgramMovesFocusFrom(const QWidget* next) {
    if (auto* box = dynamic_cast<EditBox*>(QApplication::focusWidget()); box != nullptr && box != next)
        box->LeftByProgram();
}

}  // namespace

NativeDialog::NativeDialog(WindowState* dialog, WindowState* owner)
    : QDialog(nullptr, FlagsFor(dialog)), m_dialog(dialog), m_owner(owner), m_frame(FrameFor(dialog)), m_client(new QWidget(this)) {
    setFont(ResolveFont(dialog->dialogFont));
    setFixedSize(dialog->rect.Width() + 2 * m_frame, dialog->rect.Height() + 2 * m_frame);
    m_client->setGeometry(m_frame, m_frame, dialog->rect.Width(), dialog->rect.Height());
    m_client->setFocusPolicy(Qt::NoFocus);
    Bind(m_client, dialog);
    dialog->native = this;
    for (auto& child : dialog->children) CreateControlWidget(child.get(), m_client);
    NameForScreenReaders();
    m_overlay = new PaintOverlay(dialog, m_client);
    m_overlay->raise();
    ApplyState(StateChange::Text);
    ApplyState(StateChange::Icon);
}

void NativeDialog::NameForScreenReaders() {
    const DialogTemplate* t = Resources().Dialog(m_dialog->templateId);
    if (t == nullptr) return;
    if (!t->accessibleName.empty()) setAccessibleName(QString::fromUtf8(t->accessibleName.data(), t->accessibleName.size()));
    // A box is named by the label the template gives it, which a screen reader then also
    // reports as what labels it.
    const auto& children = m_dialog->children;
    for (size_t i = 0; i < children.size() && i < t->controls.size(); ++i) {
        const std::string_view label = t->controls[i].label;
        if (label.empty()) continue;
        for (const auto& other : children) {
            auto* text = dynamic_cast<QLabel*>(static_cast<QWidget*>(other->native));
            if (text != nullptr && other->kind == ControlKind::Static && ToUtf8(other->text) == label)
                text->setBuddy(static_cast<QWidget*>(children[i]->native));
        }
    }
}

NativeDialog* NativeDialog::Of(const QWidget* widget) {
    return widget != nullptr ? dynamic_cast<NativeDialog*>(widget->window()) : nullptr;
}

void NativeDialog::ApplyState(StateChange what) {
    if (m_dialog == nullptr) return;
    switch (what) {
        case StateChange::Text: setWindowTitle(ToQString(m_dialog->text)); break;
        case StateChange::Icon: {
            // The program's icon is drawn once the first window has painted; until then a
            // window that has it waits for it (see event()).
            const bool hasIcon = m_dialog->bigIcon != 0 || m_dialog->smallIcon != 0;
            setWindowIcon(hasIcon && !QApplication::windowIcon().isNull() ? ProgramIcon() : QIcon());
            break;
        }
        case StateChange::Visible:
            if (!isVisible()) break;
            if (m_dialog->minimised) {
                showMinimized();
            } else {
                showNormal();
            }
            break;
        case StateChange::Focus: {
            WindowState* focus = m_dialog->focus;
            auto* widget = focus != nullptr ? static_cast<QWidget*>(focus->native) : m_client;
            if (widget == nullptr) break;
            ProgramMovesFocusFrom(widget);
            widget->setFocus(Qt::OtherFocusReason);
            break;
        }
        case StateChange::Rect:
            setFixedSize(m_dialog->rect.Width() + 2 * m_frame, m_dialog->rect.Height() + 2 * m_frame);
            m_client->resize(m_dialog->rect.Width(), m_dialog->rect.Height());
            m_overlay->resize(m_client->size());
            break;
        case StateChange::Enabled:
            // A disabled dialog keeps its look: the framework holds its input, and its boxes
            // tell the desktop's input method that they take none.
            QGuiApplication::inputMethod()->update(Qt::ImEnabled);
            break;
        case StateChange::PicturesText: m_overlay->PicturesTextChanged(); break;
        case StateChange::Font:
        case StateChange::Check:
        case StateChange::ReadOnly:
        case StateChange::Caret: break;
    }
}

void NativeDialog::ShowModal(QWidget* owner) {
    const bool ownerShows = owner != nullptr && owner->isVisible() && !owner->isMinimized();
    QScreen* screen = ownerShows ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = ownerShows ? owner->frameGeometry() : screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
    setWindowModality(Qt::ApplicationModal);
    winId();
    if (ownerShows) windowHandle()->setTransientParent(owner->windowHandle());
    m_dialog->invalid = true;  // the first paint draws the program's picture
    ProgramMovesFocusFrom(nullptr);
    show();
    raise();
    activateWindow();
    ApplyState(StateChange::Focus);
}

void NativeDialog::RunModalLoop() {
    QEventLoop loop;
    m_loop = &loop;
    while (m_dialog != nullptr && !m_dialog->ending) loop.exec(QEventLoop::DialogExec);
    m_loop = nullptr;
}

void NativeDialog::EndModal() {
    if (m_loop != nullptr) m_loop->quit();
    ProgramMovesFocusFrom(nullptr);
    hide();
}

void NativeDialog::Detach() {
    for (QWidget* w : m_client->findChildren<QWidget*>()) Unbind(w);
    Unbind(m_client);
    m_overlay->Detach();
    if (m_dialog != nullptr) {
        for (auto& child : m_dialog->children) child->native = nullptr;
        m_dialog->native = nullptr;
    }
    m_dialog = nullptr;
    m_owner = nullptr;
}

bool NativeDialog::event(QEvent* event) {
    // The application has the program's icon now (see QtBackend).
    if (event->type() == QEvent::ApplicationWindowIconChange) ApplyState(StateChange::Icon);
    // Sent before the window is mapped, so it shows with its texts fitted.
    if (event->type() == QEvent::Show) FitPendingControlTexts(this);
    return QDialog::event(event);
}

void NativeDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    // The window manager's close button asks the program, as the system menu's Close does.
    if (m_dialog != nullptr && event->spontaneous() && ActiveWindow() == m_dialog)
        CWnd::FromHandle(m_dialog)->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void NativeDialog::keyPressEvent(QKeyEvent* event) { event->accept(); }

void NativeDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && m_dialog != nullptr) {
        const bool minimised = isMinimized();
        if (m_dialog->minimised != minimised) {
            m_dialog->minimised = minimised;
            if (!minimised) {  // restored: painted anew
                m_dialog->invalid = true;
                m_overlay->update();
            }
        }
    }
    QDialog::changeEvent(event);
}

void NativeDialog::paintEvent(QPaintEvent*) {
    if (m_frame == 0) return;
    QPainter p(this);
    if (m_frame >= kModalFrame) {
        qDrawWinPanel(&p, rect(), palette(), false);
    } else {
        p.setPen(palette().color(QPalette::Shadow));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void NativeDialog::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace kotopen
