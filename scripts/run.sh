#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Kotopen and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
KOTOPEN_TESTS=OFF scripts/build.sh
exec "${KOTOPEN_BUILD:-build}/kotopen"
