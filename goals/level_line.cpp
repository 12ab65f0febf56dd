// SPDX-License-Identifier: GPL-3.0-or-later
#include "goals/level_line.h"

#include "goals/speed.h"

namespace kotopen::goals {

// Words a speed for the pupil: the ladder turns the tenths into a level's index, and that index
// leads on to the next level and the characters still missing.
std::string LevelLine(const Ladder& ladder, int tenths) {
    std::string line = "いまのはやさ " + SpeedText(tenths);
    const int reached = ladder.Reached(tenths);
    if (reached >= 0) line += "　" + ladder.Levels()[static_cast<size_t>(reached)].name;
    if (const std::optional<int> toNext = ladder.ToNext(reached, tenths)) {
        line += "　つぎの " + ladder.Levels()[static_cast<size_t>(reached + 1)].name + "まで あと " +
                std::to_string(*toNext) + " 文字";
    }
    return line;
}

// `level` must be an index in the ladder; the -1 of Reached must not be passed.
std::string NewLevelPraise(const Ladder& ladder, int level) {
    return ladder.Levels()[static_cast<size_t>(level)].name + "に なりました！";
}

}  // namespace kotopen::goals
