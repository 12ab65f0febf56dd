#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the teacher's view through AT-SPI, as a screen reader does: opens the tab named
# TAB, then checks that every control shown in it has a name and that the objects given
# (ROLE|NAME) are there. Exits 1 with what it found, 0 when all is well.
#   kiroku_settings_names.py TAB ROLE|NAME ...
import os
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
from atspi_tree import descendants, labels, press, windows

CONTROLS = {"push button", "combo box", "spin button", "table", "text", "check box", "radio button", "list"}


def find(root, role, name):
    for acc in descendants(root):
        if acc.getRoleName() == role and acc.name == name:
            return acc
    return None


def main():
    # The arguments as UTF-8 whatever the locale (a test may run with LANG=C).
    args = [os.fsencode(a).decode("utf-8") for a in sys.argv[1:]]
    tab, expected = args[0], args[1:]
    deadline = time.monotonic() + 15
    seen = []
    while time.monotonic() < deadline:
        seen = []
        for app, window in windows():
            seen.append((app, window.getRoleName(), window.name))
            page = find(window, "page tab", tab)
            if page is None:
                continue
            # Qt's page tabs do not say which is selected: the tab is pressed until its
            # table shows.
            press(page)
            time.sleep(0.5)
            table = None
            for acc in descendants(window):
                if acc.getRoleName() == "table" and acc.name:
                    for wanted in expected:
                        if wanted == "table|" + acc.name:
                            table = acc
            if table is None:
                continue
            panel = table.parent
            # A control is named by its own name or by the label that names it (a combo
            # box's own name is its current choice).
            objects = [(a.getRoleName(), a.name, labels(a)) for a in descendants(panel)]
            unnamed = [role for role, name, by in objects if role in CONTROLS and not name and not any(by)]
            missing = [w for w in expected
                       if not any(w == role + "|" + n for role, name, by in objects for n in [name] + by)]
            if not unnamed and not missing:
                return 0
            if time.monotonic() > deadline - 1:
                print(f"tab {tab!r}: unnamed {unnamed}, missing {missing}", file=sys.stderr)
                for item in objects:
                    print(f"  seen {item}", file=sys.stderr)
                return 1
        time.sleep(0.3)
    print(f"no tab {tab!r}; windows {seen}", file=sys.stderr)
    return 1


sys.exit(main())
