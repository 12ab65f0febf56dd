// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/jis_keyboard.h"

#include <array>
#include <string_view>

#include "platform/core/messages.h"

namespace kotopen {
namespace {

// JisKeyFor finds the key and Shift state behind an ASCII character: letters, digits and space by
// arithmetic on their codes, shifted digits by position in a string, and marks by a scan of a
// constant table in which one entry serves both characters of a key.
struct MarkKey {
    char plain;
    char shifted;  // 0: none
    UINT vk;
};

// The mark keys, with what Shift makes of them.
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

}  // namespace

std::optional<JisKey> JisKeyFor(char c) {
    if (c >= 'a' && c <= 'z') return JisKey{static_cast<UINT>(c - 'a' + 'A'), false};
    if (c >= 'A' && c <= 'Z') return JisKey{static_cast<UINT>(c), true};
    if (c >= '0' && c <= '9') return JisKey{static_cast<UINT>(c), false};
    if (c == ' ') return JisKey{VK_SPACE, false};
    // The position is the digit less one: '#' stands at 2, so '1' + 2 gives key '3' with Shift.
    if (const auto at = kShiftedDigits.find(c); at != std::string_view::npos)
        return JisKey{static_cast<UINT>('1' + at), true};
    for (const MarkKey& m : kMarkKeys) {
        // Without the zero test a NUL character would match the '_' entry.
        if (m.plain != 0 && c == m.plain) return JisKey{m.vk, false};
        if (c == m.shifted) return JisKey{m.vk, true};
    }
    return std::nullopt;
}

}  // namespace kotopen
