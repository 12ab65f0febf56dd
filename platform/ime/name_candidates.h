// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Candidates in the order in which names are written: the usual spellings of given and
// family names first, then the reading in hiragana, then in katakana, then the
// dictionary's other words in its order, less those unfit in a child's name.

#include <vector>

#include "platform/core/c_string.h"

namespace kotopen {

// The usual spellings of the names read so (given names first), most usual first; empty
// for a reading that is no common name.
const std::vector<CString>& NameSpellings(const CString& reading);

// How a reading falls into names: the length in characters of each part, a whole name
// or a family name and a given name; empty when it does not.
std::vector<int> NameParts(const CString& reading);

// A medical or vulgar word that the name box never offers (see unfit_name_words.h).
bool IsUnfitInName(const CString& word);

struct ConversionCandidate {
    CString text;
    int number;  // the dictionary's number, for what it learns
};

// The dictionary's candidates of a segment read so, in name order. Each keeps the
// dictionary's number; a spelling it does not offer has that of its first candidate (which
// teaches it nothing new), the kana its special numbers.
std::vector<ConversionCandidate> InNameOrder(const CString& reading,
                                             const std::vector<ConversionCandidate>& dictionary);

}  // namespace kotopen
