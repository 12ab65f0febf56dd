#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Kotopen and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --test
scripts/build.sh
BUILD="${KOTOPEN_BUILD:-build}"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 300
