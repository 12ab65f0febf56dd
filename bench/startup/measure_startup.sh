#!/bin/sh
# Time from start to the first window on screen, and resident memory once it shows, for
# Kotopen and for a minimal Qt 6 dialog program, on a private Xvfb display; medians of 7.
#   bench/startup/measure_startup.sh build/kotopen build/bench/minimal_qt_dialog
set -u
. "$(dirname "$0")/../../tests/screen/screen_lib.inc"
start_display

measure() {
  program=$1
  times=""
  rss=""
  for _ in 1 2 3 4 5 6 7; do
    rm -rf "$XDG_RUNTIME_DIR"/* "$XDG_CONFIG_HOME"/*
    t0=$(now_ms)
    "$program" >/dev/null 2>&1 &
    pid=$!
    wait_for_window "$pid" >/dev/null || { echo "$program showed no window" >&2; exit 1; }
    t1=$(now_ms)
    sleep 0.5
    kb=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    times="$times $((t1 - t0))"
    rss="$rss $kb"
  done
  median() { echo "$@" | tr ' ' '\n' | grep . | sort -n | sed -n 4p; }
  printf '%-40s first window %4d ms   resident %6.1f MiB\n' "$(basename "$program")" \
    "$(median $times)" "$(echo "$(median $rss)" | awk '{print $1 / 1024}')"
}

for p in "$@"; do measure "$p"; done
