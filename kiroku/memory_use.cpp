// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/memory_use.h"

#include <malloc.h>

namespace kotopen::kiroku {

void GiveFreedMemoryBack() {
    // glibc raises its thresholds each time a large block is freed, up to 32 MB for a
    // block of its own mapping and 64 MB kept free at the top of each thread's arena;
    // malloc_trim gives back neither those tops nor blocks that grew into the arenas. A
    // look at a school's 18,000 files left 40 MB of freed memory resident that way in the
    // reading threads' arenas. With the thresholds fixed, a block of a megabyte or more
    // is mapped on its own and unmapped when freed, and an arena's free top beyond a
    // megabyte is handed back as it is freed.
    constexpr int kMegabyte = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kMegabyte);
    mallopt(M_TRIM_THRESHOLD, kMegabyte);
}

}  // namespace kotopen::kiroku
