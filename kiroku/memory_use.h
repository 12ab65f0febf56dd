// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the teacher's view keeps its memory: what the threads reading a folder freed goes
// back to the system instead of staying resident until the program ends.

namespace kotopen::kiroku {

// Called once, first thing, before any thread starts.
void GiveFreedMemoryBack();

}  // namespace kotopen::kiroku
