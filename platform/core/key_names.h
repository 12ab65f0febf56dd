// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys by name, as a Japanese keyboard delivers them: the names kotopen-sim's scripts
// and the tests use.

#include <optional>
#include <string_view>

#include "platform/core/input_method.h"

namespace kotopen {

// One printable ASCII character, or a named key ("Enter", "Esc", "Space", "Backspace",
// "Tab", "Left", "Right", "Up", "Down", "Shift", "F7", "Insert", "Delete"), either of
// them after "Ctrl+", "Alt+" or "Shift+" for the key with that key held ("Alt+M",
// "Ctrl+V", "Ctrl+Backspace", "Shift+Insert"; a letter there names its key in either case).
std::optional<KeyStroke> KeyByName(std::string_view name);

// The key that types a printable ASCII character on a Japanese keyboard.
std::optional<KeyStroke> KeyForCharacter(char c);

}  // namespace kotopen
