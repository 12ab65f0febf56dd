// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The benchmarks' common main: the profile and Anthy write into the home they are given,
// so every run gets temporary folders of its own, never the user's.

#include <benchmark/benchmark.h>

#include "tests/support/temp_home.h"

namespace kotopen::bench {

// Points HOME and the XDG folders at fresh ones under $TMPDIR (else /tmp), once a run. A
// benchmark that makes a QApplication calls it first; RunBenchmarks calls it in any case.
inline void UsePrivateFolders() {
    static const bool made = (test::UsePrivateFolders(), true);
    (void)made;
}

inline int RunBenchmarks(int argc, char** argv) {
    UsePrivateFolders();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kotopen::bench
