// SPDX-License-Identifier: GPL-3.0-or-later
// AltHintTable: the hint's first line to the second line of practice 2, in order. Some
// steps repair what an earlier one did to a longer syllable (THU, DHU, TSI, doubled
// letters). Steps 26 to 35 end in a space, next to the one the first line already has.
#include "engine/tables.h"

namespace kotopen {
namespace {

constexpr ReplaceStep kAltHintSteps[] = {
    // 1-5: LTU before TU, so a lone っ reads XTSU; the HU of っふ, てゅ and でゅ put right
    {"LTU", "XTU"}, {"HU", "FU"}, {"HF", "FF"}, {"TFU", "THU"}, {"DFU", "DHU"},
    // 6-11
    {"SI", "SHI"}, {"TSHI", "TSI"}, {"SYA", "SHA"}, {"SYU", "SHU"}, {"SYE", "SHE"}, {"SYO", "SHO"},
    // 12-18
    {"TI", "CHI"}, {"TU", "TSU"}, {"TYA", "CHA"}, {"TYU", "CHU"}, {"TYE", "CHE"}, {"TYO", "CHO"}, {"TC", "CC"},
    // 19-25
    {"ZI", "JI"}, {"ZYA", "JA"}, {"ZYI", "JYI"}, {"ZYU", "JU"}, {"ZYE", "JE"}, {"ZYO", "JO"}, {"ZJ", "JJ"},
    // 26-27
    {"FI", "FYI "}, {"FE", "FYE "},
    // 28-30
    {"LYA", "XYA "}, {"LYU", "XYU "}, {"LYO", "XYO "},
    // 31-35
    {"LA", "XA "}, {"LI", "XI "}, {"LU", "XU "}, {"LE", "XE "}, {"LO", "XO "},
};

}  // namespace

const ReplaceTable& AltHintTable() {
    static const ReplaceTable table(kAltHintSteps);
    return table;
}

}  // namespace kotopen
