#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a kotopen-sim scenario and checks it: after each `show`, the lines `#= TEXT`
# that follow it name texts that its JSON line must contain; `#! TEXT` one it must not.
# A scenario may also say `#seed N` (the draw seed) and `#exit N` (the expected exit code),
# `#profile LINE` (a line of the profile file the run starts with) and `#saved LINE` /
# `#unsaved LINE` (a line the profile file left by the run must / must not hold).
# `#machine-conf LINE` is a line of the machine's kotopen.conf; `#school-conf LINE` (UTF-8),
# `#school-conf-cp932 LINE` (code page 932) and `#school-conf-fifo` (a FIFO in its place)
# make the school's, `#names LINE` its names.csv ({login}: the run's login); `#words ID LINE` a line
# of its word list words/ID.txt (UTF-8), `#local-words ID LINE` one of this machine's own
# ($XDG_DATA_HOME/kotopen/words/ID.txt); `#stderr TEXT` is text standard error
# must hold. `#history LESSONS SEED` makes a history of one pupil's lessons on this machine.
# `#school-history-hangs` makes the pupil's history file in the school folder one
# whose opening waits for good, and `#local-history-lessons N` is the number of lessons the
# machine's own history must hold after the run.
# Each run has its own empty HOME and XDG folders, and no settings unless given.
exec python3 "$(dirname "$0")/check_scenario.py" "$@"
