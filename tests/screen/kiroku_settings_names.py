#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the teacher's view through AT-SPI, as a screen reader does: opens the tab named
# TAB, then checks that every control shown in it has a name and that the objects given
# (ROLE|NAME) are there. Exits 1 with what it found, 0 when all is well.
#   kiroku_settings_names.py TAB ROLE|NAME ...
import os
import sys
import time

import pyatspi

CONTROLS = {"push button", "combo box", "spin button", "table", "text", "check box", "radio button", "list"}


def labels(acc):
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None or not showing(child):
            continue
        yield child
        if child.getRoleName() != "table":  # its cells are named by their text
            yield from descendants(child)


def frames():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and showing(window):
                yield app.name, window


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
        for app, window in frames():
            seen.append((app, window.getRoleName(), window.name))
            page = find(window, "page tab", tab)
            if page is None:
                continue
            # Qt's page tabs do not say which is selected: the tab is pressed until its
            # table shows.
            action = page.queryAction()
            for k in range(action.nActions):
                if action.getName(k).lower() in ("press", "click"):
                    action.doAction(k)
                    break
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
