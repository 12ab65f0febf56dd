// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson catalogue: every lesson the program knows is one row of one table
// (lesson_catalogue.cpp). The choice dialogs, the question cycle, the records, the
// history and the teacher's view ask it; nothing works out a lesson's number, block,
// kind, profile section or label by hand.
//
// Plain C++ with no dependencies, so that every folder of both programs may use it.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/lesson_modes.h"

namespace kotopen {

// Where a lesson's questions come from. The built-in table holds bank lessons only; a
// lesson of another source is a row like the others, with its own number and name.
enum class LessonSource {
    Bank,      // the question bank, from slot block x 10 on
    WordList,  // a teacher's word list, named by the row's sourceId
    WeakKeys,  // the keys this pupil misses most
};

struct Lesson {
    int number;             // stable: the history's lesson column, the best-five tables' index
    std::string_view name;  // stable ASCII name, e.g. "easy-real-hiragana", for settings files
    int difficulty;         // Difficulty
    int mode;               // LessonMode
    int problemSet;         // the problem-set dialog's button, 0 to 3 (hidden ones counted), or a row below them
    int block;              // bank: the question block, whose first slot is block x 10
    LessonKind kind;
    std::string_view section;  // UTF-8 profile section of its best five; empty: none kept
    int setLabel;              // the set as the lesson line shows it: ProblemSetLabelText()[setLabel]
    bool offered;              // the choice dialogs offer it
    std::string_view title;    // Japanese, unlike every other row's: for lesson pickers
    LessonSource source = LessonSource::Bank;
    std::string_view sourceId = {};  // a word list's id; empty for the bank
};

// One past the highest lesson number: the size of tables indexed by lesson number.
inline constexpr int kLessonNumbers = 28;

// The problem-set positions of the lessons of other sources than the bank: the
// problem-set dialog's rows below the bank's four sets, the teacher's word lists first.
inline constexpr int kWordListSet = 4;
inline constexpr int kWeakKeySet = 5;

// Every lesson, in number order.
std::span<const Lesson> Lessons();

// The lesson of the three choices (a lesson of another source than the bank whatever the
// difficulty), of a number, of a name; nullptr for none.
const Lesson* FindLesson(int difficulty, int mode, int problemSet);
const Lesson* LessonNumbered(int number);
const Lesson* LessonNamed(std::string_view name);
// The lesson of a source other than the bank in a mode; nullptr for none.
const Lesson* FindSourceLesson(LessonSource source, int mode);

// The profile section of a word list's best five in a lesson of that source (UTF-8),
// e.g. "先生の問題,unit3,れ1": the list's id keeps its records through edits and new titles.
std::string WordListSection(const Lesson& lesson, std::string_view listId);

// The labels the lesson window, its dialogs and the ranking dialog show (UTF-8).
const std::array<std::string_view, 2>& DifficultyLabelText();  // by Difficulty
const std::array<std::string_view, 3>& ModeLabelText();        // by LessonMode
const std::array<std::string_view, 8>& ProblemSetLabelText();  // by Lesson::setLabel
// The set as the lesson line, the ranking dialog and the teacher's view name it: the
// problem set's label for the bank's lessons, "にがてキー" for the weak-key lesson.
std::string_view SetLabelOf(const Lesson& lesson);
// The weak-key lesson's row.
const Lesson& WeakKeyLesson();
// The problem set's label of any lesson with this difficulty and set; empty for none.
std::string_view ProblemSetLabel(int difficulty, int problemSet);

// The rule the table's kind column follows: practice on the letter rows (blocks 0 to 3)
// is timed, everything else counts points. The question cycle asks it of its members.
constexpr LessonKind KindOf(int mode, int block) {
    return mode != kRealTest && block <= 3 ? LessonKind::Timed : LessonKind::Points;
}

}  // namespace kotopen
