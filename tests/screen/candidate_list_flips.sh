#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The built-in input method's candidate list on X11: with the lesson window high on the
# screen the list opens under the composition; moved to the bottom of the screen, where
# there is no room below, the list opens above the answer box, whole on the screen.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
require_tools xdotool import
start_display
unset KOTOPEN_IME

launch "$WORK/kotopen.log" "$KOTOPEN"
open_lesson_by_keys y h k  # やさしい もんだい, ほんばん テスト, 漢字カタカナ
press_start

# Moves the lesson window to $1,$2, converts かんじ (none of the set's questions) and
# opens its candidate list; sets BOX_TOP and BOX_BOTTOM (the answer box, dialog units
# 118 and 135 of the window's 171), LIST_TOP, LIST_BOTTOM and LIST_LEFT.
open_list_at() {
  xdotool windowmove "$LESSON" "$1" "$2"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$LESSON")"
  BOX_TOP=$(( Y + 118 * HEIGHT / 171 ))
  BOX_BOTTOM=$(( Y + 135 * HEIGHT / 171 ))
  xdotool type --delay 12 kanji
  xdotool key space space
  list=$(wait_for_new_window "$APP" "$seen") || fail "no candidate list after the second Space"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$list")"
  LIST_TOP=$Y
  LIST_BOTTOM=$(( Y + HEIGHT ))
  LIST_LEFT=$X
}

close_list() {
  xdotool key Escape Escape  # back to the kana, then nothing composed
  sleep 0.2
}

open_list_at 100 20
import -window root "$WORK/high.png"
[ "$LIST_TOP" -ge $(( BOX_BOTTOM - 6 )) ] && [ "$LIST_TOP" -le $(( BOX_BOTTOM + 6 )) ] ||
  fail "the list at $LIST_TOP does not open under the answer box ($BOX_TOP-$BOX_BOTTOM)"
close_list

eval "$(xdotool getwindowgeometry --shell "$LESSON")"
open_list_at 100 $(( 1024 - HEIGHT ))
import -window root "$WORK/low.png"
[ "$LIST_TOP" -ge 0 ] || fail "the list begins above the screen, at $LIST_TOP"
[ "$LIST_BOTTOM" -le $(( BOX_TOP + 6 )) ] && [ "$LIST_BOTTOM" -ge $(( BOX_TOP - 6 )) ] ||
  fail "near the bottom the list ($LIST_TOP-$LIST_BOTTOM) does not open above the answer box ($BOX_TOP-$BOX_BOTTOM)"
[ "$LIST_LEFT" -ge 100 ] || fail "the list left its composition, at x $LIST_LEFT"
close_list
[ -n "${KOTOPEN_SCREENSHOTS:-}" ] && cp "$WORK/high.png" "$WORK/low.png" "$KOTOPEN_SCREENSHOTS/"
echo "PASS"
