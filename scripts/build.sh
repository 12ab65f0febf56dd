#!/bin/sh
# Builds Kotopen in Release mode into build/ (set KOTOPEN_BUILD to build elsewhere).
# KOTOPEN_TESTS=OFF builds the program alone, without the tests and benchmarks.
set -eu
cd "$(dirname "$0")/.."
BUILD="${KOTOPEN_BUILD:-build}"
TESTS="${KOTOPEN_TESTS:-ON}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOTOPEN_TESTS="$TESTS" -DKOTOPEN_BENCH="$TESTS" >/dev/null
cmake --build "$BUILD"
