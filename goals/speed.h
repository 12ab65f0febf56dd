// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lesson's speed as Japanese schools measure typing: the characters of its right
// answers per minute. A points lesson lasts one minute; a timed lesson lasts the seconds
// it counted. Kept in tenths, the one decimal it is shown with, so that the level a
// pupil sees and the level given always agree.

#include <optional>
#include <string>

#include "catalogue/lesson_modes.h"

namespace kotopen::goals {

// Characters per minute in tenths (325 is 32.5); nothing when it is not known: a lesson
// of an older history without right_chars (-1), or a timed lesson of no seconds.
std::optional<int> SpeedTenths(LessonKind kind, int result, int rightChars);

// "32.0 文字/分".
std::string SpeedText(int tenths);

}  // namespace kotopen::goals
