#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's 目標 tab on a screen, reached from the keyboard (two tabs back from the
# first): a generated school folder's class of 30 shows its chart, with the pupils' names
# beside their rows. With KOTOPEN_SCREENSHOTS set to a folder, the picture is left there
# as kiroku-goal-chart.png.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
use_view_and_generator generate-school-folder

SCHOOL="$WORK/school"
"$GENERATE" "$SCHOOL" 30000 || fail "generate-school-folder failed"

start_display
start_window_manager
launch_window "$WORK/kiroku.log" "$KIROKU" --from "$SCHOOL/history"
sleep 1.5
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
sleep 1
import -window "$WINDOW" "$WORK/lessons.png" 2>/dev/null || fail "no screenshot of the lessons tab"
xdotool key --window "$WINDOW" ctrl+Prior
sleep 0.5
xdotool key --window "$WINDOW" ctrl+Prior
sleep 3
OUT=${KOTOPEN_SCREENSHOTS:-$WORK}
shot="$OUT/kiroku-goal-chart.png"
import -window "$WINDOW" "$shot" 2>/dev/null || fail "no screenshot of the goals tab"
difference=$(pixels_differing "$WORK/lessons.png" "$shot")
[ "$difference" -gt 20000 ] 2>/dev/null || fail "the goals tab looks like the lessons tab ($difference pixels differ)"
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
view_wrote_nothing "$WORK/kiroku.log" || fail "the view wrote: $(cat "$WORK/kiroku.log")"
echo "PASS"
