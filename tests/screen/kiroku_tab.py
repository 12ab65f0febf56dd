#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens the teacher's view's tab named TAB through AT-SPI, as a screen reader does, and
# makes sure it is the tab shown: keys and clicks that go round the tabs land elsewhere
# silently once a tab is added. With ROLE|NAME or ROLE||LABEL, waits until that object
# shows in the window too and prints its centre on the screen ("X Y") for xdotool.
#   kiroku_tab.py TAB [ROLE|NAME | ROLE||LABEL]
# Exits 1 with what it found when the tab or the object does not show.
import os
import sys
import time

import pyatspi

sys.dont_write_bytecode = True  # nothing written into the source tree
from atspi_tree import descendants, labels, press, windows


def matches(acc, role, name, label):
    if acc.getRoleName() != role:
        return False
    return (not name or acc.name == name) and (not label or label in labels(acc))


def main():
    # The arguments as UTF-8 whatever the locale (a test may run with LANG=C).
    args = [os.fsencode(a).decode("utf-8") for a in sys.argv[1:]]
    tab = args[0]
    wanted = (args[1].split("|") + ["", ""])[:3] if len(args) > 1 else None
    deadline = time.monotonic() + 15
    shown = []
    while time.monotonic() < deadline:
        shown = []
        for _, window in windows():
            objects = list(descendants(window, leaves=("table", "list")))
            # Qt names a tab bar for the tab it shows.
            bars = [acc for acc in objects if acc.getRoleName() == "page tab list"]
            shown += [bar.name for bar in bars]
            if not bars:
                continue
            if bars[0].name != tab:
                for acc in objects:
                    if acc.getRoleName() == "page tab" and acc.name == tab:
                        press(acc)
                        break
                continue
            if wanted is None:
                return 0
            for acc in objects:
                if matches(acc, *wanted):
                    extents = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(extents.x + extents.width // 2, extents.y + extents.height // 2)
                    return 0
        time.sleep(0.3)
    print(f"tab {tab!r} is not shown (the tab bar shows {shown}); or no {args[1:]} in it", file=sys.stderr)
    return 1


sys.exit(main())
