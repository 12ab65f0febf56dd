#!/bin/sh
# Builds Kotopen in Release mode into build/ (set KOTOPEN_BUILD to build elsewhere).
set -eu
cd "$(dirname "$0")/.."
BUILD="${KOTOPEN_BUILD:-build}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD"
