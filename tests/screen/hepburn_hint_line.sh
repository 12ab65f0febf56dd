#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen with `hint-style = hepburn` and `spellings = any` in the
# machine's settings: easy practice 1 on the kana rows shows the Hepburn line (SA SHI SU SE
# SO), the pupil types si, ti, tu and hu instead, the line changes to the spelling typed
# while the keyboard pictures stay where they are, and every answer is marked right without
# a beep. KOTOPEN_SCREENSHOTS, when set, is a folder that keeps the screenshots.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
require_tools xdotool import compare identify
start_display
unset KOTOPEN_IME
SHOTS=${KOTOPEN_SCREENSHOTS:-$WORK/shots}
mkdir -p "$SHOTS" "$XDG_CONFIG_DIRS/kotopen"
printf 'hint-style = hepburn\nspellings = any\n' >"$XDG_CONFIG_DIRS/kotopen/kotopen.conf"

beeps() { grep -c '^kotopen: beep$' "$WORK/kotopen.log"; }
# The hint box (dialog units 36,47, 127 x 15) and the keyboard pictures below it.
shoot() {
  sleep 0.4  # the guide's paint waits a moment after each key
  import -window "$LESSON" "$SHOTS/$1.png" 2>/dev/null || fail "no screenshot $1"
  import -window "$LESSON" -crop "$(lesson_area "$LESSON" 36 47 127 15)" +repage "$WORK/$1-hint.png" 2>/dev/null
  import -window "$LESSON" -crop "$(lesson_area "$LESSON" 3 62 226 50)" +repage "$WORK/$1-pictures.png" 2>/dev/null
}
differing() { pixels_differing "$WORK/$1.png" "$WORK/$2.png"; }

launch "$WORK/kotopen.log" env KOTOPEN_TEST_LOG_BEEPS=1 "$KOTOPEN"
open_lesson_by_keys y f a  # やさしい もんだい, れんしゅう１, あいうえお
press_start
for answer in aiueo kakikukeko; do
  answer_question "$LESSON" "$answer" || fail "the answer $answer was not marked right"
done

# さしすせそ: SHI shown; after "sas" the guide wants H, after "sasi" the line reads SI.
xdotool type --delay 12 sas
shoot shown
xdotool type --delay 12 i
shoot typed
[ "$(differing shown-hint typed-hint)" -gt 0 ] || fail "the hint line did not change to the spelling typed"
# The pictures change only where the next key and finger are drawn: the keyboard's frame
# and the hands stay in place, so most of the area is the same.
changed=$(differing shown-pictures typed-pictures)
total=$(identify -format '%[fx:w*h]' "$WORK/shown-pictures.png")
[ "$changed" -lt $(( total / 4 )) ] || fail "$changed of $total pixels of the keyboard pictures moved"
answer_question "$LESSON" suseso || fail "さしすせそ typed with si was not marked right"
for answer in tatituteto naninuneno hahihuheho; do
  answer_question "$LESSON" "$answer" || fail "the answer $answer was not marked right"
done
[ "$(beeps)" -eq 0 ] || fail "$(beeps) beeps for answers in spellings the input method takes"
echo "the Hepburn line followed the spelling typed; si, ti, tu and hu were right without a beep"
