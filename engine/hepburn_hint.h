#pragma once
// The Hepburn hint line, for schools that teach that spelling: built from the hint's first
// line syllable by syllable, so it ends each syllable with one space as that line does.

#include "platform/core/c_string.h"

namespace kotopen {

// SHI CHI TSU FU JI, SHA SHU SHO, CHA CHU CHO, JA JU JO, X for the small kana, XTSU for
// a lone small tsu, the next consonant doubled for a small tsu before it (CCHI); every
// other syllable as the first line has it.
CString HepburnLine(const CString& firstLine);

}  // namespace kotopen
