#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen with two of the teacher's word lists in the school folder:
# the problem-set dialog shows the row "先生の問題(T)" below the sets. In practice the row
# takes the place of the hidden fourth set and the dialog keeps the size of the other
# choice dialogs; in the real test, whose sets fill the fourth place, it grows by a row.
# T opens the list dialog in the choice dialogs' look, a digit takes a list, and the
# lesson window follows. Without lists the dialog keeps its size. KOTOPEN_SHOTS, when
# set, keeps the screenshots there.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
require_tools xdotool import
start_display

height_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$HEIGHT"
}

# Runs the program to the problem-set dialog of easy practice 1; sets APP, MODE, MODE_HEIGHT and SETS.
to_problem_sets() {
  launch_window "$WORK/kotopen.log" "$KOTOPEN"
  difficulty=$WINDOW
  sleep 0.5  # a key sent before the window has the focus is lost
  xdotool key y
  MODE=$(wait_for_new_window "$APP" "$difficulty") || fail "no mode dialog"
  MODE_HEIGHT=$(height_of "$MODE")
  xdotool key f
  SETS=$(wait_for_new_window "$APP" "$difficulty $MODE") || fail "no problem-set dialog"
  sleep 0.3
}

# Without lists: the problem-set dialog has the size of the other choice dialogs.
to_problem_sets
plain=$(height_of "$SETS")
[ "$plain" -eq "$MODE_HEIGHT" ] || fail "without lists the problem-set dialog is $plain high, the mode dialog $MODE_HEIGHT"
keep_shot "$SETS" problem-sets-without-lists
kill "$APP"
wait "$APP" 2>/dev/null

SCHOOL="$WORK/school"
mkdir -p "$SCHOOL/words"
export KOTOPEN_SCHOOL_DIR="$SCHOOL"
printf '# タイトル: どうぶつ\nいぬ\nねこ\n' >"$SCHOOL/words/animals.txt"
printf '# タイトル：3年の ことば\n学校\tがっこう\nさくら\n' >"$SCHOOL/words/unit3.txt"
to_problem_sets
practice=$(height_of "$SETS")
[ "$practice" -eq "$MODE_HEIGHT" ] || fail "in practice the row did not take the fourth set's place: $practice high, not $MODE_HEIGHT"
keep_shot "$SETS" problem-sets-practice-with-word-lists
xdotool key Escape
wait_until_gone "$APP" "$SETS" || fail "Esc did not leave the problem-set dialog"
sleep 0.3
xdotool key h
SETS=$(wait_for_new_window "$APP" "$MODE") || fail "no problem-set dialog of the real test"
sleep 0.3
grown=$(height_of "$SETS")
# One row of 18 of the dialog's 129 units.
[ "$grown" -gt $(( MODE_HEIGHT * 110 / 100 )) ] && [ "$grown" -lt $(( MODE_HEIGHT * 120 / 100 )) ] ||
  fail "in the real test the problem-set dialog is $grown high, the mode dialog $MODE_HEIGHT: not grown by one row"
keep_shot "$SETS" problem-sets-real-test-with-word-lists
xdotool key t
LISTS=$(wait_for_new_window "$APP" "$SETS") || fail "no list dialog after T: $(cat "$WORK/kotopen.log")"
keep_shot "$LISTS" word-list-dialog
xdotool key 2
wait_until_gone "$APP" "$LISTS" || fail "the list dialog stayed after 2"
LESSON=$(wait_for_new_window "$APP" "$MODE $SETS $LISTS") || fail "no lesson window after the list"
xdotool key s
sleep 0.5
keep_shot "$LESSON" word-list-lesson
# Practice 1 of the same list: the reading of a kanji question shows with its hint.
xdotool key Escape  # おわる: the program ends, its records saved
wait_for_exit "$APP" 5 || fail "the program did not end"
to_problem_sets
xdotool key t
LISTS=$(wait_for_new_window "$APP" "$SETS") || fail "no list dialog after T"
xdotool key 2
wait_until_gone "$APP" "$LISTS" || fail "the list dialog stayed after 2"
LESSON=$(wait_for_new_window "$APP" "$MODE $SETS $LISTS") || fail "no lesson window after the list"
xdotool key s
sleep 0.5
keep_shot "$LESSON" word-list-practice1
echo "problem-set dialog $plain high without lists, $practice in practice and $grown in the real test with them; the list dialog and the lesson window followed"
