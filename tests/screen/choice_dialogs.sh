#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen: the three choice dialogs, each answered by key. Enter
# (and Space, G and K where they do not apply) leaves a dialog open, Esc steps back one
# dialog; chosen again with the M key while the lesson window is idle, the dialogs come
# over the lesson window and the new choice changes its title and lesson lines. Esc in
# the difficulty dialog ends the program with status 0 and writes the profile file.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
start_display
PROFILE="$XDG_CONFIG_HOME/kotopen/Kotopen.INI"

launch "$WORK/kotopen.log" "$KOTOPEN"
LESSON=none

# Presses key $1 in the dialog $DIALOG and waits for the window that follows it (the next
# dialog, or the lesson window); it becomes $DIALOG.
choose() {
  xdotool key "$1"
  DIALOG=$(wait_for_new_window "$APP" "$DIALOG $LESSON") || fail "nothing followed key $1: $(cat "$WORK/kotopen.log")"
}

# Presses key $1 in the dialog $DIALOG and checks that nothing changes on the screen.
ignored() {
  before=$(visible_windows "$APP" | sort | tr '\n' ' ')
  xdotool key "$1"
  sleep 0.3  # nothing is to happen, so there is nothing to wait for
  after=$(visible_windows "$APP" | sort | tr '\n' ' ')
  [ "$before" = "$after" ] || fail "key $1 changed the windows from [$before] to [$after]"
}

# The last choice: waits until the dialog $DIALOG is gone and the lesson window alone is shown.
choose_lesson() {
  xdotool key "$1"
  wait_until_gone "$APP" "$DIALOG" || fail "the problem-set dialog stayed after key $1"
  [ "$(visible_windows "$APP")" = "$LESSON" ] || fail "more than the lesson window is shown after the choice"
}

# Prints a checksum of the lesson window's title and lesson lines once they are painted
# and steady.
lesson_lines() {
  previous=""
  for _ in $(seq 40); do
    lines=$(import -window "$LESSON" -crop "$(lesson_area "$LESSON" 7 2 218 22)" +repage rgb:- 2>/dev/null | md5sum)
    darkest=$(darkest_in_lesson_area "$LESSON" 7 2 218 22)
    if [ "$lines" = "$previous" ] && awk -v v="$darkest" 'BEGIN { exit !(v != "" && v < 0.5) }'; then
      echo "$lines"
      return 0
    fi
    previous=$lines
    sleep 0.05
  done
  return 1
}

# The first selection: no lesson window yet.
DIALOG=$(wait_for_new_window "$APP" "") || fail "no difficulty dialog: $(cat "$WORK/kotopen.log")"
[ "$(visible_windows "$APP" | wc -l)" -eq 1 ] || fail "more than the difficulty dialog is shown at start"
ignored Return
choose y      # mode
ignored Return
choose Escape # back to the difficulty
choose y      # mode
choose h      # real test: problem sets あいうえお, ひらがな, 漢字カタカナ
ignored g
ignored space
ignored Return
choose Escape # back to the mode
choose f      # practice 1: あいうえお, がぎぐげご, ひらがな
ignored k
choose a
LESSON=$DIALOG
[ "$(visible_windows "$APP")" = "$LESSON" ] || fail "more than the lesson window is shown after the first choice"
easy=$(lesson_lines) || fail "the lesson window's lines were not painted"

# Again from the idle lesson window: the dialogs come over it.
DIALOG=$LESSON
choose m
[ "$(visible_windows "$APP" | wc -l)" -eq 2 ] || fail "the difficulty dialog is not over the lesson window"
choose m      # hard
choose f      # practice 1: にゃにぃにゅにぇにょ, でゃでぃでゅでぇでょ, ひらがな
ignored k
choose_lesson a
hard=$(lesson_lines) || fail "the lesson window's lines were not painted"
[ "$easy" != "$hard" ] || fail "the title and lesson lines did not change for the hard lesson"

# Esc in the difficulty dialog is the end of the program.
DIALOG=$LESSON
choose m
xdotool key Escape
wait_for_exit "$APP" 5 || fail "the program did not end after Esc in the difficulty dialog"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
[ -f "$PROFILE" ] || fail "no profile file at $PROFILE"
sections=$(grep -c '^\[' "$PROFILE")
[ "$sections" -eq 22 ] || fail "the profile file has $sections sections"
echo "the three dialogs answered by key, twice; Esc in the difficulty dialog ended with status 0"
