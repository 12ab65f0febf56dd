// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The best five of the chosen pupils' lessons across every machine, from the history: the
// records' own rule (more points or fewer seconds are better; of equal results the
// earlier keeps its place), whoever typed them and on whichever machine.

#include <vector>

#include "history/lesson_row.h"
#include "query/lesson_query.h"

namespace kotopen::kiroku {

// How many of the best lessons of one lesson number to ask the store for: the five among
// them even when many tie.
inline constexpr int kBestFiveCandidates = 50;

// The order in which the store gives the best lessons of `lesson` first.
query::LessonOrder BestFirst(int lesson);

// The five best of `candidates` (lessons of one lesson number) by the rule, best first.
std::vector<LessonRow> BestFiveOf(std::vector<LessonRow> candidates, int lesson);

}  // namespace kotopen::kiroku
