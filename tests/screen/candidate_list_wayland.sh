#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The built-in input method's candidate list on Wayland: the program's windows under a
# headless weston, a conversion in the real test, and the compositor's own screenshot,
# in which the list must lie whole on the screen, right under the composition (the test
# CandidateListOnWayland of program_on_qt_tests, run here on the wayland platform). And
# the rows below the problem sets and the word-list dialog there, each whole on the
# screen and taking its keys (PupilDialogsOnWayland).
# Exit 77 where weston, its screenshooter or Qt's Wayland platform cannot run.
set -u
KOTOPEN=$1
. "$(dirname "$0")/screen_lib.inc"
TESTS="$(dirname "$KOTOPEN")/tests/program_on_qt_tests"
[ -x "$TESTS" ] || { echo "SKIP: $TESTS is not built"; exit 77; }
for tool in weston weston-screenshooter; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
qt_plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$qt_plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 || { echo "SKIP: Qt's Wayland platform (qt6-wayland) is not installed"; exit 77; }

# Pixman draws the output, so that there is a picture to take; --debug lets the
# screenshooter ask for it. The test centres the lesson window (full screen) on an
# output with room for the list under it: weston, unlike the desktops' compositors,
# neither flips nor slides a popup that does not fit.
SOCKET="kotopen-test-$$"
weston --backend=headless-backend.so --use-pixman --debug --socket="$SOCKET" --width=1366 --height=1400 \
  --idle-time=0 --no-config >"$WORK/weston.log" 2>&1 &
WESTON=$!
PIDS="$PIDS $WESTON"
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break
  kill -0 "$WESTON" 2>/dev/null || break
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$SOCKET" ] || { echo "SKIP: weston cannot run here: $(tail -n 3 "$WORK/weston.log")"; exit 77; }

unset DISPLAY KOTOPEN_IME
# The tests give themselves a runtime folder of their own: the socket by its full path.
# A headless weston has no seat, and Qt's Wayland text input fails without one: the
# built-in input method needs none.
QT_IM_MODULE=none QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$SOCKET" TMPDIR="$WORK" \
  timeout 100 "$TESTS" --gtest_filter='CandidateListOnWayland.*:PupilDialogsOnWayland.*' >"$WORK/test.log" 2>&1
status=$?
cat "$WORK/test.log"
# Under the test's own time limit, so that a hang still shows how far it came.
[ "$status" -ne 124 ] || fail "the Wayland tests hung (stopped after 100 s)"
[ "$status" -eq 0 ] || fail "the candidate list or the pupils' dialogs are not as they belong on Wayland (exit $status)"
grep -q '^\[  PASSED  \] 2 tests' "$WORK/test.log" || fail "the Wayland tests did not run"
! grep -q 'SKIPPED' "$WORK/test.log" || fail "a Wayland test was skipped: Qt did not run on Wayland"
echo "PASS"
