#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen: the display goes away while the score dialog of a new
# record is open (a remote session dropped, the X server restarted). The process ends,
# but the record is in the profile file already, without its name.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
start_display
XVFB=${PIDS# }
XVFB=${XVFB%% *}
unset KOTOPEN_IME
PROFILE="$XDG_CONFIG_HOME/kotopen/Kotopen.INI"
SECTION="[や,れ2,あい]"

lesson_section() {
  iconv -f CP932 -t UTF-8 "$PROFILE" | tr -d '\r' | awk -v s="$SECTION" '$0 == s { on = 1; next } /^\[/ { on = 0 } on'
}

launch "$WORK/run.log" "$KOTOPEN"
play_kana_rows_to_score "$WORK/run.log"
if [ -n "${KOTOPEN_SCREENSHOT_DIR:-}" ] && command -v import >/dev/null; then
  import -window root "$KOTOPEN_SCREENSHOT_DIR/display-lost-score.png" 2>/dev/null || true
fi

kill -9 "$XVFB"
wait_for_exit "$APP" 10 || fail "the program did not end when the display went away"
[ -f "$PROFILE" ] || fail "no profile file: the record was lost with the display"
value=$(lesson_section | sed -n 's/^1番=//p')
[ "$value" -ge 1 ] && [ "$value" -lt 999 ] || fail "place 1 holds \"$value\": $(lesson_section)"
[ "$(lesson_section | sed -n 's/^name1=//p')" = "" ] || fail "place 1 has a name nobody typed: $(lesson_section)"
echo "display lost in the score dialog (status $EXIT_STATUS): place 1 holds $value seconds"
