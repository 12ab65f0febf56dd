#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Names the window thread's stacks that bench/support/stall_stacks.h sampled during the
# gaps between timer ticks, and prints for each gap of at least MIN ms its commonest
# paths: a few frames around the innermost frame of the program itself.
# Usage: stall_stacks.py SAMPLES PROGRAM [MIN]
import collections
import re
import subprocess
import sys

path, program = sys.argv[1], sys.argv[2]
least = float(sys.argv[3]) if len(sys.argv) > 3 else 40
frame = re.compile(r'^(.*)\((.*)\) \[(0x[0-9a-f]+)\]$')
samples = []
for line in open(path):
    if line.startswith('sample '):
        _, gap, at = line.split()
        samples.append((int(gap), int(at), []))
    elif samples:
        samples[-1][2].append(line.strip())

own, exported = set(), set()
for _, _, frames in samples:
    for f in frames:
        m = frame.match(f)
        if not m:
            continue
        if m.group(1).endswith(program.split('/')[-1]) and m.group(2).startswith('+'):
            own.add(m.group(2)[1:])
        elif not m.group(2).startswith('+'):
            exported.add(m.group(2).split('+')[0])
own = sorted(own)
lines = subprocess.run(['addr2line', '-f', '-C', '-e', program] + own, capture_output=True, text=True).stdout.split('\n')
own_names = {o: lines[2 * i] for i, o in enumerate(own)}
exported = sorted(exported)
demangled = dict(zip(exported, subprocess.run(['c++filt'], input='\n'.join(exported), capture_output=True,
                                               text=True).stdout.split('\n')))


def name(f):
    m = frame.match(f)
    if not m:
        return f, False
    module, inner, _ = m.groups()
    if inner.startswith('+'):
        if module.endswith(program.split('/')[-1]):
            return own_names.get(inner[1:], inner)[:80], True
        return module.split('/')[-1] + '+' + inner[1:], False
    return re.sub(r'\(.*', '', demangled.get(inner.split('+')[0], inner))[:80], False


gaps = collections.OrderedDict()
for gap, at, frames in samples:
    gaps.setdefault(gap, []).append((at, frames))
start = min(gaps) if gaps else 0
for gap, taken in gaps.items():
    length = (max(at for at, _ in taken) - gap) / 1000
    if length < least:
        continue
    print(f'gap at {(gap - start) / 1000:.0f} ms: at least {length:.0f} ms, {len(taken)} samples')
    paths = collections.Counter()
    for _, frames in taken:
        named = [name(f) for f in frames[2:]]  # the signal handler's own frames left out
        mine = [i for i, (_, is_own) in enumerate(named) if is_own]
        i = mine[0] if mine else 0
        paths[' < '.join(n for n, _ in named[max(0, i - 5):i + 3])] += 1
    for p, n in paths.most_common(6):
        print(f'  {n:4d}  {p}')
