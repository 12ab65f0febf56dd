#pragma once
// The filter's pickers: lists of a sensible height with long names cut short (whole in
// their tooltip), and the lesson picker from the lesson catalogue.

#include <string>

class QComboBox;

namespace kotopen::kiroku {

// A picker at least `characters` wide that opens as a list of at most 20 lines.
void MakePicker(QComboBox* combo, int characters);
// A choice whose text is cut in the middle when long; its data is `value`.
void AddChoice(QComboBox* combo, const std::string& text, const std::string& value);
// Every lesson pupils can take, each by a name of its own; with "すべて" first when asked.
void FillLessonPicker(QComboBox* combo, bool withAll);

}  // namespace kotopen::kiroku
