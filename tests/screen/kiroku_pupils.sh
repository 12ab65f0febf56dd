#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view on a generated school folder (30 machines, 600 pupils in 20 classes,
# 30,000 lessons of this school year, a class list): the lessons are shown by pupil, and
# the grade, class and pupil pickers, reached from the keyboard (Alt+G, Alt+K, Alt+P),
# choose the lessons of every tab: the table, the progress chart, the weak keys and the
# history's best five. With KOTOPEN_SCREENSHOTS set to a folder, the pictures are left
# there as kiroku-pupils-<step>.png.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
use_view_and_generator generate-history

SCHOOL="$WORK/school"
"$GENERATE" --school "$SCHOOL" 30 30000 600 || fail "generate-history failed"
[ "$(ls "$SCHOOL/history" | wc -l)" -eq 600 ] || fail "not one file per pupil: $(ls "$SCHOOL/history" | wc -l)"
ls "$SCHOOL"/roster-*.csv >/dev/null 2>&1 || fail "no class list was generated"

start_display
start_window_manager
launch_window "$WORK/kiroku.log" "$KIROKU" --from "$SCHOOL"
sleep 3
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true

OUT=${KOTOPEN_SCREENSHOTS:-$WORK}
# Takes the picture of a step; it must differ from the step before it.
shoot() {
  sleep 2  # the store answers in the background
  shoot_differing "$OUT/kiroku-pupils-$1.png" 2000 "$1 looks like the step before it"
}

shoot everyone
xdotool key alt+g && sleep 0.3 && xdotool key Down   # the first grade
shoot grade
xdotool key alt+k && sleep 0.3 && xdotool key Down   # its first class
shoot class
xdotool key alt+p && sleep 0.3 && xdotool key Down   # the class's first pupil
shoot pupil
xdotool key ctrl+Tab                                   # that pupil's progress
shoot progress
xdotool key ctrl+Tab                                   # weak keys
shoot weak-keys
xdotool key ctrl+Tab                                   # the best five, and the history's
shoot best-five
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"

# The export of the same school folder has each lesson's pupil in its last columns.
"$KIROKU" --export-csv "$WORK/lessons.csv" --from "$SCHOOL" 2>>"$WORK/kiroku.log" || fail "the export failed"
python3 - "$WORK/lessons.csv" <<'PYTHON' || fail "the export's pupil columns are not filled"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig")))
assert rows[0][13:] == ["ログイン", "学年", "組", "番号", "名簿のなまえ"], rows[0]
listed = [r for r in rows[1:] if r[14]]
assert len(rows) == 30001 and len(listed) > 0.9 * 30000, (len(rows), len(listed))
assert all(r[13].startswith("s") for r in rows[1:])
PYTHON
exit 0
