#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Counts the separate tones in a recording (raw signed 16-bit little-endian mono at
22050 Hz): a tone starts where the mean level of a 10 ms window rises above 500 and ends
where it falls below 50. Prints the count, then one line per tone: its start and length
in seconds and its pitch in Hz, from the zero crossings of its loud part."""
import struct
import sys

RATE = 22050
WINDOW = RATE // 100

data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])


def level(start):
    return sum(abs(x) for x in samples[start:start + WINDOW]) / WINDOW


def pitch(start, end):
    # Only where it is loud: the quiet ends carry the resampler's ripple.
    loud = [i for i in range(start, end, WINDOW) if level(i) > 500]
    span = samples[loud[0]:loud[-1] + WINDOW]
    crossings = [i for i, (a, b) in enumerate(zip(span, span[1:])) if (a < 0) != (b < 0)]
    if len(crossings) < 2:
        return 0
    return (len(crossings) - 1) / 2 / ((crossings[-1] - crossings[0]) / RATE)


tones = []
start = None
for i in range(0, len(samples) - WINDOW + 1, WINDOW):
    m = level(i)
    if start is None and m > 500:
        start = i
    elif start is not None and m < 50:
        tones.append((start, i))
        start = None
if start is not None:
    tones.append((start, len(samples)))

print(len(tones))
for s, e in tones:
    print("%.3f %.3f %.0f" % (s / RATE, (e - s) / RATE, pitch(s, e)))
