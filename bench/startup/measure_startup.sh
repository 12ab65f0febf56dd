#!/bin/sh
# Time from start to the first window mapped, processor time by then, and resident memory
# half a second later, for Kotopen and for a minimal Qt 6 dialog program (the floor), on a
# private Xvfb display. The two run alternately, 7 times each, and the medians are compared.
#   bench/startup/measure_startup.sh [--cores N] [--runs N] build/kotopen build/bench/minimal_qt_dialog
# --cores N pins the program, the floor, the display server and the session bus to N
# processors (taskset), as on a school machine with N cores; without it they use them all.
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
[ $# -eq 2 ] || { echo "usage: $0 [--cores N] [--runs N] PROGRAM FLOOR" >&2; exit 2; }
program=$1
floor=$2
probe="$(dirname "$floor")/first_window"
[ -x "$probe" ] || { echo "$probe is missing (build the benchmarks)" >&2; exit 2; }

. "$(dirname "$0")/../../tests/screen/screen_lib.inc"
start_display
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
  pin="taskset -c $list"
  for p in $PIDS; do taskset -pc "$list" "$p" >/dev/null; done
fi

# One run: "ms cpu_ms kib" of the first window.
run_once() {
  rm -rf "$XDG_RUNTIME_DIR"/* "$XDG_CONFIG_HOME"/*
  $pin "$probe" "$1" || { echo "$1 showed no window" >&2; exit 1; }
}

: >"$WORK/program" && : >"$WORK/floor"
i=0
while [ $i -lt "$runs" ]; do
  run_once "$program" >>"$WORK/program"
  run_once "$floor" >>"$WORK/floor"
  i=$((i + 1))
done

# Median of column $2 of file $1.
median() { awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

report() {
  printf '%-24s first window %6.1f ms  processor %6.1f ms  resident %5.1f MiB' "$(basename "$1")" \
    "$(median "$2" 1)" "$(median "$2" 2)" "$(median "$2" 3 | awk '{ print $1 / 1024 }')"
}
echo "cores: ${cores:-all}${list:+ (processors $list)}, medians of $runs, alternating runs"
report "$program" "$WORK/program"
awk -v a="$(median "$WORK/program" 1)" -v b="$(median "$WORK/floor" 1)" \
    -v c="$(median "$WORK/program" 2)" -v d="$(median "$WORK/floor" 2)" \
    -v e="$(median "$WORK/program" 3)" -v f="$(median "$WORK/floor" 3)" \
    'BEGIN { printf "   (%.2fx time, %.2fx processor, %.2fx memory)\n", a / b, c / d, e / f }'
report "$floor" "$WORK/floor"
echo "   (the floor)"
