#pragma once
// The benchmarks' common main: the profile and Anthy write into the home they are given,
// so every run gets temporary folders of its own, never the user's.

#include <benchmark/benchmark.h>

#include "tests/support/temp_home.h"

namespace kotopen::bench {

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kotopen::bench
