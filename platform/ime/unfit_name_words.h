// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dictionary words never offered in a child's name: medical and vulgar words whose
// reading is also a common name (痔瘻 for じろう), as text: each line a reading in
// hiragana, then the words, separated by single spaces.
#include <string_view>

namespace kotopen {

std::string_view UnfitNameWordTable();

}  // namespace kotopen
