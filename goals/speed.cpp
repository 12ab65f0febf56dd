// SPDX-License-Identifier: GPL-3.0-or-later
#include "goals/speed.h"

#include <cstdint>
#include <cstdio>

namespace kotopen::goals {

std::optional<int> SpeedTenths(LessonKind kind, int result, int rightChars) {
    if (rightChars < 0) return std::nullopt;
    if (kind == LessonKind::Points) return rightChars * 10;
    if (result <= 0) return std::nullopt;
    // 64 bits: the history's limits allow far more characters than a lesson can type.
    const std::int64_t tenths = (std::int64_t{rightChars} * 600 + result / 2) / result;
    return static_cast<int>(tenths);
}

std::string SpeedText(int tenths) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d 文字/分", tenths / 10, tenths % 10);
    return text;
}

}  // namespace kotopen::goals
