// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level ladder (10級 to 三段): each level's name and the characters per minute of the
// level test that reach it. A school may replace it with `levels`; a ladder that does not
// read (names not unique, numbers not rising) gives way to the built-in one, with the
// reason.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "school/settings.h"

namespace kotopen::goals {

struct Level {
    std::string name;  // "5級"
    int speed;         // characters per minute, whole
};

class Ladder {
public:
    // The built-in ladder, the `levels` key's default.
    static Ladder Default();
    // "10級:5, 9級:10, …" as the settings' list items; nothing with the reason when bad.
    static std::optional<Ladder> Parse(const std::vector<std::string>& items, std::string* whyNot);

    const std::vector<Level>& Levels() const { return m_levels; }
    // The index of the highest level a speed in tenths reaches, or -1 below the first.
    int Reached(int tenths) const;
    // Whole characters per minute still missing to the level after `reached` (rounded
    // up); nothing at the top.
    std::optional<int> ToNext(int reached, int tenths) const;
    // The index of a level by its name, or -1.
    int IndexOf(std::string_view name) const;

private:
    std::vector<Level> m_levels;  // rising
};

// The ladder of these settings; when theirs is bad, the default, and the reason in `why`.
Ladder LadderOf(const school::Settings& settings, std::string* why);

}  // namespace kotopen::goals
