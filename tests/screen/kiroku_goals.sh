#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's 目標 tab on a screen: a generated school folder (four classes of 30, a
# school year of lessons up to today) opens, and the tab shows a class's table, its chart
# and who has not practised. With KOTOPEN_SCREENSHOTS set to a folder, the tab's picture
# is left there as kiroku-goals.png (the README's picture).
set -u
KOTOPEN=$1
HERE=$(dirname "$0")
READER=/usr/bin/python3
. "$HERE/screen_lib.inc"
use_view_and_generator generate-school-folder
require_accessibility

SCHOOL="$WORK/school"
"$GENERATE" "$SCHOOL" 30000 || fail "generate-school-folder failed"

start_display
start_window_manager
start_accessibility_bus
launch_window "$WORK/kiroku.log" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$KIROKU" --from "$SCHOOL/history"
sleep 1.5
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
# The tab by its name, and where its class list is: fails on any other tab.
classes=$("$READER" "$HERE/kiroku_tab.py" "目標" "combo box||クラス:") \
  || fail "the goals tab did not show: $(cat "$WORK/kiroku.log")"
sleep 3
OUT=${KOTOPEN_SCREENSHOTS:-$WORK}
import -window "$WINDOW" "$WORK/first-class.png" 2>/dev/null || fail "no screenshot of the goals tab"
# The last class of the list (6年1組), whose goal of 40 leaves some pupils below half of it.
# shellcheck disable=SC2086 # X and Y
xdotool mousemove $classes click 1
sleep 0.5
xdotool key End Return
sleep 1
shot="$OUT/kiroku-goals.png"
import -window "$WINDOW" "$shot" 2>/dev/null || fail "no screenshot of the goals tab"
"$READER" "$HERE/kiroku_tab.py" "目標" "combo box|6年1組" >/dev/null \
  || fail "the goals tab does not show 6年1組: $(cat "$WORK/kiroku.log")"
difference=$(pixels_differing "$WORK/first-class.png" "$shot")
[ "$difference" -gt 20000 ] 2>/dev/null || fail "another class looks like the first ($difference pixels differ)"
# The chart's goal line and the rows below the threshold are red; the tab is not blank.
colours=$(convert "$shot" -format %k info: 2>/dev/null || echo 0)
[ "${colours:-0}" -gt 200 ] || fail "the goals tab looks empty ($colours colours)"
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
# README's certificate: a third-grader's, with the reading above the name.
if [ -n "${KOTOPEN_SCREENSHOTS:-}" ] && command -v pdftoppm >/dev/null; then
  mkdir -p "$WORK/certificates"
  first=$("$KIROKU" --certificates "$WORK/certificates" --class "3 1" --from "$SCHOOL" 2>/dev/null | head -n 1)
  [ -n "$first" ] || fail "no certificate for the third grade"
  pdftoppm -png -r 60 -singlefile "$first" "$OUT/certificate" || fail "pdftoppm failed"
fi
view_wrote_nothing "$WORK/kiroku.log" || fail "the view wrote: $(cat "$WORK/kiroku.log")"
echo "PASS"
