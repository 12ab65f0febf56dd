// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/lessons_tab.h"

#include <QHeaderView>

#include "kiroku/text_cell.h"
#include "kiroku/lessons_model.h"

namespace kotopen::kiroku {
namespace {

// Shows lessons in a table view whose model it feeds. Show counts the lessons and reads their
// first page in one background job, then hands both to the model's Reset; the model reads further
// pages itself as the view asks for their rows. The model is set before sorting is turned on, as
// the view passes each sort on to it.
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

LessonsTab::LessonsTab(Background* background, QWidget* parent) : QTableView(parent), m_background(background) {
    m_model = new LessonsModel(m_background, this);
    setModel(m_model);
    setItemDelegate(new TextCell(this));
    // Rows chosen stand for lessons; other lessons in those rows are not chosen.
    connect(m_model, &LessonsModel::Renewed, this, [this] { selectionModel()->clear(); });
    setSortingEnabled(true);
    // No store is set yet, so the model only notes the order, the latest first, and Show reads
    // with it.
    sortByColumn(LessonsModel::kEnded, Qt::DescendingOrder);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTextElideMode(Qt::ElideMiddle);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setAlternatingRowColors(true);
    // Widths from the font, not from a million rows; a longer name is cut in the middle
    // and shows whole as its tooltip.
    const QFontMetrics metrics(font());
    const int pad = metrics.averageCharWidth() * 3;
    const char* const widest[] = {"2026/12/20 13:05", "4年 2組 30番 なまえなまえ", "コンピューター", "なまえなまえ",
                                  "むつかしい もんだい / れんしゅう 2 / にゃにぃにゅにぇにょ", "999点", "正解", "××",
                                  "答えた数", "順位"};
    // A column added to Column needs its sample text in widest at the same place, or this loop
    // reads past the end.
    for (int c = 0; c < LessonsModel::kColumns; ++c)
        setColumnWidth(c, metrics.horizontalAdvance(U(widest[c])) + pad);
    horizontalHeader()->setStretchLastSection(true);
}

void LessonsTab::Show(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter) {
    const query::LessonOrder order = m_model->Order();
    m_job.Replace(m_background->Run(
        [store, filter, order](const query::Cancel& cancel) {
            const std::int64_t count = store->Count(filter, cancel);
            return std::pair{count, store->Page(filter, order, 0, LessonsModel::kPageRows, cancel)};
        },
        [this, store, filter](std::pair<std::int64_t, std::vector<LessonRow>> counted) {
            m_model->Reset(store, filter, counted.first, std::move(counted.second));
            // Sent after Reset, so that whoever listens finds the model already filled.
            emit Counted(counted.first);
        }));
}

void LessonsTab::Clear() {
    // Cancelled first, so that a count still running does not fill the table again.
    m_job.Cancel();
    m_model->Clear();
}

}  // namespace kotopen::kiroku
