#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view on a school folder with two school years' class lists, each with its
# own 5年2組 1番: while the period spans both years, the pupil and grade pickers name each
# pupil and grade with its school year, the latest first; the class list tab saves this
# year's list and says so when the folder has answered. With KOTOPEN_SCREENSHOTS set to a
# folder, the pictures are left there as kiroku-years-<step>.png.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
use_view_and_generator generate-history
require_tools xdotool python3

SCHOOL="$WORK/school"
mkdir -p "$SCHOOL/history"
year=$(date +%Y)
[ "$(date +%m)" -lt 4 ] && year=$((year - 1))
last=$((year - 1))
printf '学年,組,番号,なまえ,よみ,ログイン\n5,2,1,山田 一郎,やまだ いちろう,s%s\n5,2,2,佐藤 花子,さとう はなこ,t%s\n' "$last" "$last" \
  >"$SCHOOL/roster-$last.csv"
printf '学年,組,番号,なまえ,よみ,ログイン\n5,2,1,鈴木 二郎,すずき じろう,s%s\n6,2,2,佐藤 花子,さとう はなこ,t%s\n' "$year" "$last" \
  >"$SCHOOL/roster-$year.csv"
# One machine's lessons, given to each pupil as theirs: last year's in its autumn, this
# year's in its spring.
mkdir -p "$WORK/made"
"$GENERATE" "$WORK/made" 1 12 1 || fail "generate-history failed"
python3 - "$WORK/made/pc-01.sqlite3" "$SCHOOL/history" "$year" "$last" <<'PYTHON' || fail "the fixture was not made"
import calendar, shutil, sqlite3, sys, uuid
made, history, year, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
for login, end in ((f"s{last}", (last, 11)), (f"t{last}", (last, 12)), (f"s{year}", (year, 5)), (f"t{last}", (year, 6))):
    path = f"{history}/{login}@pc-{end[0] % 100:02d}{end[1]:02d}.sqlite3"
    shutil.copy(made, path)
    db = sqlite3.connect(path)
    at = calendar.timegm((end[0], end[1], 10, 1, 0, 0))
    db.execute("UPDATE lessons SET login = ?, ended_utc = ? + id * 3600", (login, at))
    db.execute("UPDATE file_info SET file_id = ?", (str(uuid.uuid4()),))
    db.commit()
PYTHON

start_display
start_window_manager
launch_window "$WORK/kiroku.log" "$KIROKU" --from "$SCHOOL"
sleep 3
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
OUT=${KOTOPEN_SCREENSHOTS:-$WORK}
# The whole screen: a picker's list is a window of its own.
shoot() {
  sleep 1
  import -window root "$OUT/kiroku-years-$1.png" 2>/dev/null || fail "no screenshot $1"
}

xdotool key alt+p && sleep 0.3 && xdotool key alt+Down   # the pupils, both years
shoot pupils
xdotool key Escape && sleep 0.3
xdotool key alt+g && sleep 0.3 && xdotool key alt+Down   # the grades, each year's apart
shoot grades
xdotool key Escape && sleep 0.3
# The class list tab, next to last but one: this year's list saved.
xdotool key ctrl+Prior && sleep 0.2 && xdotool key ctrl+Prior && sleep 0.2 && xdotool key ctrl+Prior
sleep 1
xdotool key alt+s
shoot saved
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
grep -q "鈴木 二郎" "$SCHOOL/names.csv" 2>/dev/null || fail "this year's names were not saved"
exit 0
