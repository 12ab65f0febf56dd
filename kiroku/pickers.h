// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The filter's pickers: lists of a sensible height with long names cut short (whole in
// their tooltip), and the lesson picker from the lesson catalogue.

#include <QStandardItem>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;

namespace kotopen::kiroku {

// A picker at least `characters` wide that opens as a list of at most 20 lines.
void MakePicker(QComboBox* combo, int characters);
// A choice whose text is cut in the middle when long; its data is `value`.
void AddChoice(QComboBox* combo, const std::string& text, const std::string& value);
// Many such choices (text, value) at the end, told to the picker at once: thousands of
// machines or names one by one would keep the window from answering. The choices can be
// made on any thread first (ChoiceItems), then added on the window's.
using Choices = std::vector<std::pair<std::string, std::string>>;
using ChoiceList = std::vector<std::unique_ptr<QStandardItem>>;
ChoiceList ChoiceItems(const Choices& choices);
void AddChoices(QComboBox* combo, ChoiceList items);
void AddChoices(QComboBox* combo, const Choices& choices);
// Every lesson pupils can take, each by a name of its own; with "すべて" first when asked.
void FillLessonPicker(QComboBox* combo, bool withAll);

}  // namespace kotopen::kiroku
