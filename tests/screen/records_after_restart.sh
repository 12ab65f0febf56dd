#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen: a finished timed lesson (practice 2, easy, あいうえお, whose
# ten questions come in bank order) shows the score dialog, then the ranking dialog; the
# name typed there through the built-in input method reaches the profile file in code
# page 932 at the end. After a restart the same lesson ranks its new result against the
# stored one and the file keeps both names.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
start_display
unset KOTOPEN_IME  # the built-in input method types the names and answers
PROFILE="$XDG_CONFIG_HOME/kotopen/Kotopen.INI"
SECTION="[や,れ2,あい]"

# Prints the lines of the lesson's section in the profile file, in UTF-8.
lesson_section() {
  iconv -f CP932 -t UTF-8 "$PROFILE" | tr -d '\r' | awk -v s="$SECTION" '$0 == s { on = 1; next } /^\[/ { on = 0 } on'
}

# Runs the lesson once in a fresh start of the program, gives the record the name typed
# as $1 and ends the program with Esc.
run_lesson() {
  launch "$WORK/$1.log" "$KOTOPEN"
  play_kana_rows_to_score "$WORK/$1.log"
  sleep 2.5  # the score dialog refuses OK for its first two seconds
  xdotool key Return
  RANKING=$(wait_for_new_window "$APP" "$seen") || fail "no ranking dialog after the score dialog"
  # Enter completes the composition, the second Enter is "同じ問題(&O)".
  xdotool type --delay 12 "$1"
  xdotool key Return Return
  wait_until_gone "$APP" "$RANKING" || fail "the ranking dialog did not close after the name $1"

  # Esc in the lesson window is the normal end, which stores the records.
  xdotool key Escape
  wait_for_exit "$APP" 5 || fail "the program did not end after Esc"
  [ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
}

# Prints the value of key $1 in the lesson's section.
profile_value() { lesson_section | sed -n "s/^$1=//p"; }

run_lesson tarou
[ -f "$PROFILE" ] || fail "no profile file at $PROFILE"
[ "$(profile_value name1)" = "たろう" ] || fail "the name is not in $SECTION: $(lesson_section)"
first=$(profile_value 1番)
[ "$first" -ge 1 ] && [ "$first" -lt 999 ] || fail "place 1 holds $first seconds"

# After a restart the stored record takes part in the ranking: the second result goes
# above it only when it is faster, and both names are written back.
run_lesson hanako
second=$(profile_value 1番)
if [ "$second" -lt "$first" ]; then expected="はなこ たろう"; else expected="たろう はなこ"; fi
names="$(profile_value name1) $(profile_value name2)"
[ "$names" = "$expected" ] || fail "places 1 and 2 hold \"$names\" after $first and then $second seconds: $(lesson_section)"
[ "$(profile_value name3)" = "" ] && [ "$(profile_value 3番)" = "999" ] || fail "place 3 is not empty: $(lesson_section)"
# The lesson history kept both lessons, each with the name typed for it.
if command -v sqlite3 >/dev/null; then
  if [ "$(profile_value name1)" = "はなこ" ]; then hanako=$(profile_value 1番); else hanako=$(profile_value 2番); fi
  history=$(sqlite3 "$XDG_DATA_HOME/kotopen/history/$(hostname).sqlite3" "SELECT group_concat(name || '=' || result, ' ') FROM lessons" 2>&1)
  [ "$history" = "たろう=$first はなこ=$hanako" ] || fail "the lesson history holds \"$history\""
fi
echo "$first s by たろう, then $second s by はなこ after a restart: places 1 and 2 are $names"
