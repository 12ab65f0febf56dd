#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program typed through IBus with Mozc (KOTOPEN_IME=system): as with Anthy, a
# composition that completes the question is committed once, although Mozc commits its
# composition again when the input method is reset. Mozc does not run as root: run as root,
# the test runs itself again as an ordinary user, from copies that user can read (of the
# program too, where it cannot run it in place).
# Skipped (77) where IBus or Mozc is missing.
set -u
KOTOPEN=$1
HERE=$(dirname "$0")
[ -x /usr/lib/ibus-mozc/ibus-engine-mozc ] || { echo "SKIP: ibus-mozc is not installed"; exit 77; }

if [ "$(id -u)" -eq 0 ]; then
  USER_NAME=kotopen-test
  id -u "$USER_NAME" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$USER_NAME" ||
    { echo "FAIL: could not add the user $USER_NAME" >&2; exit 1; }
  COPY=$(mktemp -d)
  PROGRAM=$KOTOPEN
  runuser -u "$USER_NAME" -- test -x "$KOTOPEN" || PROGRAM="$COPY/kotopen"
  cp "$0" "$HERE/screen_lib.inc" "$HERE/ibus_lib.inc" "$COPY/" &&
    { [ "$PROGRAM" = "$KOTOPEN" ] || cp "$KOTOPEN" "$PROGRAM"; } &&
    chown -R "$USER_NAME" "$COPY" || { rm -rf "$COPY"; echo "FAIL: could not copy the test" >&2; exit 1; }
  runuser -u "$USER_NAME" -- sh "$COPY/$(basename "$0")" "$PROGRAM"
  status=$?
  rm -rf "$COPY"
  exit $status
fi

. "$HERE/screen_lib.inc"
. "$HERE/ibus_lib.inc"
require_ibus mozc

start_display
start_session_bus
# Mozc starts in hiragana input; its engine list has to be given with that setting.
mkdir -p "$XDG_CONFIG_HOME/mozc"
cat >"$XDG_CONFIG_HOME/mozc/ibus_config.textproto" <<'CONFIG'
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
CONFIG
start_ibus mozc-jp
check_lessons_typed_through mozc
