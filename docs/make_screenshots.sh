#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the screenshots of the README: runs the real program on a private Xvfb
# display with a private home, drives it with xdotool and crops each shot to the
# program's windows. Usage: docs/make_screenshots.sh [PROGRAM] (default build/kotopen).
set -u
DOCS=$(cd "$(dirname "$0")" && pwd)
KOTOPEN=$(realpath "${1:-$DOCS/../build/kotopen}")
[ -x "$KOTOPEN" ] || { echo "no program at $KOTOPEN; build it first (scripts/build.sh)" >&2; exit 1; }
. "$DOCS/../tests/screen/screen_lib.inc"
start_display
unset KOTOPEN_IME  # the built-in input method types the names and answers
LESSON=none

# Starts the program; waits for its first dialog, which becomes $DIALOG.
start_program() {
  "$KOTOPEN" 2>>"$WORK/kotopen.log" &
  APP=$!
  PIDS="$PIDS $APP"
  LESSON=none
  DIALOG=$(wait_for_new_window "$APP" "") || fail "no first dialog: $(cat "$WORK/kotopen.log")"
}

# Presses key $1 in $DIALOG and waits for the window that follows, the new $DIALOG.
choose() {
  xdotool key "$1"
  DIALOG=$(wait_for_new_window "$APP" "$DIALOG $LESSON") || fail "nothing followed key $1"
}

# The first lesson selection, keys $1 $2 $3: the lesson window follows.
select_lesson() {
  choose "$1"
  choose "$2"
  choose "$3"
  LESSON=$DIALOG
}

# Ends the program with Esc in the idle lesson window, which stores the records.
end_program() {
  xdotool key Escape
  wait_for_exit "$APP" 5 || fail "the program did not end"
}

# Ends the program in the middle of a lesson (practice 1 refuses Esc).
stop_program() {
  kill "$APP"
  wait_for_exit "$APP" 5 || fail "the program did not end"
}

# Waits until the screen stops changing inside geometry $1 (WxH+X+Y of the root).
settle() {
  previous=""
  for _ in $(seq 40); do
    now=$(import -window root -crop "$1" +repage rgb:- 2>/dev/null | md5sum)
    [ "$now" = "$previous" ] && return 0
    previous=$now
    sleep 0.1
  done
}

# The geometry (WxH+X+Y) of window $1 on the root.
geometry_of() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}+$X+$Y"
}

# Saves docs/$1.png: the root cropped to the lesson window, which shows the dialogs over it.
shot() {
  area=$(geometry_of "$LESSON")
  settle "$area"
  import -window root -crop "$area" +repage "$DOCS/$1.png" || fail "could not save $1.png"
  echo "docs/$1.png"
}

# Saves docs/$1.png: the lesson window and window $2 (a popup that reaches outside it);
# what lies outside both is transparent.
shot_with_popup() {
  # The bounding box of both, then each window's rectangle in it.
  set -- "$1" $(echo "$(geometry_of "$LESSON") $(geometry_of "$2")" | tr 'x+' '  ' | awk '{
    x0 = $3 < $7 ? $3 : $7; y0 = $4 < $8 ? $4 : $8
    x1 = $3 + $1 > $7 + $5 ? $3 + $1 : $7 + $5; y1 = $4 + $2 > $8 + $6 ? $4 + $2 : $8 + $6
    printf "%dx%d+%d+%d ", x1 - x0, y1 - y0, x0, y0
    printf "%d,%d,%d,%d ", $3 - x0, $4 - y0, $3 - x0 + $1 - 1, $4 - y0 + $2 - 1
    printf "%d,%d,%d,%d\n", $7 - x0, $8 - y0, $7 - x0 + $5 - 1, $8 - y0 + $6 - 1 }')
  settle "$2"
  import -window root -crop "$2" +repage "$WORK/shot.png" || fail "could not capture $1"
  convert "$WORK/shot.png" \( +clone -fill black -colorize 100 -fill white \
      -draw "rectangle $3" -draw "rectangle $4" \) -alpha off -compose CopyOpacity -composite \
      "$DOCS/$1.png" || fail "could not save $1.png"
  echo "docs/$1.png"
}

# Answers the ten questions of practice 2, easy, あいうえお (bank order), waits out the
# score dialog and gives the record the name typed as $1; $2 names the shots to take.
timed_lesson_with_name() {
  xdotool key s
  for answer in aiueo kakikukeko sasisuseso tatituteto naninuneno hahihuheho mamimumemo yaiyuyeyo rarirurero; do
    answer_question "$LESSON" "$answer" || fail "the answer $answer was not marked right"
  done
  xdotool type --delay 12 wawiuwewo
  DIALOG=$(wait_for_new_window "$APP" "$LESSON") || fail "no score dialog"
  [ -n "$2" ] && shot score
  sleep 2.5  # the score dialog refuses OK for its first two seconds
  choose Return
  xdotool type --delay 12 "$1"
  xdotool key Return
  [ -n "$2" ] && shot ranking
  xdotool key Return
  wait_until_gone "$APP" "$DIALOG" || fail "the ranking dialog did not close"
}

# The three choice dialogs over the lesson window, opened again with M while idle.
start_program
select_lesson y f a
DIALOG=$LESSON
choose m
shot choose-difficulty
choose y
shot choose-mode
choose f
shot choose-problem-set
choose Escape
choose Escape
choose m
choose f
shot choose-problem-set-hard
choose Escape
choose Escape
choose y
choose f
xdotool key a
wait_until_gone "$APP" "$DIALOG" || fail "the problem-set dialog stayed"

# Practice 1: the first question answered, the second under way.
xdotool key s
answer_question "$LESSON" aiueo || fail "practice 1 did not take あいうえお"
xdotool type --delay 12 kak
shot practice1
stop_program

# The real test on the kana rows, a question answered: it draws its questions from the
# first twenty slots of the bank, so their romaji are typed in turn (Esc drops a wrong
# composition) until one is marked right; the shot is taken during the pause after it.
start_program
select_lesson y h a
xdotool key s
for answer in aiueo kakikukeko sasisuseso tatituteto naninuneno hahihuheho mamimumemo yaiyuyeyo \
    rarirurero wawiuwewo gagigugego zazizuzezo dadidudedo babibubebo papipupepo nn fafihufefo \
    kyakyikyukyekyo syasyisyusyesyo tyatyityutyetyo; do
  xdotool type --delay 12 "$answer"
  for _ in $(seq 10); do mark_shown "$LESSON" && break; sleep 0.03; done
  mark_shown "$LESSON" && break
  xdotool key Escape
done
mark_shown "$LESSON" || fail "no question of the first twenty slots was marked right in the real test"
import -window root -crop "$(geometry_of "$LESSON")" +repage "$DOCS/real-test.png" || fail "could not save real-test.png"
echo docs/real-test.png
stop_program

# A kanji conversion in the real test on the kanji and katakana words: the second Space
# shows the candidate list.
start_program
select_lesson y h k
xdotool key s
xdotool type --delay 12 kanji
xdotool key space space
POPUP=$(wait_for_new_window "$APP" "$LESSON") || fail "no candidate list"
shot_with_popup conversion "$POPUP"
stop_program

# The score and ranking dialogs of a second run, which ranks against the first one's record.
start_program
select_lesson y s a
timed_lesson_with_name tarou ""
end_program
start_program
select_lesson y s a
timed_lesson_with_name hanako shots
end_program
