// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/problem_set_rows.h"

namespace kotopen {
namespace {

constexpr ProblemSetRow kRows[] = {
    // text              key  source
    {"先生の問題(T)",    'T', LessonSource::WordList},
    {"にがてキー(N)",    'N', LessonSource::WeakKeys},
};

}  // namespace

std::span<const ProblemSetRow> ProblemSetRows() { return kRows; }

}  // namespace kotopen
