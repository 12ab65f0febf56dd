// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/candidate_popup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/core/backend.h"
#include "platform/qt/text.h"

namespace kotopen {
namespace {

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

// A tool tip with a transient parent is what Qt makes an xdg popup on Wayland, one that
// takes no grab and so leaves the keys with the answer box.
CandidatePopup::CandidatePopup()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_list(new QFrame(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    if (OnWayland()) setAttribute(Qt::WA_TranslucentBackground);  // the band
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_list);
    m_list->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_list->setAutoFillBackground(true);
    m_list->setBackgroundRole(QPalette::Base);
    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
}

QPoint CandidatePopup::Placement(const QRect& anchor, const QSize& size, const QRect& screen) {
    QPoint at(anchor.left(), anchor.bottom() + 1);
    const bool roomBelow = at.y() + size.height() <= screen.bottom() + 1;
    const bool roomAbove = anchor.top() - size.height() >= screen.top();
    if (!roomBelow && roomAbove) at.setY(anchor.top() - size.height());
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
    return at;
}

void CandidatePopup::FollowWindow(QWindow* window) {
    if (window == m_parentWindow) return;
    // A popup's parent is fixed while it shows: a list for another window shows anew.
    hide();
    m_parentWindow = window;
    if (windowHandle() == nullptr) create();
    windowHandle()->setTransientParent(window);
}

void CandidatePopup::ShowList(const std::vector<CString>& candidates, int selected, const QFont& font, QWidget* owner,
                              const QRect& anchor) {
    const auto first = static_cast<size_t>(CandidatePageStart(selected));
    const size_t count =
        std::min(static_cast<size_t>(kCandidatesPerPage), candidates.size() - std::min(first, candidates.size()));
    while (m_rows.size() < count) {
        auto* row = new QLabel(m_list);
        row->setTextFormat(Qt::PlainText);
        row->setMargin(2);
        row->setAutoFillBackground(true);
        m_list->layout()->addWidget(row);
        m_rows.push_back(row);
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        QLabel* row = m_rows[i];
        row->setVisible(i < count);
        if (i >= count) continue;
        row->setFont(font);
        row->setText(QStringLiteral("%1 %2").arg(i + 1).arg(ToQString(candidates[first + i])));
        const bool chosen = first + i == static_cast<size_t>(selected);
        row->setBackgroundRole(chosen ? QPalette::Highlight : QPalette::Base);
        row->setForegroundRole(chosen ? QPalette::HighlightedText : QPalette::Text);
    }
    FollowWindow(owner->window()->windowHandle());
    const QRect global(owner->mapToGlobal(anchor.topLeft()), anchor.size());
    if (OnWayland()) {
        // Relative to the parent window: Qt hands the compositor the offset from it.
        layout()->setContentsMargins(0, global.height(), 0, 0);
        adjustSize();
        setMask(QRegion(m_list->geometry()));
        // A shown xdg popup keeps its place: one that moves (the next segment) shows anew.
        if (isVisible() && pos() != global.topLeft()) hide();
        move(global.topLeft());
    } else {
        adjustSize();
        const QScreen* screen = QGuiApplication::screenAt(global.center());
        if (screen == nullptr) screen = owner->screen();
        move(Placement(global, size(), screen->availableGeometry()));
    }
    show();
    raise();
}

}  // namespace kotopen
