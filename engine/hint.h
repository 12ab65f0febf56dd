#pragma once
// The hint under a question: its kana in capital letters, syllable by syllable.

#include "platform/core/c_string.h"

namespace kotopen {

// The hint for a lesson mode: empty in the real test (0), the first line in practice 1,
// and in practice 2 the first line plus "\r\n" and the second line where that differs.
CString MakeHint(const CString& question, int mode);

// The hint as a school that teaches Hepburn spelling has it: the Hepburn line first, and
// in practice 2 the first line after it where that differs.
CString MakeHepburnHint(const CString& question, int mode);

// The definition MakeHint must match byte for byte: every step through CString::Replace.
CString ReferenceMakeHint(const CString& question, int mode);

// The letters practice 1 types: the hint's first line with every ASCII space removed.
CString HintLetters(const CString& hint);

}  // namespace kotopen
