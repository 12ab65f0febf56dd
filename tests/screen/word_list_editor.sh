#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view on a screen, tab 問題の作成, on a school folder with a word list: the
# list shows in the folder's lists, and the table shows each line's hint, whether the
# pupils' program takes it, and why not. With KOTOPEN_SHOTS set, the picture is kept there.
set -u
KOTOPEN=$1
KIROKU="$(dirname "$KOTOPEN")/kotopen-kiroku"
. "$(dirname "$0")/screen_lib.inc"
require_tools xdotool import openbox xprop
[ -x "$KIROKU" ] || fail "kotopen-kiroku is not built"

SCHOOL="$WORK/school"
mkdir -p "$SCHOOL/words" "$SCHOOL/history"
export KOTOPEN_SCHOOL_DIR="$SCHOOL"
printf '# タイトル: 3年の ことば\n学校\tがっこう\nさくら\n漢字\n東京\tとうきょう\n' >"$SCHOOL/words/unit3.txt"

start_display
start_window_manager
launch_window "$WORK/kiroku.log" "$KIROKU" --from "$SCHOOL/history"
sleep 1
xdotool key --window "$WINDOW" ctrl+Prior  # the last tab
sleep 0.5
xdotool key --window "$WINDOW" Tab Tab Down  # into the lists, the first list
sleep 0.5
keep_shot "$WINDOW" word-list-editor
kill -0 "$APP" || fail "the teacher's view ended: $(cat "$WORK/kiroku.log")"
echo "tab 問題の作成 shown"
