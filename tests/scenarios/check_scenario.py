# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a kotopen-sim scenario against the expectations written in it."""
import os
import pwd
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile


def main() -> int:
    sim, scenario = sys.argv[1], sys.argv[2]
    expectations = []  # one list of (must_contain, text) per show
    seed = None
    exit_code = 0
    profile_lines = []  # the profile file the run starts with, if any
    saved = []  # (must_contain, text) about the profile file the run leaves
    machine_conf = []  # the machine's kotopen.conf, if any
    school = {}  # file name in the school folder -> bytes; a value None makes a FIFO
    stderr_texts = []  # texts standard error must hold
    local_words = {}  # this machine's own word lists: file name -> bytes
    history = None  # (lessons, seed) of a made-up history, if any
    history_hangs = False  # the pupil's history file in the school folder waits for good
    local_lessons = None  # the lessons the machine's own history must hold
    with open(scenario, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if line.startswith("#seed "):
                seed = line.split()[1]
            elif line.startswith("#exit "):
                exit_code = int(line.split()[1])
            elif line.startswith("#profile "):
                profile_lines.append(line[len("#profile "):])
            elif line.startswith("#saved "):
                saved.append((True, line[len("#saved "):]))
            elif line.startswith("#unsaved "):
                saved.append((False, line[len("#unsaved "):]))
            elif line.startswith("#machine-conf "):
                machine_conf.append(line[len("#machine-conf "):])
            elif line.startswith("#school-conf "):
                school["kotopen.conf"] = school.get("kotopen.conf", b"") + (line[len("#school-conf "):] + "\n").encode()
            elif line.startswith("#school-conf-cp932 "):
                school["kotopen.conf"] = school.get("kotopen.conf", b"") + (line[len("#school-conf-cp932 "):] + "\r\n").encode("cp932")
            elif line == "#school-conf-fifo":
                school["kotopen.conf"] = None
            elif line.startswith("#names "):
                # {login} is the login the run has, for a class's shared login.
                text = line[len("#names "):].replace("{login}", pwd.getpwuid(os.getuid()).pw_name)
                school["names.csv"] = school.get("names.csv", b"") + (text + "\r\n").encode()
            elif line.startswith("#words "):
                name, text = line[len("#words "):].split(" ", 1)
                key = "words/" + name + ".txt"
                school[key] = school.get(key, b"") + (text.replace("\\t", "\t") + "\n").encode()
            elif line.startswith("#local-words "):
                name, text = line[len("#local-words "):].split(" ", 1)
                key = name + ".txt"
                local_words[key] = local_words.get(key, b"") + (text.replace("\\t", "\t") + "\n").encode()
            elif line.startswith("#history "):
                # LESSONS SEED: a made-up history of one pupil in this machine's own history folder.
                history = line.split()[1:3]
            elif line == "#school-history-hangs":
                history_hangs = True
            elif line.startswith("#local-history-lessons "):
                local_lessons = int(line.split()[1])
            elif line.startswith("#stderr "):
                stderr_texts.append(line[len("#stderr "):])
            elif line.startswith("#="):
                expectations[-1].append((True, line[2:].strip()))
            elif line.startswith("#!"):
                expectations[-1].append((False, line[2:].strip()))
            elif line.split("#", 1)[0].strip() == "show":
                expectations.append([])
    command = [sim] + (["--seed", seed] if seed else []) + [scenario]
    # The run never touches the files of whoever runs it.
    home = tempfile.mkdtemp(prefix="kotopen-scenario-")
    runtime = tempfile.mkdtemp(prefix="kotopen-run-")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
               XDG_DATA_HOME=os.path.join(home, "data"))
    env.pop("KOTOPEN_HISTORY_DIR", None)
    # The machine's settings and the school folder are the scenario's own, or none.
    machine = os.path.join(home, "machine")
    os.makedirs(os.path.join(machine, "kotopen"))
    env["XDG_CONFIG_DIRS"] = machine
    if machine_conf:
        with open(os.path.join(machine, "kotopen", "kotopen.conf"), "w", encoding="utf-8") as f:
            f.write("".join(l + "\n" for l in machine_conf))
    env.pop("KOTOPEN_SCHOOL_DIR", None)
    if school:
        folder = os.path.join(home, "school")
        os.makedirs(folder)
        env["KOTOPEN_SCHOOL_DIR"] = folder
        for name, data in school.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            if data is None:
                os.mkfifo(os.path.join(folder, name))
            else:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
        if history_hangs:
            # The pupil's file is there from an earlier lesson, and its journal is a FIFO:
            # SQLite's look at a journal beside a file with rows opens it for reading,
            # which waits for a writer that never comes, as a read from a hung mount does.
            host = socket.gethostname()
            if not re.fullmatch(r"[A-Za-z0-9_-][A-Za-z0-9._-]*", host):
                print(f"{scenario}: the host name {host!r} is not a plain file name")
                return 1
            os.makedirs(os.path.join(folder, "history"))
            path = os.path.join(folder, "history", pwd.getpwuid(os.getuid()).pw_name + "@" + host + ".sqlite3")
            with sqlite3.connect(path) as db:
                db.execute("CREATE TABLE earlier(x)")
            os.mkfifo(path + "-journal")
    if history:
        folder = os.path.join(home, "data", "kotopen", "history")
        os.makedirs(folder)
        generate = os.path.join(os.path.dirname(sim), "tests", "generate-history")
        subprocess.run([generate, folder, "1", history[0], "1", history[1]], check=True, timeout=60)
    if local_words:
        words = os.path.join(home, "data", "kotopen", "words")
        os.makedirs(words)
        for name, data in local_words.items():
            with open(os.path.join(words, name), "wb") as f:
                f.write(data)
    profile = os.path.join(home, "config", "kotopen", "Kotopen.INI")
    if profile_lines:
        os.makedirs(os.path.dirname(profile))
        with open(profile, "wb") as f:
            f.write("".join(l + "\r\n" for l in profile_lines).encode("cp932"))
    run = subprocess.run(command, capture_output=True, text=True, timeout=60, env=env)
    shows = [l for l in run.stdout.splitlines() if l.startswith("{")]
    failures = []
    if run.returncode != exit_code:
        failures.append(f"exit code {run.returncode}, expected {exit_code}: {run.stderr.strip()}")
    for text in stderr_texts:
        if text not in run.stderr:
            failures.append(f"standard error lacks {text}: {run.stderr.strip()}")
    if len(shows) != len(expectations):
        failures.append(f"{len(shows)} show lines printed, {len(expectations)} expected")
    for number, (shown, expected) in enumerate(zip(shows, expectations), start=1):
        for must, text in expected:
            if (text in shown) != must:
                failures.append(f"show {number}: {'missing' if must else 'unwanted'} {text}\n  got {shown}")
    if local_lessons is not None:
        local = os.path.join(home, "data", "kotopen", "history", socket.gethostname() + ".sqlite3")
        try:
            with sqlite3.connect(f"file:{local}?mode=ro", uri=True) as db:
                lessons = db.execute("SELECT count(*) FROM lessons").fetchone()[0]
        except sqlite3.Error as e:
            lessons = f"none ({e})"
        if lessons != local_lessons:
            failures.append(f"the local history holds {lessons} lessons, expected {local_lessons}")
    if saved:
        try:
            with open(profile, "rb") as f:
                lines = f.read().decode("cp932").split("\r\n")
        except OSError as e:
            lines = []
            failures.append(f"no profile file saved: {e}")
        for must, text in saved:
            if (text in lines) != must:
                failures.append(f"saved profile: {'missing' if must else 'unwanted'} line {text}")
    shutil.rmtree(home, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)
    for failure in failures:
        print(f"{scenario}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
