#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view on a screen: it opens the generated history of a computer room (30
# machines, 600 pupils, 100,000 lessons of this school year) and a profile with records,
# and every one of its six tabs
# opens and draws something of its own. With KOTOPEN_SCREENSHOTS set to a folder, the
# tabs' pictures are left there as kiroku-<tab>.png (the README's pictures).
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
use_view_and_generator generate-history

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
start_window_manager
launch_window "$WORK/kiroku.log" "$KIROKU" --from "$CLASS"
sleep 1.5
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true

OUT=${KOTOPEN_SCREENSHOTS:-$WORK}
for tab in lessons progress weak-keys best-five class export; do
  sleep 2  # the tab asks for its totals in the background
  # A tab of its own changes far more than a moved highlight would.
  shoot_differing "$OUT/kiroku-$tab.png" 20000 "the $tab tab looks like the one before it"
  xdotool key --window "$WINDOW" ctrl+Tab
done
kill -0 "$APP" 2>/dev/null || fail "the view ended: $(cat "$WORK/kiroku.log")"
view_wrote_nothing "$WORK/kiroku.log" || fail "the view wrote: $(cat "$WORK/kiroku.log")"
echo "PASS"
