#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a screen with a private sound server whose only output is a null
# sink: in practice 1, thirty wrong letters typed 300 ms apart are each refused with a
# beep, and the sink's monitor records thirty separate tones. Twice: with the sound
# theme's bell, and with no sound theme, where the program's own 880 Hz tone sounds.
# Until the first key, no sound library is loaded, and no Anthy.
set -u
KOTOPEN=$1
SOURCE_DIR=$2
. "$(dirname "$0")/screen_lib.inc"
require_tools pulseaudio pactl parec python3
start_display
KEYS=30

export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"

# Starts a sound server of its own (one that has stored no sounds yet), then practice 1 of
# あいうえお; types $KEYS wrong letters and counts the tones recorded meanwhile into
# $WORK/$1.tones.
refuse_keys() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L module-native-protocol-unix -L "module-null-sink sink_name=nullsink" 2>"$WORK/$1.pulse.log" &
  SERVER=$!
  PIDS="$PIDS $SERVER"
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
  done
  pactl info >/dev/null 2>&1 || fail "the sound server did not start: $(cat "$WORK/$1.pulse.log")"

  launch "$WORK/$1.log" "$KOTOPEN"
  BEFORE_KEY=nothing_loaded_before
  open_lesson_by_keys y f a
  BEFORE_KEY=
  sleep 0.3
  xdotool key s

  parec -d nullsink.monitor --format=s16le --rate=22050 --channels=1 --latency-msec=20 >"$WORK/$1.raw" &
  REC=$!
  PIDS="$PIDS $REC"
  sleep 0.5
  # No kana's romaji starts with q: every one of them is refused.
  for _ in $(seq "$KEYS"); do
    xdotool key q
    sleep 0.3
  done
  sleep 1.5
  kill -INT "$REC"
  wait "$REC"

  xdotool key --window "$LESSON" Escape  # refused in practice 1, like the letters
  kill "$APP"
  wait_for_exit "$APP" 5 || fail "the program did not end on SIGTERM"
  kill "$SERVER"
  wait "$SERVER"
  python3 "$SOURCE_DIR/tests/screen/count_tones.py" "$WORK/$1.raw" >"$WORK/$1.tones"
}

# A start that only shows a window loads no sound library (the first key connects) and
# no Anthy (the first conversion opens it).
nothing_loaded_before() {
  [ "$1" = y ] || return 0
  ! grep -q libcanberra "/proc/$APP/maps" || fail "the sound was loaded before the first key"
  ! grep -q libanthy "/proc/$APP/maps" || fail "Anthy was loaded before the first conversion"
}

refuse_keys bell
count=$(head -n 1 "$WORK/bell.tones")
[ "$count" -eq "$KEYS" ] || fail "with the bell, $KEYS refused keys made $count tones: $(tail -n +2 "$WORK/bell.tones" | tr '\n' ';')"

# No sound theme anywhere (and no cached look-up of one): the program's own tone, 880 Hz.
mkdir -p "$WORK/no-themes" "$WORK/no-cache"
XDG_DATA_DIRS="$WORK/no-themes" XDG_DATA_HOME="$WORK/no-themes" XDG_CACHE_HOME="$WORK/no-cache" refuse_keys tone
count=$(head -n 1 "$WORK/tone.tones")
[ "$count" -eq "$KEYS" ] || fail "with the own tone, $KEYS refused keys made $count tones: $(tail -n +2 "$WORK/tone.tones" | tr '\n' ';')"
tail -n +2 "$WORK/tone.tones" | awk '$3 < 810 || $3 > 950 { bad = 1 } END { exit bad }' ||
  fail "the own tone is not 880 Hz: $(tail -n +2 "$WORK/tone.tones" | tr '\n' ';')"
echo "PASS: $KEYS tones with the bell, $KEYS with the own tone"
