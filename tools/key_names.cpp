#include "tools/key_names.h"

#include <array>

namespace kotopen::sim {
namespace {

struct MarkKey {
    char plain;
    char shifted;  // 0: none
    UINT vk;
};

// The mark keys of a JIS keyboard, with what Shift makes of them.
constexpr std::array<MarkKey, 12> kMarkKeys = {{
    {'-', '=', VK_OEM_MINUS},
    {'^', '~', VK_OEM_7},
    {'\\', '|', VK_OEM_5},
    {'@', '`', VK_OEM_3},
    {'[', '{', VK_OEM_4},
    {';', '+', VK_OEM_PLUS},
    {':', '*', VK_OEM_1},
    {']', '}', VK_OEM_6},
    {',', '<', VK_OEM_COMMA},
    {'.', '>', VK_OEM_PERIOD},
    {'/', '?', VK_OEM_2},
    {0, '_', VK_OEM_102},
}};

constexpr std::string_view kShiftedDigits = "!\"#$%&'()";  // Shift with 1 to 9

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
    if (c >= 'a' && c <= 'z') return KeyStroke{static_cast<UINT>(c - 'a' + 'A'), c};
    if (c >= 'A' && c <= 'Z') return KeyStroke{static_cast<UINT>(c), c, true};
    if (c >= '0' && c <= '9') return KeyStroke{static_cast<UINT>(c), c};
    if (c == ' ') return KeyStroke{VK_SPACE, ' '};
    if (const auto at = kShiftedDigits.find(c); at != std::string_view::npos)
        return KeyStroke{static_cast<UINT>('1' + at), c, true};
    for (const MarkKey& m : kMarkKeys) {
        if (m.plain != 0 && c == m.plain) return KeyStroke{m.vk, c};
        if (c == m.shifted) return KeyStroke{m.vk, c, true};
    }
    return std::nullopt;
}

std::optional<KeyStroke> KeyByName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) return KeyStroke{k.vk, k.ch};
    if (name.size() == 1) return KeyForCharacter(name[0]);
    return std::nullopt;
}

}  // namespace kotopen::sim
