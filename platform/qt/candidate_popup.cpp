#include "platform/qt/candidate_popup.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/backend.h"
#include "platform/qt/text.h"

namespace kotopen {

CandidatePopup::CandidatePopup()
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

void CandidatePopup::ShowList(const std::vector<CString>& candidates, int selected, const QFont& font,
                              QPoint globalPos) {
    const auto first = static_cast<size_t>(CandidatePageStart(selected));
    const size_t count =
        std::min(static_cast<size_t>(kCandidatesPerPage), candidates.size() - std::min(first, candidates.size()));
    while (m_rows.size() < count) {
        auto* row = new QLabel(this);
        row->setTextFormat(Qt::PlainText);
        row->setMargin(2);
        row->setAutoFillBackground(true);
        layout()->addWidget(row);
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
    adjustSize();
    move(globalPos);
    show();
    raise();
}

}  // namespace kotopen
