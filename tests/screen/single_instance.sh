#!/bin/sh
# The real program on a screen: it opens a window; a second copy started while it runs
# ends at once, silently and with status 0; after the first copy is killed outright, a
# new start works at once.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
start_display

"$KOTOPEN" 2>"$WORK/first.log" &
FIRST=$!
PIDS="$PIDS $FIRST"
wait_for_window "$FIRST" >/dev/null || fail "the first copy showed no window: $(cat "$WORK/first.log")"

started=$(now_ms)
timeout 5 "$KOTOPEN" >"$WORK/second.out" 2>&1
status=$?
elapsed=$(( $(now_ms) - started ))
[ "$status" -eq 0 ] || fail "the second copy ended with status $status"
[ "$elapsed" -lt 1000 ] || fail "the second copy took $elapsed ms to end"
[ ! -s "$WORK/second.out" ] || fail "the second copy printed: $(cat "$WORK/second.out")"
kill -0 "$FIRST" 2>/dev/null || fail "the first copy did not survive the second start"

kill -9 "$FIRST"
wait "$FIRST" 2>/dev/null
"$KOTOPEN" 2>"$WORK/third.log" &
THIRD=$!
PIDS="$PIDS $THIRD"
wait_for_window "$THIRD" >/dev/null || fail "no window after the first copy was killed: $(cat "$WORK/third.log")"
echo "second copy ended in $elapsed ms with status 0; restart after SIGKILL works"
