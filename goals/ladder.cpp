// SPDX-License-Identifier: GPL-3.0-or-later
#include "goals/ladder.h"

#include "school/setting_keys.h"
#include "school/text_values.h"

namespace kotopen::goals {
namespace {

// "35", also written with full-width digits; nothing for anything else.
std::optional<int> WholeNumber(std::string_view text) {
    const std::string ascii = school::NarrowAscii(school::Trim(text));
    // Five digits at most keep std::stoi from overflowing, and leave room for the speed to be
    // multiplied by 10 later.
    if (ascii.empty() || ascii.size() > 5 || ascii.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(ascii);
}

}  // namespace

Ladder Ladder::Default() {
    std::string why;
    const school::SettingKey* key = school::FindSettingKey("levels");
    // The result is used unchecked, so the key's default must itself be a ladder that Parse
    // accepts. A change to that default has to keep its names unique and its speeds rising.
    return *Parse(school::SplitList(key->defaultValue), &why);
}

std::optional<Ladder> Ladder::Parse(const std::vector<std::string>& items, std::string* whyNot) {
    Ladder ladder;
    for (const std::string& item : items) {
        // The name, then ':' (or the full-width '：'), then the number.
        size_t colon = item.rfind(':');
        // Without a ':' this wraps round to 0, but it is used only once a colon of either kind has
        // been found.
        size_t after = colon + 1;
        const size_t wide = item.rfind("：");
        // Whichever colon stands furthest right separates the speed, so a name may contain colons
        // itself: "A:B:10" is the level "A:B" at 10.
        if (wide != std::string::npos && (colon == std::string::npos || wide > colon)) {
            colon = wide;
            after = wide + std::string_view("：").size();
        }
        if (colon == std::string::npos) {
            *whyNot = "「" + item + "」に : と文字数がありません";
            return std::nullopt;
        }
        const std::string name = school::Trim(std::string_view(item).substr(0, colon));
        const std::optional<int> speed = WholeNumber(std::string_view(item).substr(after));
        if (name.empty()) {
            *whyNot = "「" + item + "」に級の名前がありません";
            return std::nullopt;
        }
        if (!speed || *speed == 0) {
            *whyNot = "「" + item + "」の文字数が 1 以上の数ではありません";
            return std::nullopt;
        }
        if (ladder.IndexOf(name) >= 0) {
            *whyNot = "「" + name + "」が 2 回あります";
            return std::nullopt;
        }
        // Equal speeds are refused as well. Reached and ToNext both count on each level being
        // faster than the one before it.
        if (!ladder.m_levels.empty() && *speed <= ladder.m_levels.back().speed) {
            *whyNot = "「" + item + "」の文字数が前の級より大きくありません";
            return std::nullopt;
        }
        ladder.m_levels.push_back({name, *speed});
    }
    if (ladder.m_levels.empty()) {
        *whyNot = "級がひとつもありません";
        return std::nullopt;
    }
    return ladder;
}

int Ladder::Reached(int tenths) const {
    int reached = -1;
    // The speeds rise, so the last match is the highest level. With levels at 30 and 35, a speed
    // of 320 tenths passes 300 but not 350 and stays at the first of them.
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (tenths >= m_levels[i].speed * 10) reached = static_cast<int>(i);
    }
    return reached;
}

std::optional<int> Ladder::ToNext(int reached, int tenths) const {
    // A `reached` of -1 leads to index 0, so a pupil below the ladder is given the distance to its
    // first level.
    const size_t next = static_cast<size_t>(reached + 1);
    if (next >= m_levels.size()) return std::nullopt;
    const int missing = m_levels[next].speed * 10 - tenths;
    // Adding 9 rounds up: from 321 to a level at 35, 29 tenths are missing and (29 + 9) / 10 gives
    // 3. This needs `reached` to come from the same `tenths`, so that something is missing.
    return (missing + 9) / 10;
}

int Ladder::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

Ladder LadderOf(const school::Settings& settings, std::string* why) {
    std::string whyNot;
    std::optional<Ladder> ladder = Ladder::Parse(settings.List("levels"), &whyNot);
    // `why` is left untouched when the settings' ladder is good.
    if (ladder) return *ladder;
    *why = "levels: " + whyNot + "。ふつうの級の表を使います";
    return Ladder::Default();
}

}  // namespace kotopen::goals
