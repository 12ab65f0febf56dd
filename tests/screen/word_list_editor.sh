#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view on a screen, tab 問題の作成, on a school folder with a word list: the
# list shows in the folder's lists, and the table shows each line's hint, whether the
# pupils' program takes it, and why not. With KOTOPEN_SHOTS set, the picture is kept there.
set -u
KOTOPEN=$1
KIROKU="$(dirname "$KOTOPEN")/kotopen-kiroku"
. "$(dirname "$0")/screen_lib.inc"
for tool in xdotool import openbox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$KIROKU" ] || fail "kotopen-kiroku is not built"

SCHOOL="$WORK/school"
mkdir -p "$SCHOOL/words" "$SCHOOL/history"
export KOTOPEN_SCHOOL_DIR="$SCHOOL"
printf '# タイトル: 3年の ことば\n学校\tがっこう\nさくら\n漢字\n東京\tとうきょう\n' >"$SCHOOL/words/unit3.txt"

start_display
openbox >/dev/null 2>&1 &
PIDS="$PIDS $!"
"$KIROKU" --from "$SCHOOL/history" 2>"$WORK/kiroku.log" &
APP=$!
PIDS="$PIDS $APP"
WINDOW=$(wait_for_window "$APP") || fail "no window: $(cat "$WORK/kiroku.log")"
sleep 1
xdotool key --window "$WINDOW" ctrl+Prior  # the last tab
sleep 0.5
xdotool key --window "$WINDOW" Tab Tab Down  # into the lists, the first list
sleep 0.5
if [ -n "${KOTOPEN_SHOTS:-}" ]; then
  mkdir -p "$KOTOPEN_SHOTS"
  import -window "$WINDOW" "$KOTOPEN_SHOTS/word-list-editor.png"
fi
kill -0 "$APP" || fail "the teacher's view ended: $(cat "$WORK/kiroku.log")"
echo "tab 問題の作成 shown"
