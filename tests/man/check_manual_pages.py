#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The manual pages as man shows them: Japanese lines join without a stray space and wrap
within 80 columns, both Japanese pages spell alike, and every environment variable the
programs read and every exit status of kotopen-kiroku is described in each language."""

import glob
import os
import re
import subprocess
import sys
import unicodedata

SOURCE = sys.argv[1]
MAN = os.path.join(SOURCE, "data", "man")
failures = []


def fail(message):
    failures.append(message)


def render(page, width):
    """The page as man sets it for a terminal of `width` columns (with groff's Japanese
    rules for a page under ja/), and groff's warnings."""
    with open(page, "rb") as f:
        text = subprocess.run(["preconv", "-e", "UTF-8"], input=f.read(), capture_output=True, check=True).stdout
    language = ["-mja"] if os.sep + "ja" + os.sep in page else []
    done = subprocess.run(["groff", *language, "-man", "-Tutf8", "-P-cbou", f"-rLL={width - 2}n"],
                          input=text, capture_output=True, check=True)
    return done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def wide(c):
    return unicodedata.east_asian_width(c) in "WF"


def columns(line):
    return sum(2 if wide(c) else 1 for c in line)


pages = sorted(glob.glob(os.path.join(MAN, "*", "*.[1-8]")) + glob.glob(os.path.join(MAN, "*", "*", "*.[1-8]")))
japanese = [p for p in pages if os.sep + "ja" + os.sep in p]
english = [p for p in pages if p not in japanese]
if not japanese or not english:
    fail("no manual pages found under " + MAN)

# Spaces between two Japanese characters that a source line holds itself are meant.
for page in japanese:
    with open(page, encoding="utf-8") as f:
        source = f.read()
    # (font changes aside, which set no character)
    meant = set(re.findall(r"(?=(\S \S))", re.sub(r"\\f(?:[BIRP]|\[[^]]*\])", "", source)))
    shown, _ = render(page, 4000)
    for line in shown.splitlines():
        for pair in re.findall(r"(?=(\S \S))", line):
            if wide(pair[0]) and wide(pair[2]) and pair not in meant:
                fail(f"{os.path.relpath(page, SOURCE)}: a line break became a space in {line.strip()[:60]!r}")
    shown, warnings = render(page, 80)
    if "can't break line" in warnings:
        fail(f"{os.path.relpath(page, SOURCE)}: a Japanese line has no place to break at 80 columns")
    for line in shown.splitlines():
        if columns(line) > 80:
            fail(f"{os.path.relpath(page, SOURCE)}: wider than 80 columns: {line.strip()[:40]!r}")

# One spelling in the Japanese pages.
for word, other in (("ベスト５", "ベスト5"), ("フォルダ", "フォルダー")):
    for page in japanese:
        with open(page, encoding="utf-8") as f:
            if other in f.read():
                fail(f"{os.path.relpath(page, SOURCE)} spells {other}; the pages spell {word}")

# What the programs read from the environment (tests' own switches aside), in each language.
names = set()
for path in glob.glob(os.path.join(SOURCE, "*", "**", "*.cpp"), recursive=True):
    relative = os.path.relpath(path, SOURCE)
    if relative.split(os.sep)[0] in ("tests", "bench", "build", "tools") or relative.startswith("build"):
        continue
    with open(path, encoding="utf-8", errors="replace") as f:
        names |= {n for n in re.findall(r'"(KOTOPEN_[A-Z_]+)"', f.read()) if "TEST" not in n}
for language, group in (("English", english), ("Japanese", japanese)):
    text = "".join(open(p, encoding="utf-8").read() for p in group).replace("\\_", "_")
    for name in sorted(names):
        if name not in text:
            fail(f"the {language} manual pages do not describe {name}")

# kotopen-kiroku's exit statuses, each in its section of both pages.
with open(os.path.join(SOURCE, "kiroku", "command_line.h"), encoding="utf-8") as f:
    statuses = re.findall(r"kExit\w+\s*=\s*(\d+)", f.read())
if not statuses:
    fail("no exit statuses in kiroku/command_line.h")
for page in [p for p in pages if os.path.basename(p) == "kotopen-kiroku.1"]:
    with open(page, encoding="utf-8") as f:
        section = re.search(r"^\.SH (?:EXIT STATUS|終了ステータス)\n(.*?)(?=^\.SH|\Z)", f.read(), re.M | re.S)
    body = section.group(1) if section else ""
    for status in statuses:
        if not re.search(rf"^\.B {status}$", body, re.M):
            fail(f"{os.path.relpath(page, SOURCE)}: exit status {status} is not described")

# The history's layout: one file per login and machine in a school folder's history/, one per
# machine in the user's own folder; never the earlier single file as where it is written.
for page in pages:
    shown, _ = render(page, 4000)
    shown = re.sub(r"\s+", " ", shown)
    name = os.path.relpath(page, SOURCE)
    if not re.search(r"/history/ ?<[^>]+> ?@ ?<[^>]+> ?\.sqlite3", shown):
        fail(f"{name}: the history of a school folder, history/<login>@<host>.sqlite3, is not described")
    if not re.search(r"~/\.local/share/kotopen/history/ ?<[^>]+> ?\.sqlite3", shown):
        fail(f"{name}: the own history, ~/.local/share/kotopen/history/<host>.sqlite3, is not described")

for message in failures:
    print("FAIL:", message)
sys.exit(1 if failures else 0)
