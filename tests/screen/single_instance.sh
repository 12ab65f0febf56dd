#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen, under a window manager with a session bus: it opens a
# window; a second copy started while it runs ends at once, silently and with status 0,
# and brings the first copy's window to the front; with no session bus it ends just as
# silently and leaves the screen as it was; after the first copy is killed outright, a
# new start works at once.
set -u
KOTOPEN=$1
for tool in dbus-run-session openbox xlogo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
if [ -z "${KOTOPEN_TEST_BUS:-}" ]; then
  KOTOPEN_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
. "$(dirname "$0")/screen_lib.inc"
start_display

start_window_manager

"$KOTOPEN" 2>"$WORK/first.log" &
FIRST=$!
PIDS="$PIDS $FIRST"
wait_for_window "$FIRST" >/dev/null || fail "the first copy showed no window: $(cat "$WORK/first.log")" \
  "$(kill -0 "$FIRST" 2>/dev/null && echo "(still running; unmapped windows: $(xdotool search --pid "$FIRST" 2>/dev/null | tr '\n' ' '))")" \
  "$(cat "$WORK/openbox.log")"

# Another program's window in front of it, as when the teacher has moved on.
xlogo 2>/dev/null &
PIDS="$PIDS $!"
for _ in $(seq 100); do
  other_window=$(xdotool search --onlyvisible --class Xlogo 2>/dev/null | head -n 1)
  [ -n "$other_window" ] && break
  sleep 0.05
done
[ -n "$other_window" ] || fail "xlogo showed no window"
put_other_in_front() {
  for _ in $(seq 100); do
    xdotool windowactivate "$other_window" 2>/dev/null
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$other_window" ] && return 0
    sleep 0.05
  done
  fail "xlogo's window could not be made active"
}
# Whether the active window is one of the first copy's.
first_is_active() { visible_windows "$FIRST" | grep -qx "$(xdotool getactivewindow 2>/dev/null)"; }

# Starts the second copy with the env arguments given; sets elapsed and checks its end.
start_second() {
  started=$(now_ms)
  timeout 5 env "$@" "$KOTOPEN" >"$WORK/second.out" 2>&1
  status=$?
  elapsed=$(( $(now_ms) - started ))
  [ "$status" -eq 0 ] || fail "the second copy ended with status $status"
  [ "$elapsed" -lt 1000 ] || fail "the second copy took $elapsed ms to end"
  [ ! -s "$WORK/second.out" ] || fail "the second copy printed: $(cat "$WORK/second.out")"
  kill -0 "$FIRST" 2>/dev/null || fail "the first copy did not survive the second start"
}

# $1: which of the first copy's windows is in front.
raised_by_second_start() {
  put_other_in_front
  start_second DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
  for _ in $(seq 40); do first_is_active && break; sleep 0.05; done
  first_is_active || fail "the first copy's $1 is not active after the second start (active: $(xdotool getactivewindow 2>/dev/null))"
}
raised_by_second_start "difficulty dialog"
with_bus=$elapsed

# Easy, real test, the first set: the lesson window is then the one window in front.
shown=$(visible_windows "$FIRST")
for key in y h a; do
  xdotool key "$key"
  wait_for_new_window "$FIRST" "$shown" >/dev/null || fail "nothing followed key $key: $(cat "$WORK/first.log")"
  shown=$(visible_windows "$FIRST")
done
for _ in $(seq 40); do [ "$(visible_windows "$FIRST" | wc -l)" -eq 1 ] && break; sleep 0.05; done
[ "$(visible_windows "$FIRST" | wc -l)" -eq 1 ] || fail "more than the lesson window is shown after the choice"
raised_by_second_start "lesson window"

put_other_in_front
start_second -u DBUS_SESSION_BUS_ADDRESS
sleep 0.3
[ "$(xdotool getactivewindow 2>/dev/null)" = "$other_window" ] || fail "a second start with no bus changed the active window"

kill -9 "$FIRST"
wait "$FIRST" 2>/dev/null
"$KOTOPEN" 2>"$WORK/third.log" &
THIRD=$!
PIDS="$PIDS $THIRD"
wait_for_window "$THIRD" >/dev/null || fail "no window after the first copy was killed: $(cat "$WORK/third.log")"
echo "second copy raised the first (its choice dialog, then its lesson window) and ended in $with_bus ms; with no bus it ended in $elapsed ms, silently; restart after SIGKILL works"
