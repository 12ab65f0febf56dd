// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The goal in characters per minute a class is held against: the `goal` of its grade's
// or class's section (or the school's), else the school type's goal for the grade.
// Grades 1 and 2 have none unless the school sets one; `goal = 0` is no goal.

#include <optional>

#include "school/settings.h"

namespace kotopen::goals {

// `grade` as the class list has it (1 to 9 in a compulsory school; 0 for not known).
std::optional<int> GoalFor(const school::Settings& settings, int grade);

}  // namespace kotopen::goals
