#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's settings and class list tabs on a screen, as a screen reader meets them: on
# a school folder with a settings file and this year's class list, the settings tab shows
# every key with its value in effect and where it comes from, the class list tab the list,
# and every control of both has a Japanese name. With KOTOPEN_SCREENSHOTS set to a folder,
# their pictures are left there as kiroku-settings.png and kiroku-roster.png.
set -u
KOTOPEN=$1
BUILD=$(dirname "$KOTOPEN")
KIROKU="$BUILD/kotopen-kiroku"
HERE=$(dirname "$0")
READER=/usr/bin/python3
. "$HERE/screen_lib.inc"
require_accessibility
require_tools import
[ -x "$KIROKU" ] || fail "kotopen-kiroku is not built"

SCHOOL="$WORK/school"
mkdir -p "$SCHOOL/history" "$XDG_CONFIG_DIRS/kotopen"
printf 'school-name = 町の小学校\ngoal = 20\n' >"$XDG_CONFIG_DIRS/kotopen/kotopen.conf"
printf '# みなみ小学校\nschool-name = みなみ小学校\nprincipal-name = 山田 花子\n[grade 5]\ngoal = 30\n[class 5 2]\nask-who = yes\n' \
  >"$SCHOOL/kotopen.conf"
printf '学年,組,番号,なまえ,よみ,ログイン\n5,2,1,山田 花子,やまだ はなこ,s2605201\n5,2,2,佐藤 一郎,さとう いちろう,s2605202\n5,3,1,鈴木 次郎,すずき じろう,class5-3\n5,3,2,高橋 三郎,たかはし さぶろう,class5-3\n' >"$SCHOOL/names.csv"
year=$(date +%Y)
[ "$(date +%m)" -lt 4 ] && year=$((year - 1))
cp "$SCHOOL/names.csv" "$SCHOOL/roster-$year.csv"
export KOTOPEN_SCHOOL_DIR="$SCHOOL"

start_display
start_accessibility_bus
launch_window "$WORK/kiroku.log" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$KIROKU"

"$READER" "$HERE/kiroku_settings_names.py" "設定" \
  "table|設定の表" "combo box|設定する範囲(H):" "spin button|学年" "combo box|組(K):" "text|組" \
  "push button|保存する(S)" "push button|読みなおす(R)" \
  || fail "the settings tab does not read as expected: $(cat "$WORK/kiroku.log")"
sleep 0.5
OUT=${KOTOPEN_SCREENSHOTS:-$WORK}
import -window "$WINDOW" "$OUT/kiroku-settings.png" 2>/dev/null || fail "no screenshot"
"$READER" "$HERE/kiroku_settings_names.py" "名簿" \
  "table|名簿の表" "spin button|年度(Y):" "list|読みこみのプレビュー" "text|ログインの型(L):" \
  "push button|名簿を保存する(S)" "push button|転出した児童生徒の記録を消す(T)…" \
  || fail "the class list tab does not read as expected: $(cat "$WORK/kiroku.log")"
sleep 0.5
import -window "$WINDOW" "$OUT/kiroku-roster.png" 2>/dev/null || fail "no screenshot"
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
echo "PASS"
