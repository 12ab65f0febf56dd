#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program typed through the desktop's input method, IBus with Anthy
# (KOTOPEN_IME=system): in practice 2 and in the real test a composition that completes the
# question is committed by the lesson window, arrives in the answer box once and is marked
# "〇"; one that only begins it stays open. Skipped (77) where IBus or Anthy is missing.
# KOTOPEN_SCREENSHOT_DIR=docs keeps the practice-2 capture as ibus-practice2.png there.
set -u
KOTOPEN=$1
HERE=$(dirname "$0")
. "$HERE/screen_lib.inc"
. "$HERE/ibus_lib.inc"
require_ibus anthy
/usr/bin/python3 -c 'import gi; gi.require_version("IBus", "1.0")' 2>/dev/null ||
  skip "ibus-anthy needs python3-gi and gir1.2-ibus-1.0"

start_display
start_session_bus
# Anthy starts in Latin input unless told otherwise before it starts.
gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0 || fail "gsettings could not set Anthy's input mode"
start_ibus anthy
check_lessons_typed_through anthy ibus-practice2.png
