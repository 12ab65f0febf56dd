#!/bin/sh
# Builds Kotopen in Release mode into build/ (set KOTOPEN_BUILD to build elsewhere).
# KOTOPEN_TESTS=OFF builds the program alone, without the tests and benchmarks;
# KOTOPEN_WERROR=ON treats compiler warnings as errors (as CI does).
set -eu
cd "$(dirname "$0")/.."
BUILD="${KOTOPEN_BUILD:-build}"
TESTS="${KOTOPEN_TESTS:-ON}"
WERROR="${KOTOPEN_WERROR:-OFF}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOTOPEN_TESTS="$TESTS" -DKOTOPEN_BENCH="$TESTS" \
  -DKOTOPEN_WERROR="$WERROR" >/dev/null
cmake --build "$BUILD"
