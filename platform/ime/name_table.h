// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of common Japanese names, as text: each line a reading in hiragana, then its
// usual spellings, the most usual first, separated by single spaces.
#include <string_view>

namespace kotopen {

std::string_view GivenNameTable();
std::string_view FamilyNameTable();

}  // namespace kotopen
