#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view on a large folder (60,000 history files, links to one small file):
# the window is there at once with its progress bar ("読みこみ中 … ファイル") while the
# files are read, the bar goes when they all are, and "やめる" stops the reading long
# before it would end. With KOTOPEN_SCREENSHOTS set to a folder, the window while
# loading is left there as kiroku-loading.png.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
use_view_and_generator generate-history

SCHOOL="$WORK/history"
mkdir -p "$SCHOOL"
mkdir "$WORK/room"
"$GENERATE" "$WORK/room" 1 55 30 1 && mv "$WORK/room/pc-01.sqlite3" "$WORK/one.sqlite3" || fail "generate-history failed"
python3 -c 'import os, shutil, sys
for i in range(60000):
    if i % 60000 == 0:  # a file has at most 65,000 links
        source = "%s.%d" % (sys.argv[1], i)
        shutil.copyfile(sys.argv[1], source)
    os.link(source, "%s/pupil%05d@seat.sqlite3" % (sys.argv[2], i))' \
  "$WORK/one.sqlite3" "$SCHOOL" || fail "the folder could not be made"

start_display
start_window_manager

# How much of the status bar's right half is the progress bar: its blue (the style's
# highlight) and the white of its groove, neither of which the bar's idle background has.
bar_pixels() {
  import -window "$1" "$WORK/now.png" 2>/dev/null || { echo 0; return; }
  convert "$WORK/now.png" -gravity SouthEast -crop 640x30+0+0 +repage \
    \( +clone -fuzz 12% -fill black +opaque '#308cc6' -fill white +opaque black \) \
    \( -clone 0 -fuzz 3% -fill black +opaque '#ffffff' -fill white +opaque black \) \
    -delete 0 -evaluate-sequence max -format '%[fx:int(mean*w*h)]' info:
}

# Starts the view and waits for its window (in $APP and $WINDOW).
start_view() {
  # Each look with a cache of its own: a second look at unchanged files would not read them.
  launch_window "$WORK/kiroku.log" env XDG_CACHE_HOME="$WORK/cache-$(now_ms)" "$KIROKU" --from "$SCHOOL" >/dev/null
}

# 1. Read to the end: the bar shows at once and goes when every file is read.
started=$(now_ms)
start_view
shown=$(($(now_ms) - started))
# The window may be mapped a moment before its status bar is painted.
bar_shows() {
  for _ in $(seq 30); do
    [ "$(bar_pixels "$WINDOW")" -gt 500 ] && return 0
    sleep 0.1
  done
  return 1
}
bar_shows || fail "no progress bar while the files are read"
mkdir "$WORK/polls"
for _ in $(seq 600); do
  [ "$(bar_pixels "$WINDOW")" -gt 500 ] || break
  cp "$WORK/now.png" "$WORK/polls/$(($(now_ms) - started)).png"
  sleep 0.1
done
whole=$(($(now_ms) - started))
if [ -n "${KOTOPEN_SCREENSHOTS:-}" ]; then
  # The window halfway through the reading.
  middle=$(ls "$WORK/polls" | sort -n | awk -v half=$((whole / 2)) '{ t = $1 + 0; if (t <= half) pick = $1 } END { print pick }')
  [ -n "$middle" ] && cp "$WORK/polls/$middle" "$KOTOPEN_SCREENSHOTS/kiroku-loading.png"
fi
[ "$(bar_pixels "$WINDOW")" -gt 500 ] && fail "the files were still being read after a minute"
kill "$APP"
echo "window in ${shown} ms, 60,000 files read in ${whole} ms"

# 2. Stopped a third of the way: the bar goes long before the whole reading would end.
started=$(now_ms)
start_view
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
sleep "$(echo "$whole" | awk '{ printf "%.2f", $1 / 3000 }')"
[ "$(bar_pixels "$WINDOW")" -gt 500 ] || fail "the bar was gone before the cancel"
geometry=$(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry/ { print $2 }')
# "やめる" is the status bar's last widget, at the window's bottom right.
xdotool mousemove --window "$WINDOW" $((${geometry%x*} - 45)) $((${geometry#*x} - 14)) click 1
stopped=$(now_ms)
for _ in $(seq 100); do
  [ "$(bar_pixels "$WINDOW")" -gt 500 ] || break
  sleep 0.05
done
gone=$(($(now_ms) - stopped))
[ "$(bar_pixels "$WINDOW")" -gt 500 ] && fail "the bar stayed after the cancel"
[ $((stopped - started + gone)) -lt $((whole * 3 / 4)) ] || fail "the cancel did not stop the reading (${gone} ms)"
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
echo "stopped ${gone} ms after the cancel"
view_wrote_nothing "$WORK/kiroku.log" || fail "the view wrote: $(cat "$WORK/kiroku.log")"
echo "PASS"
