// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's key events as the keys of a Japanese keyboard: virtual-key code and typed character.

#include <optional>

#include "platform/core/input_method.h"

class QKeyEvent;

namespace kotopen {

// nullopt for a key the program has no code for.
std::optional<KeyStroke> KeyStrokeFor(const QKeyEvent& event);

}  // namespace kotopen
