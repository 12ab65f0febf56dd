"""Checks a kotopen-sim scenario against the expectations written in it."""
import subprocess
import sys


def main() -> int:
    sim, scenario = sys.argv[1], sys.argv[2]
    expectations = []  # one list of (must_contain, text) per show
    seed = None
    exit_code = 0
    with open(scenario, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if line.startswith("#seed "):
                seed = line.split()[1]
            elif line.startswith("#exit "):
                exit_code = int(line.split()[1])
            elif line.startswith("#="):
                expectations[-1].append((True, line[2:].strip()))
            elif line.startswith("#!"):
                expectations[-1].append((False, line[2:].strip()))
            elif line.split("#", 1)[0].strip() == "show":
                expectations.append([])
    command = [sim] + (["--seed", seed] if seed else []) + [scenario]
    run = subprocess.run(command, capture_output=True, text=True, timeout=60)
    shows = [l for l in run.stdout.splitlines() if l.startswith("{")]
    failures = []
    if run.returncode != exit_code:
        failures.append(f"exit code {run.returncode}, expected {exit_code}: {run.stderr.strip()}")
    if len(shows) != len(expectations):
        failures.append(f"{len(shows)} show lines printed, {len(expectations)} expected")
    for number, (shown, expected) in enumerate(zip(shows, expectations), start=1):
        for must, text in expected:
            if (text in shown) != must:
                failures.append(f"show {number}: {'missing' if must else 'unwanted'} {text}\n  got {shown}")
    for failure in failures:
        print(f"{scenario}: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
