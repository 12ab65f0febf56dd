// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Profiles shaped like the program's: 22 sections of best-five records, ten keys each.

#include <string>

#include "platform/core/encoding.h"
#include "platform/core/profile_file.h"

namespace kotopen::test {

inline const char* const kBestFiveSections[] = {
    "や,テ,あい",   "や,テ,ひら",   "や,テ,漢字",   "や,れ1,あい", "や,れ1,がぎ", "や,れ1,ひら",
    "や,れ1,漢字", "や,れ2,あい", "や,れ2,がぎ", "や,れ2,ひら", "や,れ2,漢字", "む,テ,あい",
    "む,テ,ひら",   "む,テ,漢字",   "む,れ1,あい", "む,れ1,がぎ", "む,れ1,ひら", "む,れ1,漢字",
    "む,れ2,あい", "む,れ2,がぎ", "む,れ2,ひら", "む,れ2,漢字",
};

// Two variants differ in every value and in length, so a mix of them shows.
inline ProfileFile SampleBestFive(int variant) {
    static const char* const kNames[2][5] = {{"たろう", "ソゼゾ", " はなこ", "", "\"kenta\""},
                                             {"じろう　", "Ｍａｒｙ", "", "さくら ", "ゆ=う;き"}};
    ProfileFile profile;
    for (const char* section : kBestFiveSections) {
        for (int k = 1; k <= 5; ++k) {
            const CString name = Sjis(kNames[variant][k - 1]);
            profile.WriteString(Sjis(section), Sjis("name" + std::to_string(k)), name);
            profile.WriteInt(Sjis(section), Sjis(std::to_string(k) + "番"), variant == 0 ? 999 - k : 10 * k + 1000);
        }
    }
    return profile;
}

}  // namespace kotopen::test
