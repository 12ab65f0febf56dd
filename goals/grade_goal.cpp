// SPDX-License-Identifier: GPL-3.0-or-later
#include "goals/grade_goal.h"

#include <array>
#include <string>

namespace kotopen::goals {
namespace {

// Primary grades 1 to 6, then lower secondary 1 to 3; 0 for no goal.
constexpr std::array<int, 6> kPrimaryGoals = {0, 0, 10, 20, 30, 40};
constexpr std::array<int, 3> kJuniorGoals = {45, 50, 60};

}  // namespace

std::optional<int> GoalFor(const school::Settings& settings, int grade) {
    const std::string& set = settings.Text("goal");
    if (!set.empty()) {
        // A number: the settings reader checked it. 0 is how a grade or class turns off
        // the school's goal; a goal of nothing would put every pupil at it.
        const int goal = std::stoi(set);
        if (goal == 0) return std::nullopt;
        return goal;
    }

    const std::string& type = settings.Text("school-type");
    int goal = 0;
    if (type == "junior") {
        if (grade >= 1 && grade <= 3) goal = kJuniorGoals[static_cast<size_t>(grade - 1)];
    } else if (grade >= 1 && grade <= 6) {
        goal = kPrimaryGoals[static_cast<size_t>(grade - 1)];
    } else if (type == "compulsory" && grade >= 7 && grade <= 9) {
        goal = kJuniorGoals[static_cast<size_t>(grade - 7)];
    }
    if (goal == 0) return std::nullopt;
    return goal;
}

}  // namespace kotopen::goals
