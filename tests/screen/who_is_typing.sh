#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen with a class's shared login and ask-who: the who-is-typing
# dialog comes first, in the choice dialogs' look, and is answered by keys alone (the
# class by its digit, the pupil by the attendance number, Enter, a page on with Right);
# the difficulty dialog follows. KOTOPEN_SHOTS, when set, keeps the screenshots there.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
require_tools xdotool import
start_display

SCHOOL="$WORK/school"
mkdir -p "$SCHOOL"
export KOTOPEN_SCHOOL_DIR="$SCHOOL"
echo "ask-who = yes" >"$SCHOOL/kotopen.conf"
{
  echo "学年,組,番号,なまえ,よみ,ログイン"
  for n in 1 2 3 4 5 6 7; do echo "5,2,$n,山田 はなこ$n,やまだ はなこ,"; done
  echo "5,2,8,長谷川 五十鈴之助,はせがわ いすずのすけ,"
  echo "5,2,9,𠮷田 一郎,よしだ いちろう,"
  echo "6,さくら,1,佐藤 花子,さとう はなこ,"
} >"$SCHOOL/names.csv"

launch_window "$WORK/kotopen.log" "$KOTOPEN"
WHO=$WINDOW
sleep 0.5  # a key sent before the window has the focus is lost
keep_shot "$WHO" who-classes
xdotool key 1 Return
sleep 0.3
keep_shot "$WHO" who-pupils
xdotool key Right
sleep 0.3
keep_shot "$WHO" who-pupils-page2
xdotool key 9 Return
wait_until_gone "$APP" "$WHO" || fail "the who-is-typing dialog stayed after 9 and Enter"
DIFFICULTY=$(wait_for_new_window "$APP" "$WHO") || fail "no difficulty dialog after the pupil: $(cat "$WORK/kotopen.log")"
echo "who-is-typing dialog $WHO, then the difficulty dialog $DIFFICULTY"
