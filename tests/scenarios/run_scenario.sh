#!/bin/sh
# Runs a kotopen-sim scenario and checks it: after each `show`, the lines `#= TEXT`
# that follow it name texts that its JSON line must contain; `#! TEXT` one it must not.
# A scenario may also say `#seed N` (the draw seed) and `#exit N` (the expected exit code),
# `#profile LINE` (a line of the profile file the run starts with) and `#saved LINE` /
# `#unsaved LINE` (a line the profile file left by the run must / must not hold). Each run
# has its own empty HOME and XDG folders.
exec python3 "$(dirname "$0")/check_scenario.py" "$@"
