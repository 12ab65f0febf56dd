// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filter's pickers: lists of a sensible height with long names cut short (whole in
// their tooltip), and the lesson picker from the lesson catalogue. A picker made by
// MakePicker keeps its choices in a model of its own, a text and a value each: a school's
// thousands of machines and pupils as items of a standard model cost several times that.

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

class QComboBox;

namespace kotopen::kiroku {

// One choice: the text shown, its data, its tooltip (none: null) and any other role's.
struct Choice {
    QString text;
    QVariant value;
    QString tip;
    std::vector<std::pair<int, QVariant>> more = {};
};
using ChoiceList = std::vector<Choice>;

// The choices of a picker. QComboBox's own calls (addItem, clear, setItemData, findData)
// work on it as on any model.
class ChoiceModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void Append(ChoiceList choices);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    std::vector<Choice> m_choices;
};

// A picker at least `characters` wide that opens as a list of at most 20 lines.
void MakePicker(QComboBox* combo, int characters);
// A choice whose text is cut in the middle when long; its data is `value`.
void AddChoice(QComboBox* combo, const std::string& text, const std::string& value);
// Many such choices (text, value) at the end, told to the picker at once: thousands of
// machines or names one by one would keep the window from answering. The choices can be
// made on any thread first (ChoiceItems), then added on the window's.
using Choices = std::vector<std::pair<std::string, std::string>>;
ChoiceList ChoiceItems(const Choices& choices);
void AddChoices(QComboBox* combo, ChoiceList items);
void AddChoices(QComboBox* combo, const Choices& choices);
// Every lesson pupils can take, each by a name of its own; with "すべて" first when asked.
void FillLessonPicker(QComboBox* combo, bool withAll);

}  // namespace kotopen::kiroku
