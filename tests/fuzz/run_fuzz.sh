#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the profile reader with libFuzzer (clang, address and undefined-behaviour
# sanitisers), building the harness straight from its sources.
#
#   run_fuzz.sh [SECONDS]        fuzz for SECONDS (default 60) from the seed corpus;
#                                exits non-zero if an input crashed the harness
#   run_fuzz.sh replay FILE...   run the harness once on each file (a crash file
#                                written by an earlier run, say) and exit non-zero
#                                if one crashes; this is what a libFuzzer program
#                                does when it is given files instead of folders
#
# The program, the inputs it finds and its crash files go to $KOTOPEN_FUZZ_DIR
# (default build-fuzz/ at the top of the project); the seed corpus is never written.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${KOTOPEN_FUZZ_DIR:-$root/build-fuzz}
mkdir -p "$out/corpus"

${CXX_FUZZ:-clang++} -std=c++20 -g -O1 -Wall -Wextra \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" \
    "$here/profile_fuzz.cpp" \
    "$root/platform/core/profile_file.cpp" \
    "$root/platform/core/c_string.cpp" \
    "$root/platform/core/encoding.cpp" \
    -o "$out/profile_fuzz"

if [ "${1:-}" = replay ]; then
    shift
    [ "$#" -gt 0 ] || { echo "usage: $0 replay FILE..." >&2; exit 2; }
    exec "$out/profile_fuzz" "$@"
fi

seconds=${1:-60}
# New inputs go to the working corpus (listed first); the seeds are only read.
exec "$out/profile_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -dict="$here/profile.dict" -artifact_prefix="$out/" \
    "$out/corpus" "$here/corpus/profile"
