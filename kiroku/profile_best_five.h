// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each lesson's best five as the pupils' program reads them from this user's profile,
// with the unit and labels its ranking dialog shows.

#include <string>
#include <vector>

namespace kotopen::kiroku {

struct BestFive {
    int lesson = 0;
    std::string difficulty, mode, problemSet;  // the ranking dialog's three labels
    std::string unit;
    int value[5] = {};
    std::string name[5];  // UTF-8
};

// The 22 lessons that have records, in the profile's order.
std::vector<BestFive> ReadBestFive();

}  // namespace kotopen::kiroku
