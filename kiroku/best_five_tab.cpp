// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/best_five_tab.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

BestFiveTab::BestFiveTab(QWidget* parent) : QWidget(parent) {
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
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    connect(m_lessons, &QListWidget::currentRowChanged, this, &BestFiveTab::ShowLesson);
}

void BestFiveTab::Show(const std::vector<BestFive>* all, const std::string& profilePath) {
    m_all = all;
    m_source->setText(U("このコンピューターのベスト5 (%1) です。").arg(Q(profilePath)));
    const QSignalBlocker block(m_lessons);
    m_lessons->clear();
    for (const BestFive& b : *all) m_lessons->addItem(Q(b.difficulty + " / " + b.mode + " / " + b.problemSet));
    m_lessons->setCurrentRow(0);
    ShowLesson(0);
}

void BestFiveTab::ShowLesson(int row) {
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
