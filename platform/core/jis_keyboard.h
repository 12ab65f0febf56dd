// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of a Japanese (JIS) keyboard by the ASCII character they type.

#include <optional>

#include "platform/core/types.h"

namespace kotopen {

struct JisKey {
    UINT vk;     // the key's virtual-key code
    bool shift;  // typed with Shift held
};

// The key that types a printable ASCII character (0x20 to 0x7E), or nullopt for one no
// key types alone ('_' is Shift with the key beside the right Shift; Shift with 0 types
// nothing).
std::optional<JisKey> JisKeyFor(char c);

}  // namespace kotopen
