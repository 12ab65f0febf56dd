// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The raw source of random question draws: uniform values over 0 to 32767, seeded once.

namespace kotopen {

void SeedQuestionDraws(unsigned seed);
int NextRawDraw();

// kotopen-sim's --seed: the lesson window then seeds with this instead of the time.
void OverrideDrawSeed(unsigned seed);
bool DrawSeedOverridden(unsigned* seed);

// The program-wide draw history: entries 0 to count - 1 of the current cycle.
extern int g_nDrawHistory[40];

}  // namespace kotopen
