// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of an ordered replacement list, written as readable UTF-8 in the source.

#include <string_view>

namespace kotopen {

struct ReplaceStep {
    std::string_view from;
    std::string_view to;
};

}  // namespace kotopen
