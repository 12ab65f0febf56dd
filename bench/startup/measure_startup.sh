#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Time from start to the first window mapped, processor time by then, and resident memory
# half a second later, for Kotopen and for a minimal Qt 6 dialog program (the floor, the
# last argument), on a private Xvfb display with a session bus. The programs run in turn,
# one run of each per round, 7 rounds (--runs); the medians are compared with the floor's,
# and so is each run with the floor's run of the same round.
#   bench/startup/measure_startup.sh [--cores N] [--runs N] build/kotopen build/bench/minimal_qt_dialog
# More than one program may come before the floor (a build before a change and after it).
# --cores N pins the programs, the display server and the session bus to the same N
# processors, as on a school machine with N cores; without it they use them all.
set -u
cores=""
runs=7
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { echo "usage: $0 [--cores N] [--runs N] PROGRAM... FLOOR" >&2; exit 2; }
for floor in "$@"; do :; done
probe="$(dirname "$floor")/first_window"
[ -x "$probe" ] || { echo "$probe is missing (build the benchmarks)" >&2; exit 2; }

. "$(dirname "$0")/../../tests/screen/screen_lib.inc"
start_display
# One client stays connected throughout: Xvfb resets itself whenever its last client leaves,
# and a program that starts during a reset waits for it or finds no display.
xdotool sleep 100000 &
PIDS="$PIDS $!"
# A session bus, as on a desktop (without one, Qt would launch one at every start).
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$WORK/bus" 4>"$WORK/bus.pid" ||
  { echo "no dbus-daemon" >&2; exit 2; }
PIDS="$PIDS $(cat "$WORK/bus.pid")"
DBUS_SESSION_BUS_ADDRESS=$(cat "$WORK/bus")
export DBUS_SESSION_BUS_ADDRESS

pin=""
list=""
if [ -n "$cores" ]; then
  # The last N processors this shell may use: the first ones are busiest on a shared machine.
  list=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (i = $1; i <= ($2 == "" ? $1 : $2); i++) print i }' | tail -n "$cores" | paste -sd, -)
  pin="--cpus $list"
  for p in $PIDS; do taskset -pc "$list" "$p" >/dev/null; done
fi

# One run of program $1, its "ms cpu_ms kib" added to file $2.
run_once() {
  rm -rf "$XDG_RUNTIME_DIR"/* "$XDG_CONFIG_HOME"/* "$HOME"/.anthy
  # shellcheck disable=SC2086
  "$probe" $pin "$1" >>"$2" || { echo "$1 showed no window" >&2; exit 1; }
}

# Every other round runs the programs in the opposite order, so that whatever the first
# or the last run of a round meets (a cache just filled, the display server just busy)
# falls on each program alike.
round=0
while [ $round -lt "$runs" ]; do
  n=0
  order=""
  for p in "$@"; do
    n=$((n + 1))
    if [ $((round % 2)) -eq 0 ]; then order="$order $n"; else order="$n $order"; fi
  done
  for n in $order; do
    eval "p=\${$n}"
    run_once "$p" "$WORK/runs.$n"
  done
  round=$((round + 1))
done

# Median of column $2 of file $1.
median() { awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "cores: ${cores:-all}${list:+ (processors $list)}, medians of $runs, one run of each in turn, every other round in reverse"
last=$#
n=0
for p in "$@"; do
  n=$((n + 1))
  printf '%-36s first window %6.1f ms  processor %6.1f ms  resident %5.1f MiB' "$p" \
    "$(median "$WORK/runs.$n" 1)" "$(median "$WORK/runs.$n" 2)" "$(median "$WORK/runs.$n" 3 | awk '{ print $1 / 1024 }')"
  if [ $n -eq $last ]; then
    echo "   (the floor)"
  else
    awk -v a="$(median "$WORK/runs.$n" 1)" -v b="$(median "$WORK/runs.$last" 1)" \
        -v c="$(median "$WORK/runs.$n" 2)" -v d="$(median "$WORK/runs.$last" 2)" \
        -v e="$(median "$WORK/runs.$n" 3)" -v f="$(median "$WORK/runs.$last" 3)" \
        'BEGIN { printf "   %.2fx time, %.2fx processor, %.2fx memory\n", a / b, c / d, e / f }'
    # The two runs of a round are next to each other in time, so their ratio is spared
    # most of what a busy or throttled machine does to both.
    paste "$WORK/runs.$n" "$WORK/runs.$last" | awk '{ print $1 / $4, $2 / $5, $3 / $6 }' >"$WORK/ratios.$n"
    printf '%-36s %-58s %.2fx time, %.2fx processor, %.2fx memory\n' "" "and the median of its ratios to the floor's run of each round:" \
      "$(median "$WORK/ratios.$n" 1)" "$(median "$WORK/ratios.$n" 2)" "$(median "$WORK/ratios.$n" 3)"
  fi
done
