/*
 * Turns the names and characters of a script into key strokes. KeyByName looks in a fixed table
 * first and hands any other one-byte name to KeyForCharacter, which takes the key code and Shift
 * from the JIS keyboard. An empty result means that no key was found.
 */
#include "tools/key_names.h"

#include <array>

#include "platform/core/jis_keyboard.h"

namespace kotopen::sim {
namespace {

struct NamedKey {
    std::string_view name;
    UINT vk;
    char ch;
};

constexpr std::array<NamedKey, 11> kNamedKeys = {{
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
}};

}  // namespace

std::optional<KeyStroke> KeyForCharacter(char c) {
    const auto key = JisKeyFor(c);
    if (!key) return std::nullopt;
    return KeyStroke{key->vk, c, key->shift};
}

std::optional<KeyStroke> KeyByName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) return KeyStroke{k.vk, k.ch};
    if (name.size() == 1) return KeyForCharacter(name[0]);
    return std::nullopt;
}

}  // namespace kotopen::sim
