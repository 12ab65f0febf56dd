// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/pickers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStandardItemModel>

#include "catalogue/lesson_catalogue.h"

namespace kotopen::kiroku {
namespace {

constexpr int kPickerLines = 20;
constexpr int kLongestShown = 24;  // characters of a choice shown before it is cut

QString U(const char* s) { return QString::fromUtf8(s); }

QString Shown(const QString& whole) {
    return whole.size() > kLongestShown ? whole.left(kLongestShown / 2) + U("…") + whole.right(kLongestShown / 2 - 1) : whole;
}

}  // namespace

void MakePicker(QComboBox* combo, int characters) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(characters);
    // A list of a set height that scrolls, rather than one as tall as the screen.
    combo->setStyleSheet("QComboBox { combobox-popup: 0; }");
    combo->setMaxVisibleItems(kPickerLines);
    combo->view()->setTextElideMode(Qt::ElideMiddle);
}

void AddChoice(QComboBox* combo, const std::string& text, const std::string& value) {
    const QString whole = QString::fromStdString(text);
    combo->addItem(Shown(whole), QString::fromStdString(value));
    combo->setItemData(combo->count() - 1, whole, Qt::ToolTipRole);
}

ChoiceList ChoiceItems(const Choices& choices) {
    ChoiceList items;
    items.reserve(choices.size());
    for (const auto& [text, value] : choices) {
        // As QComboBox::addItem makes them, with the whole text as the tooltip.
        const QString whole = QString::fromStdString(text);
        auto item = std::make_unique<QStandardItem>(Shown(whole));
        item->setData(QString::fromStdString(value), Qt::UserRole);
        item->setData(whole, Qt::ToolTipRole);
        items.push_back(std::move(item));
    }
    return items;
}

void AddChoices(QComboBox* combo, ChoiceList items) {
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    if (model == nullptr) {
        for (const auto& item : items)
            AddChoice(combo, item->data(Qt::ToolTipRole).toString().toStdString(), item->data(Qt::UserRole).toString().toStdString());
        return;
    }
    QList<QStandardItem*> list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (auto& item : items) list.append(item.release());
    model->invisibleRootItem()->appendRows(list);
}

void AddChoices(QComboBox* combo, const Choices& choices) { AddChoices(combo, ChoiceItems(choices)); }

void FillLessonPicker(QComboBox* combo, bool withAll) {
    if (withAll) combo->addItem(U("すべて"));
    for (const Lesson& l : Lessons())
        if (l.offered) combo->addItem(QString::fromUtf8(l.title.data(), static_cast<int>(l.title.size())), l.number);
}

}  // namespace kotopen::kiroku
