#include "kiroku/weak_keys_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "kiroku/keyboard_view.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QString KeyName(char key) { return key == '\r' ? U("Enter") : key == '\\' ? U("¥") : QString(QChar(key)); }

}  // namespace

WeakKeysTab::WeakKeysTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_note = new QLabel;
    m_note->setWordWrap(true);
    left->addWidget(m_note);
    m_keyboard = new KeyboardView;
    left->addWidget(m_keyboard, 1);
    layout->addLayout(left, 3);
    m_table = new QTableWidget(0, 5);
    m_table->setHorizontalHeaderLabels(
        {U("キー"), U("出た回数"), U("まちがい"), U("まちがい率 (%)"), U("かわりに押したキー")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    layout->addWidget(m_table, 2);
}

void WeakKeysTab::Show(const std::vector<KeyTotal>& keys, const std::vector<MissTotal>& misses, size_t lessons) {
    m_keyboard->SetTotals(keys);
    m_note->setText(U("れんしゅう 1 で打つキーの、まちがえた割合です (えらんだ授業 %1 回分)。"
                      "キーの上にマウスを置くと回数が出ます。")
                        .arg(lessons));
    m_table->setSortingEnabled(false);
    m_table->setRowCount(static_cast<int>(keys.size()));
    std::vector<KeyTotal> sorted = keys;
    auto rate = [](const KeyTotal& k) { return k.expected > 0 ? double(k.missed) / double(k.expected) : 0.0; };
    std::sort(sorted.begin(), sorted.end(), [&](const KeyTotal& a, const KeyTotal& b) { return rate(a) > rate(b); });
    for (int row = 0; row < static_cast<int>(sorted.size()); ++row) {
        const KeyTotal& k = sorted[static_cast<size_t>(row)];
        QString instead;
        int shown = 0;
        for (const MissTotal& m : misses)
            if (m.key == k.key && shown++ < 3) instead += (instead.isEmpty() ? "" : U("、")) + KeyName(m.typed) + U(" (%1)").arg(m.count);
        auto number = [](double v) {
            auto* item = new QTableWidgetItem;
            item->setData(Qt::DisplayRole, v);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return item;
        };
        m_table->setItem(row, 0, new QTableWidgetItem(KeyName(k.key)));
        m_table->setItem(row, 1, number(double(k.expected)));
        m_table->setItem(row, 2, number(double(k.missed)));
        auto* r = number(std::round(1000.0 * rate(k)) / 10.0);
        r->setBackground(KeyboardView::RateColour(rate(k)));
        r->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 3, r);
        m_table->setItem(row, 4, new QTableWidgetItem(instead));
    }
    m_table->resizeColumnsToContents();
}

}  // namespace kotopen::kiroku
