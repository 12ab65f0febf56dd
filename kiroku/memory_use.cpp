// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/memory_use.h"

#include <malloc.h>

namespace kotopen::kiroku {

void GiveFreedMemoryBack() {
    // glibc raises its thresholds each time a large block is freed, up to 32 MB for a
    // block of its own mapping and 64 MB kept free at the top of each thread's arena;
    // malloc_trim gives back neither those tops nor blocks that grew into the arenas. A
    // look at a school's 18,000 files left 40 MB of freed memory resident that way in the
    // reading threads' arenas. With the thresholds fixed, a block of 4 MB or more is
    // mapped on its own and unmapped when freed, and an arena's free top beyond 4 MB is
    // handed back as it is freed. 1 MB gave back a little more, but slowed the reading
    // threads and stalled the window's thread on a busy machine.
    constexpr int kThreshold = 4 << 20;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
    mallopt(M_TRIM_THRESHOLD, kThreshold);
}

}  // namespace kotopen::kiroku
