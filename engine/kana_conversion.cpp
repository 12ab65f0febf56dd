// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/kana_conversion.h"

#include "engine/tables.h"

namespace kotopen {

CString ConvertToKana(CString text) { return InputTable().Apply(text.View()); }

// ApplyReference rewrites its argument in place; taking text by value leaves the caller's string
// unchanged.
CString ReferenceConvertToKana(CString text) {
    InputTable().ApplyReference(text);
    return text;
}

}  // namespace kotopen
