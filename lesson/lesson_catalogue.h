#pragma once
// The lesson content: labels of difficulties, modes and problem sets, the block rule and
// the two kinds of lesson.

#include <array>
#include <string_view>

#include "engine/lesson_modes.h"

namespace kotopen {

const std::array<std::string_view, 2>& DifficultyLabelText();
const std::array<std::string_view, 3>& ModeLabelText();
const std::array<std::string_view, 8>& ProblemSetLabelText();  // difficulty x 4 + set

// The question block of a lesson: its questions begin at bank slot block x 10.
int BlockFor(int difficulty, int mode, int problemSet);

constexpr LessonKind KindOf(int mode, int block) {
    return mode != kRealTest && block <= 3 ? LessonKind::Timed : LessonKind::Points;
}

}  // namespace kotopen
