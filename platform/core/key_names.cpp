// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/key_names.h"

#include <array>

#include "platform/core/jis_keyboard.h"

namespace kotopen {
namespace {

// Turns a key name or a character into a KeyStroke. KeyByName takes off one modifier prefix at a
// time and calls itself on the rest, then tries a constant table, and leaves a single character to
// KeyForCharacter, which gets the key and Shift state from JisKeyFor.
struct NamedKey {
    std::string_view name;
    UINT vk;
    char ch;
};

constexpr std::array<NamedKey, 13> kNamedKeys = {{
    {"Enter", VK_RETURN, '\r'},
    {"Esc", VK_ESCAPE, 0x1B},
    {"Space", VK_SPACE, ' '},
    {"Backspace", VK_BACK, 0x08},
    {"Tab", VK_TAB, '\t'},
    {"Left", VK_LEFT, 0},
    {"Right", VK_RIGHT, 0},
    {"Up", VK_UP, 0},
    {"Down", VK_DOWN, 0},
    {"Shift", VK_SHIFT, 0},
    {"F7", VK_F7, 0},
    {"Insert", VK_INSERT, 0},
    {"Delete", VK_DELETE, 0},
}};

}  // namespace

std::optional<KeyStroke> KeyForCharacter(char c) {
    const auto key = JisKeyFor(c);
    if (!key) return std::nullopt;
    return KeyStroke{key->vk, c, key->shift};
}

std::optional<KeyStroke> KeyByName(std::string_view name) {
    // "Ctrl+", "Alt+" and "Shift+" hold that key; a letter after them names its key, in
    // either case.
    for (std::string_view prefix : {"Ctrl+", "Alt+", "Shift+"}) {
        // A bare "Ctrl+" with nothing behind it is not taken as a prefix and ends as nullopt.
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = name.substr(prefix.size());
        const char lower = rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z' ? static_cast<char>(rest[0] + 0x20) : 0;
        // A capital is made small first, so that "Alt+M" does not bring Shift with it.
        // "Ctrl+Alt+M" recurses on "Alt+M", then adds ctrl.
        auto key = lower != 0 ? KeyForCharacter(lower) : KeyByName(rest);
        if (!key) return std::nullopt;
        if (prefix[0] == 'C') key->ctrl = true;
        if (prefix[0] == 'A') key->alt = true;
        if (prefix[0] == 'S') key->shift = true;
        return key;
    }
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) return KeyStroke{k.vk, k.ch};
    if (name.size() == 1) return KeyForCharacter(name[0]);
    return std::nullopt;
}

}  // namespace kotopen
