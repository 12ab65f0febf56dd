// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The romanisation engine's three ordered replacement lists, converted to code page 932
// on first use.

#include "engine/replace_table.h"

namespace kotopen {

// Question kana to the hint's first line: capital letters, each syllable followed by a space.
const ReplaceTable& HintTable();

// The hint's first line to the second line of practice 2 (SHI, CHI, TSU, FU, JI, X...).
const ReplaceTable& AltHintTable();

// Typed lower-case letters, digits and marks to kana; undoes the hint's first line.
const ReplaceTable& InputTable();

}  // namespace kotopen
