#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Where libcanberra is not installed, refused keys make no sound and nothing else
# changes: the program starts, refuses, writes nothing and ends normally. The library
# is hidden in a mount namespace of this test's own, so the machine keeps it.
#   refusal_without_sound_library.sh KOTOPEN SOURCE_DIR
set -u
KOTOPEN=$1
library=$(ldconfig -p | awk '$1 == "libcanberra.so.0" { print $NF; exit }')
# The script runs again in a mount namespace of its own, told the namespace it left, and
# hides the library only where that namespace is not its own.
outer=${HIDING_SOUND_LIBRARY_FROM:-}
here=$(readlink /proc/self/ns/mnt)
if [ -n "$library" ] && [ -z "$outer" ]; then
  unshare -m true 2>/dev/null || { echo "SKIP: no mount namespace can be made"; exit 77; }
  HIDING_SOUND_LIBRARY_FROM=$here exec unshare -m --propagation private sh "$0" "$@"
fi
if [ -n "$library" ]; then
  [ -n "$here" ] && [ "$here" != "$outer" ] || { echo "SKIP: no mount namespace of our own"; exit 77; }
  mount --bind /dev/null "$(readlink -f "$library")" 2>/dev/null || { echo "SKIP: cannot hide the library"; exit 77; }
fi
. "$(dirname "$0")/screen_lib.inc"
start_display
KEYS=5

launch "$WORK/log" env KOTOPEN_TEST_LOG_BEEPS=1 "$KOTOPEN"
open_lesson_by_keys y f a
press_start
sleep 0.1
for _ in $(seq "$KEYS"); do
  xdotool key q  # no kana's romaji starts with q
  sleep 0.2
done
sleep 0.5
kill -0 "$APP" 2>/dev/null || fail "the program ended: $(cat "$WORK/log")"
! grep -q canberra "/proc/$APP/maps" || fail "libcanberra was loaded after all"
kill "$APP"
wait_for_exit "$APP" 5 || fail "the program did not end on SIGTERM"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS: $(cat "$WORK/log")"
beeps=$(grep -c '^kotopen: beep$' "$WORK/log")
[ "$beeps" -eq "$KEYS" ] || fail "$KEYS refused keys, $beeps beeps: $(cat "$WORK/log")"
others=$(grep -v '^kotopen: beep$' "$WORK/log")
[ -z "$others" ] || fail "the program wrote: $others"
echo "PASS: $KEYS keys refused without libcanberra, calmly"
