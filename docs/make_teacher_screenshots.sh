#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes README's pictures of the teacher's view again (docs/kiroku-*.png) on a made-up
# school: generate-history --school writes a school folder of PUPILS pupils (six grades of
# four classes, moving up a grade each April) over 30 machines with LESSONS lessons up to
# now, and a class list for every school year; the school's name and its principal's are
# set for the certificate. The real kotopen-kiroku runs on a private Xvfb display with
# openbox and a private home, driven with xdotool, and each picture is the window as it
# stands. Each tab is opened by its name through the accessibility tree, and the run
# stops if another tab shows. Look at every picture after a run: some clicks aim at places
# in the window.
# Usage: docs/make_teacher_screenshots.sh [BUILD] (default build/); KOTOPEN_SCREENSHOTS
# names another folder for the pictures. PUPILS and LESSONS default to 720 and 150000,
# what such a school types from April to December; more lessons reach back into earlier
# school years.
set -u
DOCS=$(cd "$(dirname "$0")" && pwd)
BUILD=$(realpath "${1:-$DOCS/../build}")
KIROKU="$BUILD/kotopen-kiroku"
GENERATE="$BUILD/tests/generate-history"
OUT=$(realpath "${KOTOPEN_SCREENSHOTS:-$DOCS}")
PUPILS=${PUPILS:-720}
LESSONS=${LESSONS:-150000}
[ -x "$KIROKU" ] && [ -x "$GENERATE" ] || { echo "no kotopen-kiroku or generate-history in $BUILD; build first (scripts/build.sh)" >&2; exit 1; }
for tool in openbox import convert xdotool xwininfo dbus-launch /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh --test installs it)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is missing (scripts/setup.sh --test installs it)" >&2; exit 1; }
. "$DOCS/../tests/screen/screen_lib.inc"
# The tabs are found by their names, as a screen reader finds them.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

SCHOOL="$WORK/school"
echo "generating a school of $PUPILS pupils and $LESSONS lessons…"
"$GENERATE" --school --until "$(date +%s)" "$SCHOOL" 30 "$LESSONS" "$PUPILS" || fail "generate-history failed"
printf 'school-name = みなみ小学校\nprincipal-name = 山田 花子\n' >"$SCHOOL/kotopen.conf"

# This machine's best five in the teacher's own profile (the ベスト5 tab's upper half), in
# the profile's code page as the pupils' program keeps it: five given names of the class
# list, as pupils type them into the ranking dialog.
names=$(awk -F, 'NR > 1 { split($5, r, " "); if (!(r[2] in seen)) { seen[r[2]] = 1; print r[2] } }' \
  "$(ls "$SCHOOL"/roster-*.csv | tail -n 1)" | head -n 5 | tr '\n' ' ')
mkdir -p "$XDG_CONFIG_HOME/kotopen"
for section in テ,あい テ,ひら テ,漢字 れ1,あい れ1,がぎ れ1,ひら れ2,あい れ2,がぎ れ2,ひら; do
  for level in や む; do
    case $section in
      れ*,あい|れ*,がぎ) values="38 41 43 46 49" ;;  # seconds: fewer are better
      *) values="74 71 69 66 64" ;;
    esac
    printf '[%s,%s]\r\n' "$level" "$section"
    place=1
    for v in $values; do
      printf 'name%d=%s\r\n%d番=%d\r\n' "$place" "$(echo "$names" | cut -d' ' -f$place)" "$place" "$v"
      place=$((place + 1))
    done
  done
done | iconv -f UTF-8 -t CP932 >"$XDG_CONFIG_HOME/kotopen/Kotopen.INI"

start_display
openbox >/dev/null 2>&1 &
PIDS="$PIDS $!"
sleep 0.5
start_accessibility_bus

# How much of the status bar's right half is the progress bar (its blue and the white of
# its groove), in the picture $1.
bar_pixels() {
  convert "$1" -gravity SouthEast -crop 640x30+0+0 +repage \
    \( +clone -fuzz 12% -fill black +opaque '#308cc6' -fill white +opaque black \) \
    \( -clone 0 -fuzz 3% -fill black +opaque '#ffffff' -fill white +opaque black \) \
    -delete 0 -evaluate-sequence max -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0
}

# Saves $OUT/kiroku-$1.png: the window once it has stopped changing.
shot() {
  previous=""
  for _ in $(seq 60); do
    import -window "$WINDOW" "$WORK/now.png" 2>/dev/null || fail "no picture of the window for $1"
    now=$(md5sum <"$WORK/now.png")
    [ "$now" = "$previous" ] && break
    previous=$now
    sleep 0.5
  done
  cp "$WORK/now.png" "$OUT/kiroku-$1.png"
  echo "$OUT/kiroku-$1.png"
}

# Clicks at $1,$2 in the window and waits a moment for what follows.
click_at() {
  xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
  sleep 0.7
}

# Opens the tab named $1 and stops the run unless it is the tab shown; with $2 (ROLE|NAME
# or ROLE||LABEL), prints where that object of the tab is on the screen.
open_tab() {
  /usr/bin/python3 "$DOCS/../tests/screen/kiroku_tab.py" "$@" || fail "the tab $1 did not show"
  sleep 2
}

# 読みこみ中: the window halfway through reading a school folder of the most files one can
# hold, 600 pupils on each of 30 machines (18,000 links to the school's files), on a first
# look (an empty cache of the files' summaries). The school's own files are read too fast.
mkdir -p "$WORK/large/history"
python3 -c 'import os, sys
files = sorted(os.listdir(sys.argv[1]))
for i in range(18000):
    os.link(os.path.join(sys.argv[1], files[i % len(files)]),
            os.path.join(sys.argv[2], "s%05d@pc-%02d.sqlite3" % (i // 30 + 1, i % 30 + 1)))' \
  "$SCHOOL/history" "$WORK/large/history" || fail "the large folder could not be made"
XDG_CACHE_HOME="$WORK/cache-large" "$KIROKU" --from "$WORK/large/history" >/dev/null 2>>"$WORK/kiroku.log" &
APP=$!
PIDS="$PIDS $APP"
WINDOW=$(wait_for_window "$APP") || fail "the view did not open: $(cat "$WORK/kiroku.log")"
mkdir "$WORK/polls"
started=$(now_ms)
seen=""
for _ in $(seq 300); do
  import -window "$WINDOW" "$WORK/poll.png" 2>/dev/null || continue
  if [ "$(bar_pixels "$WORK/poll.png")" -gt 500 ]; then
    seen=1
    cp "$WORK/poll.png" "$WORK/polls/$(($(now_ms) - started)).png"
  elif [ -n "$seen" ]; then
    break
  fi
  sleep 0.1
done
[ -n "$seen" ] || fail "no progress bar while the large folder was read"
whole=$(($(now_ms) - started))
middle=$(ls "$WORK/polls" | sort -n | awk -v half=$((whole / 2)) '{ if ($1 + 0 <= half) pick = $1 } END { print pick }')
[ -n "$middle" ] || middle=$(ls "$WORK/polls" | sort -n | head -n 1)
cp "$WORK/polls/$middle" "$OUT/kiroku-loading.png"
echo "$OUT/kiroku-loading.png"
kill "$APP"
wait_for_exit "$APP" 5 || fail "the view of the large folder did not end"

# The school itself, on a first look too.
XDG_CACHE_HOME="$WORK/cache" "$KIROKU" --from "$SCHOOL" >/dev/null 2>>"$WORK/kiroku.log" &
APP=$!
PIDS="$PIDS $APP"
WINDOW=$(wait_for_window "$APP") || fail "the view did not open: $(cat "$WORK/kiroku.log")"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
sleep 3

# 授業の記録: the whole school, the latest lessons first.
shot lessons

# This school year (from April 1st), typed into the period's first date.
year=$(date +%Y)
[ "$(date +%m)" -ge 4 ] || year=$((year - 1))
click_at 60 22
xdotool type --delay 50 "$year/04/01"
xdotool key Tab
sleep 2

# The pickers: 5年, 2組, and the pupil picker open on the class's pupils.
xdotool key --window "$WINDOW" alt+g
for _ in 1 2 3 4 5; do xdotool key Down; sleep 0.3; done
xdotool key alt+k Down Down
sleep 1.5
xdotool key alt+p alt+Down
sleep 1
import -window root "$WORK/root.png" || fail "no picture of the pupil picker"
area=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /Width:/ { w = $NF } /Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }')
convert "$WORK/root.png" -crop "$area" +repage "$OUT/kiroku-pupils.png" || fail "could not save kiroku-pupils.png"
echo "$OUT/kiroku-pupils.png"
xdotool key Escape
sleep 1

# のびぐあい: the class's results in やさしい れんしゅう 2 あいうえお (the seventh lesson of the
# picker), with the first machine's line ticked.
open_tab のびぐあい
click_at 575 128
xdotool key Home Down Down Down Down Down Down Return
sleep 2
# The first line's row, then Space, which ticks it wherever the list's check boxes are.
click_at 698 184
xdotool key space
sleep 1
shot progress

open_tab にがてなキー
shot weak-keys
open_tab ベスト5
shot best-five
open_tab クラス
shot class
open_tab 書き出し
shot export

# 目標: the last class of the list, and the speeds of a pupil low in its table (those
# below the threshold or without a test this term come first).
classes=$(open_tab 目標 "combo box||クラス:") || exit 1
# shellcheck disable=SC2086 # X and Y
xdotool mousemove $classes click 1
sleep 0.7
xdotool key End Return
sleep 2
click_at 140 592
shot goals

kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
if grep -v '^$' "$WORK/kiroku.log" | grep -qv 'QStandardPaths\|propagateSizeHints'; then
  fail "the view wrote: $(cat "$WORK/kiroku.log")"
fi

# 認定証: a certificate for a new level since April in grades 1 to 3 (the reading above
# the name), from the first class that has one.
if command -v pdftoppm >/dev/null; then
  first=""
  for class in "3 1" "3 2" "3 3" "3 4" "2 1" "2 2" "2 3" "2 4" "1 1" "1 2" "1 3" "1 4"; do
    rm -rf "$WORK/certificates"
    mkdir -p "$WORK/certificates"
    first=$(XDG_CACHE_HOME="$WORK/cache" "$KIROKU" --certificates "$WORK/certificates" --class "$class" \
      --from "$SCHOOL" --since "$year-04-01" 2>/dev/null | head -n 1)
    [ -n "$first" ] && break
  done
  [ -n "$first" ] || fail "no certificate in grades 1 to 3"
  pdftoppm -png -r 60 -singlefile "$first" "$OUT/kiroku-certificate" || fail "pdftoppm failed"
  echo "$OUT/kiroku-certificate.png"
fi
