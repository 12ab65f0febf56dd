#!/bin/sh
# Runs a kotopen-sim scenario and checks it: after each `show`, the lines `#= TEXT`
# that follow it name texts that its JSON line must contain; `#! TEXT` one it must not.
# A scenario may also say `#seed N` (the draw seed) and `#exit N` (the expected exit code).
exec python3 "$(dirname "$0")/check_scenario.py" "$@"
