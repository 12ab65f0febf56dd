// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 目標 tab's school on a district's server: the class lists the school sent, for the
// school chosen in the 学校 picker (a school's teacher sees only their own).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "district/server_store.h"
#include "kiroku/goal_data.h"

namespace kotopen::kiroku {

// The school's class lists as a SchoolContext, with a note when there is none to show:
// no school chosen among several, a server that keeps no lists, or one not answering.
// The school's kotopen.conf is not on the server: the goals are the defaults, and a note
// says so.
SchoolContext ServerSchoolContext(district::ServerStore& store, std::int64_t nowUtc, const query::Cancel& cancel);

// The goals compared, school by school when the answer holds several (the board, no
// school chosen), else class by class: what a class board sums up, on the default goals.
struct ComparisonRow {
    std::string label;  // the school's name, or "5年1組"
    int pupils = 0;
    int tested = 0;     // with a level test this term
    int atGoal = 0;     // of them, at their grade's goal or over it
    std::optional<int> meanTenths;  // the mean of their best
    std::vector<int> atLevel;       // by the ladder's levels: whose best this term is that level
    int idle = 0;                   // no lesson in the idle span
};
struct Comparison {
    bool bySchool = false;
    std::vector<ComparisonRow> rows;
    goals::Ladder ladder = goals::Ladder::Default();
    std::string failed;  // Japanese: why there is none
};
Comparison CompareOnServer(district::ServerStore& store, const GoalQuestion& question, std::int64_t nowUtc,
                           const query::Cancel& cancel);

// The comparison as a table's texts: its headers and one row each.
struct ComparisonText {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
};
ComparisonText TextOf(const Comparison& comparison, int idleDays);

}  // namespace kotopen::kiroku
