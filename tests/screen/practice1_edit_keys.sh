#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen: in practice 1 the edit box's own keys change nothing. In the
# middle of the first question Ctrl+A, Ctrl+Z, Ctrl+V, Ctrl+Backspace and a middle click
# (with text on the clipboard and in the selection) are refused with the beep, each of
# them, and the lesson still runs through its ten questions, every one answered right.
# The beeps are counted on standard error (KOTOPEN_TEST_LOG_BEEPS, for tests only).
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
require_tools xdotool xclip import
start_display
unset KOTOPEN_IME

beeps() { grep -c '^kotopen: beep$' "$WORK/kotopen.log"; }

# Text for Ctrl+V and for the middle button, held by xclip while the test runs.
printf 'zz' | xclip -quiet -selection clipboard >/dev/null 2>&1 &
PIDS="$PIDS $!"
printf 'ka' | xclip -quiet -selection primary >/dev/null 2>&1 &
PIDS="$PIDS $!"

launch "$WORK/kotopen.log" env KOTOPEN_TEST_LOG_BEEPS=1 "$KOTOPEN"
open_lesson_by_keys y f a  # やさしい もんだい, れんしゅう１, あいうえお
press_start  # with S: Shift would beep in practice 1

# The first question, あいうえお: two letters, the edit keys, then the rest.
xdotool type --delay 12 ai
sleep 0.2
before=$(beeps)
for combo in ctrl+a ctrl+z ctrl+v ctrl+BackSpace; do
  xdotool key "$combo"
  sleep 0.1
done
# The middle of the answer box (dialog units 36,118, 127 x 17).
eval "$(xdotool getwindowgeometry --shell "$LESSON")"
xdotool mousemove --window "$LESSON" $(( 99 * WIDTH / 232 )) $(( 126 * HEIGHT / 171 )) click 2
sleep 0.3
refused=$(( $(beeps) - before ))
# Ctrl's own key-down beeps, and so does the control character, or Backspace, after it;
# the middle button's paste is refused as Ctrl+V's is.
[ "$refused" -eq 9 ] || fail "$refused beeps for four Ctrl combinations and a middle click, expected 9"
answer_question "$LESSON" ueo || fail "the first question was not marked right after the edit keys"

for answer in kakikukeko sasisuseso tatituteto naninuneno hahihuheho mamimumemo yaiyuyeyo rarirurero; do
  answer_question "$LESSON" "$answer" || fail "the answer $answer was not marked right, or the next question did not follow"
done
xdotool type --delay 12 wawiuwewo
wait_for_new_window "$APP" "$seen" >/dev/null || fail "no score dialog after the tenth answer"
[ "$(beeps)" -eq 9 ] || fail "$(beeps) beeps in the whole lesson, expected only the 9 of the edit keys"
echo "practice 1 ran through ten right answers; the edit keys and the middle click gave $refused beeps"
