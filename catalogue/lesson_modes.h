// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons' difficulties, modes and two kinds, which the hint, the lesson content and
// the records all go by.

namespace kotopen {

enum Difficulty { kEasy = 0, kHard = 1 };
enum LessonMode { kRealTest = 0, kPractice1 = 1, kPractice2 = 2 };

// Timed lessons count seconds over ten questions in bank order; points lessons draw
// questions at random for a minute and count points.
enum class LessonKind { Points, Timed };

}  // namespace kotopen
