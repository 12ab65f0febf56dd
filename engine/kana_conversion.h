// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typed Latin letters to kana, for practice 1, where the program converts the keys itself.

#include "platform/core/c_string.h"

namespace kotopen {

// Applies the typed-letter steps in order. Letters of a syllable not yet complete stay
// as typed; two-byte characters are never touched.
CString ConvertToKana(CString text);

// The definition ConvertToKana must match byte for byte: every step through CString::Replace.
CString ReferenceConvertToKana(CString text);

}  // namespace kotopen
