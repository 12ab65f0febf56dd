// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the pupil reads under a level test's score, in the program's child's Japanese.

#include <string>

#include "goals/ladder.h"

namespace kotopen::goals {

// "いまのはやさ 32.0 文字/分　5級　つぎの 4級まで あと 3 文字"; below the first level
// without a level, at the top without the next one.
std::string LevelLine(const Ladder& ladder, int tenths);

// "4級に なりました！" for the level of that index.
std::string NewLevelPraise(const Ladder& ladder, int level);

}  // namespace kotopen::goals
