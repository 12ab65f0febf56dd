#!/bin/sh
# The teacher's view on a screen: it opens the generated history of a computer room (30
# machines, 600 pupils, 100,000 lessons of this school year) and a profile with records,
# and every one of its six tabs
# opens and draws something of its own. With KOTOPEN_SCREENSHOTS set to a folder, the
# tabs' pictures are left there as kiroku-<tab>.png (the README's pictures).
set -u
KOTOPEN=$1
BUILD=$(dirname "$KOTOPEN")
KIROKU="$BUILD/kotopen-kiroku"
GENERATE="$BUILD/tests/generate-history"
. "$(dirname "$0")/screen_lib.inc"
command -v openbox >/dev/null || exit 77
command -v import >/dev/null || exit 77
[ -x "$KIROKU" ] && [ -x "$GENERATE" ] || fail "kotopen-kiroku or generate-history is not built"

CLASS="$WORK/class"
mkdir -p "$CLASS" "$XDG_CONFIG_HOME/kotopen"
"$GENERATE" "$CLASS" 30 100000 600 || fail "generate-history failed"
# Records of every lesson, in the profile's code page, as the pupils' program keeps them.
for section in テ,あい テ,ひら テ,漢字 れ1,あい れ1,がぎ れ1,ひら れ1,漢字 れ2,あい れ2,がぎ れ2,ひら れ2,漢字; do
  for level in や む; do
    case $section in
      *,あい|*,がぎ) case $section in テ,*) values="110 104 98 95 90" ;; *) values="41 45 52 60 66" ;; esac ;;
      *) values="110 104 98 95 90" ;;
    esac
    printf '[%s,%s]\r\n' "$level" "$section"
    place=1
    for v in $values; do
      name=$(echo "たろう はなこ けんた ゆい さくら" | cut -d' ' -f$place)
      printf 'name%d=%s\r\n%d番=%d\r\n' "$place" "$name" "$place" "$v"
      place=$((place + 1))
    done
  done
done | iconv -f UTF-8 -t CP932 >"$XDG_CONFIG_HOME/kotopen/Kotopen.INI"

start_display
openbox >/dev/null 2>&1 &
PIDS="$PIDS $!"
sleep 0.5

"$KIROKU" --from "$CLASS" 2>"$WORK/kiroku.log" &
APP=$!
PIDS="$PIDS $APP"
WINDOW=$(wait_for_window "$APP") || fail "the view did not open: $(cat "$WORK/kiroku.log")"
sleep 1.5
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true

OUT=${KOTOPEN_SCREENSHOTS:-$WORK}
previous=""
for tab in lessons progress weak-keys best-five class export; do
  sleep 2  # the tab asks for its totals in the background
  shot="$OUT/kiroku-$tab.png"
  import -window "$WINDOW" "$shot" 2>/dev/null || fail "no screenshot of the $tab tab"
  if [ -n "$previous" ]; then
    # A tab of its own changes far more than a moved highlight would.
    difference=$(compare -metric AE "$previous" "$shot" null: 2>&1 || true)
    [ "${difference%%[!0-9]*}" -gt 20000 ] 2>/dev/null || fail "the $tab tab looks like the one before it ($difference)"
  fi
  previous=$shot
  xdotool key --window "$WINDOW" ctrl+Tab
done
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
if grep -v '^$' "$WORK/kiroku.log" | grep -qv 'QStandardPaths\|propagateSizeHints'; then
  fail "the view wrote: $(cat "$WORK/kiroku.log")"
fi
echo "PASS"
