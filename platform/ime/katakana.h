// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/core/c_string.h"

namespace kotopen {

// Hiragana become the katakana of the same sound (F7 in an input method); every other
// character stays as it is.
CString HiraganaToKatakana(const CString& text);

}  // namespace kotopen
