#include "platform/qt/control_widgets.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/qt/native_controls.h"
#include "platform/qt/text_fit.h"

namespace kotopen {

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        WindowState* state = StateOf(this);
        if (state == nullptr) return;
        PressButton(state);
        // Qt toggled a push-like radio on its own; the framework's check is the one shown.
        if (StateOf(this) != nullptr && isCheckable()) ApplyControlState(this, state, StateChange::Check);
    });
}

void PushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    // The focused button shows it with a dotted frame inside its edge, as the original
    // platform draws one; the style here draws none for a focus the program moves.
    QPainter p(this);
    QPen dots(palette().color(QPalette::ButtonText), 1);
    dots.setDashPattern({1, 1});
    p.setPen(dots);
    p.drawRect(FocusFrameRect(rect()));
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    QPushButton::keyPressEvent(event);
    event->accept();
}

void PushButton::keyReleaseEvent(QKeyEvent* event) {
    QPushButton::keyReleaseEvent(event);
    event->accept();
}

void FrameGroupBox::SetTitle(const QString& title) {
    m_title = title;
    setAccessibleName(title);
    update();
}

void FrameGroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics metrics(font());
    const int line = metrics.height() / 2;
    // The title keeps clear of the frame's corners, narrowed where it would not.
    p.setFont(FittedFont(font(), m_title, QSize(rect().width() - 2 * kTitleInset - 4, metrics.height())));
    const QFontMetrics titleMetrics(p.font());
    const QRect frame = rect().adjusted(0, line, -2, -2);
    const QColor dark = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    p.setPen(dark);
    p.drawRect(frame);
    p.setPen(light);
    p.drawRect(frame.translated(1, 1));
    if (m_title.isEmpty()) return;
    const int width = titleMetrics.horizontalAdvance(m_title) + 4;
    const int x = m_centred ? (rect().width() - width) / 2 : kTitleInset;
    const QRect title(x, 0, width, metrics.height());
    p.fillRect(title, palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(title, Qt::AlignCenter, m_title);
}

}  // namespace kotopen
