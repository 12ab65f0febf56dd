// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers on the UTF-8 text of the school folder's files.

#include <string>
#include <string_view>
#include <vector>

namespace kotopen::school {

// Without ASCII spaces and tabs (and the ideographic space) at either end.
std::string Trim(std::string_view text);

// The items of a comma-separated list (',' or the full-width '，' and '、'), each trimmed;
// empty items are left out.
std::vector<std::string> SplitList(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// Full-width digits and Latin letters become ASCII.
std::string NarrowAscii(std::string_view text);

// Katakana become the hiragana of the same sound; others stay.
std::string KatakanaToHiragana(std::string_view text);

// A grade as the files write it ("5", "５", "5年", "５年生") as its number, or 0.
int GradeNumber(std::string_view text);

// A class as the files write it, in one form for comparing: trimmed, full-width digits
// and letters narrowed, a trailing "組" dropped ("２組" and "2" are one class).
std::string ClassKey(std::string_view text);

}  // namespace kotopen::school
