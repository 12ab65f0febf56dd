// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows the problem-set dialog can show below the bank's sets: lessons whose questions
// come from elsewhere than the bank. Each row is data: its text, its letter key and the
// source of the lesson it starts. A row shows only when the lesson window has a lesson of
// its source to give in the chosen mode (CLessonDlg::OffersSource).
//
// To add a row: one line in the table of problem_set_rows.cpp, a catalogue row of its
// source for each mode it offers (problemSet: its own position after the sets), a case
// in CLessonDlg::OffersSource and, when choosing it asks something more (as a word list
// does), in CLessonDlg::TakeSourceChoice. The dialog's templates have room for
// kMostSetRows rows.

#include <span>
#include <string_view>

#include "catalogue/lesson_catalogue.h"
#include "platform/core/types.h"

namespace kotopen {

struct ProblemSetRow {
    std::string_view text;  // UTF-8, with its key in brackets, e.g. "先生の問題(T)"
    UINT key;               // the letter key that chooses it (its key code)
    LessonSource source;    // the lessons it starts: FindSourceLesson(source, mode)
};

// Every row, in the order in which they show below the sets.
std::span<const ProblemSetRow> ProblemSetRows();

}  // namespace kotopen
