# SPDX-License-Identifier: GPL-3.0-or-later
# The teacher's view as a screen reader reads it through AT-SPI: the windows shown, what
# is shown in them, the labels that name a control, and pressing a control.
import pyatspi


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def descendants(acc, leaves=("table",)):
    """Everything shown under acc; the cells of `leaves` are named by their text, not read."""
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None or not showing(child):
            continue
        yield child
        if child.getRoleName() not in leaves:
            yield from descendants(child, leaves)


def labels(acc):
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def windows():
    """(application's name, window) for every window shown."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and showing(window):
                yield app.name, window


def press(acc):
    action = acc.queryAction()
    for k in range(action.nActions):
        if action.getName(k).lower() in ("press", "click"):
            action.doAction(k)
            return
