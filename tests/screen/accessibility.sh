#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program through AT-SPI, as a screen reader meets it: every window, group,
# button and box with its role and Japanese name, the choice buttons as radio buttons, the
# answer box labelled by "こたえ", the name boxes by their rows, and the keyboard guide
# saying the next key and the finger that presses it. Then, with two of the teacher's
# word lists and weak-keys = yes on a pupil's history, the rows below the sets
# ("先生の問題(T)", "にがてキー(N)") and the word-list dialog, every control named; and,
# with a class's shared login and ask-who, the who-is-typing dialog's two pages.
set -u
KOTOPEN=$1
HERE=$(dirname "$0")
READER=/usr/bin/python3
. "$HERE/screen_lib.inc"
require_accessibility
start_display
start_accessibility_bus

launch "$WORK/kotopen.log" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$KOTOPEN"

expect() {
  "$READER" "$HERE/accessible_tree.py" "$@" || fail "the window $1 does not read as expected: $(cat "$WORK/kotopen.log")"
}

# The choice dialogs: named by their question, groups by their titles, the choices radio buttons.
DIALOG=$(wait_for_new_window "$APP" "") || fail "no difficulty dialog: $(cat "$WORK/kotopen.log")"
expect "どのレッスンをしますか？" \
  "panel|どちらか、えらんでください" \
  "radio button|やさしい もんだい(Y)" "radio button|むつかしい もんだい(M)" \
  "push button|れっすんをおわる(Esc)" "label|どのレッスンをしますか？"

# Practice 2 on the kana rows, to the score and the ranking dialog.
play_kana_rows_to_score "$WORK/kotopen.log"
expect "せいせき" "push button|OK(Enter)" "label|せいせき"
sleep 2.5  # the score dialog takes no key at first
xdotool key Return
RANKING=$(wait_for_new_window "$APP" "$seen") || fail "no ranking dialog"
seen="$seen $RANKING"
expect "ベスト５" "panel|ベスト５" \
  "text|1||1" "text|2||2" "text|3||3" "text|4||4" "text|5||5" \
  "push button|同じ問題(O)" "push button|問題を選ぶ(M)" "push button|おわる(Esc)"
xdotool type --delay 20 "ok"
xdotool key Return
sleep 0.3
xdotool key Return  # a candidate the name box may still show

# Practice 1 on あいうえお: the answer box and the keyboard guide.
xdotool key m
expect "どのレッスンをしますか？" "radio button|やさしい もんだい(Y)"
xdotool key y
expect "どれをしますか" "panel|どれをしますか" "radio button|れんしゅう１(F)" "push button|もどる(Esc)"
xdotool key f
expect "もんだい" "panel|もんだい" "radio button|あいうえお(A)"
xdotool key a
expect "Kotopenレッスン" "text|こたえ||こたえ" "label|こたえ" \
  "push button|スタート(S)" "push button|問題をえらぶ(M)" "push button|おわる(Esc)"
xdotool key s
expect "Kotopenレッスン" "image|キーボード|つぎは A、ひだりの こゆび"
xdotool key a
expect "Kotopenレッスン" "image|キーボード|つぎは I、みぎの なかゆび"
xdotool type --delay 150 iue
expect "Kotopenレッスン" "image|キーボード|つぎは O、みぎの くすりゆび"

# The rows below the sets and the word-list dialog.
GENERATE="$(dirname "$KOTOPEN")/tests/generate-history"
[ -x "$GENERATE" ] || fail "$GENERATE is not built"
kill "$APP"
wait "$APP" 2>/dev/null
mkdir -p "$XDG_CONFIG_DIRS/kotopen" "$XDG_DATA_HOME/kotopen/history" "$XDG_DATA_HOME/kotopen/words"
echo "weak-keys = yes" >"$XDG_CONFIG_DIRS/kotopen/kotopen.conf"
"$GENERATE" "$XDG_DATA_HOME/kotopen/history" 1 300 1 5 >/dev/null || fail "no history made"
printf '# タイトル: どうぶつ\nいぬ\nねこ\n' >"$XDG_DATA_HOME/kotopen/words/animals.txt"
printf '# タイトル：3年の ことば\n学校\tがっこう\nさくら\n' >"$XDG_DATA_HOME/kotopen/words/unit3.txt"
launch "$WORK/kotopen.log" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$KOTOPEN"
DIALOG=$(wait_for_new_window "$APP" "") || fail "no difficulty dialog: $(cat "$WORK/kotopen.log")"
expect "どのレッスンをしますか？" --all-named "radio button|やさしい もんだい(Y)"
xdotool key y
expect "どれをしますか" --all-named "radio button|れんしゅう１(F)"
sleep 1  # the pupil's history is read before the problem sets show their rows
xdotool key f
expect "もんだい" --all-named "panel|もんだい" "radio button|あいうえお(A)" \
  "radio button|先生の問題(T)" "radio button|にがてキー(N)" "push button|もどる(Esc)"
xdotool key t
expect "どの問題にしますか？" --all-named "panel|先生の問題" "label|どの問題にしますか？" \
  "radio button|どうぶつ(1)" "radio button|3年の ことば(2)" "push button|もどる(Esc)"
xdotool key Escape
expect "もんだい" --all-named "radio button|先生の問題(T)" "radio button|にがてキー(N)"

# The who-is-typing dialog: the classes, then a class's pupils.
kill "$APP"
wait "$APP" 2>/dev/null
export KOTOPEN_SCHOOL_DIR="$WORK/school"
mkdir -p "$KOTOPEN_SCHOOL_DIR"
echo "ask-who = yes" >"$KOTOPEN_SCHOOL_DIR/kotopen.conf"
{
  echo "学年,組,番号,なまえ,よみ,ログイン"
  for n in 1 2 3 4 5 6 7; do echo "5,2,$n,山田 はなこ$n,やまだ はなこ,"; done
  echo "6,さくら,1,佐藤 花子,さとう はなこ,"
} >"$KOTOPEN_SCHOOL_DIR/names.csv"
launch "$WORK/kotopen.log" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$KOTOPEN"
DIALOG=$(wait_for_new_window "$APP" "") || fail "no who-is-typing dialog: $(cat "$WORK/kotopen.log")"
expect "だれが うちますか？" --all-named "panel|くみを えらんでください" "label|だれが うちますか？" \
  "radio button|5年 2組(1)" "radio button|6年 さくら(2)" "push button|なまえを えらばない(N)"
xdotool key 1 Return
expect "だれが うちますか？" --all-named "panel|なまえを えらんでください" "label|5年 2組  1/2" \
  "push button|なまえを えらばない(N)" "push button|もどる(Esc)"
echo "PASS"
