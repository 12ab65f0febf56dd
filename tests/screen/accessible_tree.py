#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the program's windows through AT-SPI, as a screen reader does, and checks that the
# window named WINDOW shows each expected object. Usage:
#   accessible_tree.py WINDOW [--all-named] ROLE|NAME[|DESCRIPTION[|LABEL]] ...
# An expected object matches a showing object of that role and name whose description
# (when given) and whose labelled-by target's name (when given) are as stated. With
# --all-named, every control the window shows must have a name too. Retries for a few
# seconds while the program updates; exits 1 with what it found, 0 when all match.
import sys
import time

import pyatspi

# What a pupil presses or types into, which a screen reader must be able to name.
CONTROLS = {"push button", "radio button", "check box", "text", "combo box", "list", "spin button"}


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def labelled_by(acc):
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def describe(acc, out):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None or not showing(child):
            continue
        out.append((child.getRoleName(), child.name, child.description, labelled_by(child)))
        describe(child, out)


def windows():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "Kotopen":
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and showing(window):
                yield window


def check(window_name, expected, all_named):
    found_windows = []
    for window in windows():
        found_windows.append((window.getRoleName(), window.name))
        if window.name != window_name:
            continue
        objects = []
        describe(window, objects)
        missing = []
        for wanted in expected:
            parts = wanted.split("|")
            role, name = parts[0], parts[1]
            description = parts[2] if len(parts) > 2 and parts[2] != "" else None
            label = parts[3] if len(parts) > 3 else None
            if not any(o[0] == role and o[1] == name and (description is None or o[2] == description)
                       and (label is None or label in o[3]) for o in objects):
                missing.append(wanted)
        if all_named:
            missing += [f"a name for the {o[0]} {o[1]!r}" for o in objects if o[0] in CONTROLS and not o[1].strip()]
        return window.getRoleName(), missing, objects
    return None, expected, found_windows


def main():
    window_name, expected = sys.argv[1], sys.argv[2:]
    all_named = bool(expected) and expected[0] == "--all-named"
    if all_named:
        expected = expected[1:]
    deadline = time.monotonic() + 8
    while True:
        role, missing, seen = check(window_name, expected, all_named)
        if role is not None and role in ("dialog", "frame", "window") and not missing:
            return 0
        if time.monotonic() > deadline:
            print(f"window {window_name!r} ({role}): missing {missing}", file=sys.stderr)
            for item in seen:
                print(f"  seen {item}", file=sys.stderr)
            return 1
        time.sleep(0.2)


sys.exit(main())
