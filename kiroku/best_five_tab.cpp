// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/best_five_tab.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include "kiroku/class_best_five.h"
#include "kiroku/lesson_text.h"

namespace kotopen::kiroku {
namespace {

// Shows two rankings for the lesson picked in a list: one read straight from the vector passed to
// Show, the other drawn from the lesson store on the background pool. Picking a row fills the
// upper table at once and marks the lower one stale; Refresh clears that mark and starts the
// query, whose rows come back on the window's thread and end in HistoryShown. SetStore swaps the
// store, filter and pupil lookup without querying, so a Refresh has to follow it.
QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

BestFiveTab::BestFiveTab(Background* background, QWidget* parent) : QWidget(parent), m_background(background) {
    auto* layout = new QGridLayout(this);
    m_source = new QLabel;
    m_source->setWordWrap(true);
    layout->addWidget(m_source, 0, 0, 1, 2);
    m_lessons = new QListWidget;
    layout->addWidget(m_lessons, 1, 0, 2, 1);
    m_labels = new QLabel;
    QFont big = m_labels->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_labels->setFont(big);
    layout->addWidget(m_labels, 1, 1);
    m_table = new QTableWidget(5, 3);
    m_table->setHorizontalHeaderLabels({U("順位"), U("なまえ"), U("記録")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->setFont(big);
    layout->addWidget(m_table, 2, 1);
    m_historyTitle = new QLabel;
    m_historyTitle->setWordWrap(true);
    layout->addWidget(m_historyTitle, 3, 1);
    m_history = new QTableWidget(0, 5);
    m_history->setHorizontalHeaderLabels({U("順位"), U("児童生徒"), U("記録"), U("日時"), U("コンピューター")});
    m_history->verticalHeader()->hide();
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_history->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_history->setFont(big);
    layout->addWidget(m_history, 4, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    // While the tab is hidden, a picked row only leaves m_stale set, and the store is not asked
    // until a later Refresh.
    connect(m_lessons, &QListWidget::currentRowChanged, this, [this](int row) {
        ShowLesson(row);
        m_stale = true;
        if (isVisible()) Refresh();
    });
}

void BestFiveTab::SetStore(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter,
                           std::shared_ptr<const query::PupilAttribution> who) {
    m_store = std::move(store);
    m_filter = filter;
    m_who = std::move(who);
    m_stale = true;
    // A query on the former store must not deliver now: its rows would fill the table emptied
    // below and be named through the new m_who.
    m_job.Cancel();
    m_history->setRowCount(0);
}

void BestFiveTab::Refresh() {
    if (!m_stale) return;
    m_stale = false;
    AskHistory();
}

void BestFiveTab::AskHistory() {
    const int row = m_lessons->currentRow();
    if (m_store == nullptr || m_all == nullptr || row < 0 || static_cast<size_t>(row) >= m_all->size()) return;
    const int lesson = (*m_all)[static_cast<size_t>(row)].lesson;
    m_historyTitle->setText(U("記録から: いまの条件 (学年・組・児童生徒など) の練習のベスト5 (すべてのコンピューター) — さがしています…"));
    query::LessonFilter f = m_filter;
    // With the filter fixed on lesson 3 and lesson 5 picked, nothing can match both. Without this
    // branch the assignment to f.lesson below would overwrite the condition and list lesson 5
    // anyway.
    if (f.lesson && *f.lesson != lesson) {
        m_historyTitle->setText(U("記録から: レッスンの条件がほかのレッスンなので、このレッスンの練習はありません。"));
        m_history->setRowCount(0);
        emit HistoryShown();
        return;
    }
    f.lesson = lesson;
    // The worker holds its own reference, so the store outlives the query even if SetStore
    // replaces m_store meanwhile.
    auto store = m_store;
    // Replace cancels the query before this one, and a cancelled query never reaches its done
    // step, so quick moves down the list do not show an earlier lesson's rows.
    m_job.Replace(m_background->Run(
        [store, f, lesson](const query::Cancel& cancel) {
            // Up to 50 candidates are cut to five here, still on the pool. If seven lessons share
            // the best result, BestFiveOf keeps the five that ended first.
            return BestFiveOf(store->Page(f, BestFirst(lesson), 0, kBestFiveCandidates, cancel), lesson);
        },
        [this](std::vector<LessonRow> best) {
            m_historyTitle->setText(U("記録から: いまの条件 (学年・組・児童生徒など) の練習のベスト5 (すべてのコンピューター)"));
            m_history->setRowCount(static_cast<int>(best.size()));
            for (int k = 0; k < static_cast<int>(best.size()); ++k) {
                const LessonRow& r = best[static_cast<size_t>(k)];
                m_history->setItem(k, 0, new QTableWidgetItem(U("%1番").arg(k + 1)));
                // Without an attribution the row falls back to the login it was recorded under.
                const std::string pupil = m_who != nullptr ? query::PupilLabel(m_who->Of(r)) : r.login;
                m_history->setItem(k, 1, new QTableWidgetItem(Q(pupil)));
                auto* value = new QTableWidgetItem(Q(std::to_string(r.result) + r.unit));
                value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_history->setItem(k, 2, value);
                m_history->setItem(k, 3, new QTableWidgetItem(Q(EndedText(r))));
                m_history->setItem(k, 4, new QTableWidgetItem(Q(r.host)));
            }
            if (best.empty()) m_historyTitle->setText(m_historyTitle->text() + U(": この条件の練習はありません"));
            emit HistoryShown();
        }));
}

// Only the pointer is kept, so the vector must be non-null and outlive its use by this tab.
void BestFiveTab::Show(const std::vector<BestFive>* all, const std::string& profilePath) {
    m_all = all;
    m_source->setText(U("このコンピューターのベスト5 (%1) です。").arg(Q(profilePath)));
    // Refilling the list would otherwise emit currentRowChanged and start queries midway;
    // ShowLesson is therefore called directly at the end.
    const QSignalBlocker block(m_lessons);
    m_lessons->clear();
    for (const BestFive& b : *all) m_lessons->addItem(Q(b.difficulty + " / " + b.mode + " / " + b.problemSet));
    m_lessons->setCurrentRow(0);
    ShowLesson(0);
}

void BestFiveTab::ShowLesson(int row) {
    // Show asks for row 0 even when the vector is empty, which the bounds check turns away.
    if (m_all == nullptr || row < 0 || static_cast<size_t>(row) >= m_all->size()) return;
    const BestFive& b = (*m_all)[static_cast<size_t>(row)];
    m_labels->setText(Q(b.difficulty + "　" + b.mode + "　" + b.problemSet));
    for (int k = 0; k < 5; ++k) {
        m_table->setItem(k, 0, new QTableWidgetItem(U("%1番").arg(k + 1)));
        m_table->setItem(k, 1, new QTableWidgetItem(Q(b.name[k])));
        auto* value = new QTableWidgetItem(Q(std::to_string(b.value[k]) + b.unit));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(k, 2, value);
    }
}

}  // namespace kotopen::kiroku
