#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen, with weak-keys = yes and a pupil's history of practice 1:
# the problem-set dialog offers にがてキー(N); its lesson's line names the keys before the
# first question and the keyboard guide rings them in a colour of their own; after the
# minute the taller score dialog shows a line for each key. With KOTOPEN_SCREENSHOTS set
# to a folder, the lesson window and the score dialog are left there.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
require_tools xdotool import convert
GENERATE="$(dirname "$KOTOPEN")/tests/generate-history"
[ -x "$GENERATE" ] || skip "$GENERATE is not built"
start_display
unset KOTOPEN_IME

mkdir -p "$XDG_CONFIG_DIRS/kotopen" "$XDG_DATA_HOME/kotopen/history"
echo "weak-keys = yes" > "$XDG_CONFIG_DIRS/kotopen/kotopen.conf"
# One pupil's 300 lessons: in the last twenty of practice 1, Y and P are missed most.
"$GENERATE" "$XDG_DATA_HOME/kotopen/history" 1 300 1 5 || fail "no history made"

# The pixels of the ring's colour in a picture.
ring_pixels() {
  convert "$1" -fill black +opaque "rgb(0,40,160)" -fill white -opaque "rgb(0,40,160)" \
    -format '%[fx:round(mean*w*h)]' info:
}

launch "$WORK/kotopen.log" "$KOTOPEN"
KEY_PAUSE=0.4 # the problem sets wait for the pupil's history
open_lesson_by_keys y f n  # やさしい もんだい, れんしゅう１, にがてキー
sleep 0.5
import -window "$LESSON" "$WORK/weak-key-lesson.png"
rings=$(ring_pixels "$WORK/weak-key-lesson.png")
# Two keys, each ringed two pixels wide round its 18-pixel face: about 2 x 136 pixels.
[ "$rings" -ge 200 ] || fail "the guide rings $rings pixels, expected the rings of two keys"
xdotool key s
sleep 0.5
import -window "$LESSON" "$WORK/weak-key-question.png"
[ "$(ring_pixels "$WORK/weak-key-question.png")" -ge 200 ] || fail "the rings are gone once the lesson runs"

# The minute runs out; the score dialog is the taller one with the keys' lines.
SCORE=""
for _ in $(seq 8); do  # each wait is ten seconds at most
  SCORE=$(wait_for_new_window "$APP" "$seen") && break
done
[ -n "$SCORE" ] || fail "no score dialog after the minute"
sleep 0.5
import -window "$SCORE" "$WORK/weak-key-score.png"
eval "$(xdotool getwindowgeometry --shell "$SCORE")"
[ "$HEIGHT" -gt "$WIDTH" ] || fail "the score dialog is $WIDTH x $HEIGHT, not the taller one with the keys' lines"
[ -n "${KOTOPEN_SCREENSHOTS:-}" ] &&
  cp "$WORK/weak-key-lesson.png" "$WORK/weak-key-question.png" "$WORK/weak-key-score.png" "$KOTOPEN_SCREENSHOTS/"
echo "にがてキー(N) offered, its keys ringed ($rings pixels), and the score dialog with their lines"
