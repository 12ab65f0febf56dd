// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of the questions written in kanji or katakana, as a pupil types them
// before converting: each line a question, then its reading in hiragana.
#include <string_view>
#include <vector>

#include "platform/core/input_method.h"

namespace kotopen {

std::string_view QuestionReadingTable();

// The table's pairs, in code page 932.
std::vector<WordReading> QuestionWords();

}  // namespace kotopen
