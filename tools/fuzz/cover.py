#!/usr/bin/env python3
"""Picks a small set of inputs covering every edge that a libFuzzer merge control
file records (greedy set cover, smaller files first among equals).

    cover.py CONTROL_FILE OUT_DIR

libFuzzer's own -merge=1 keeps every input that adds a feature, which keeps
corpora large; the stored corpora only need the edges.
"""
import os
import shutil
import sys

control, out = sys.argv[1], sys.argv[2]
with open(control) as f:
    lines = f.read().split("\n")
count = int(lines[0])
paths = lines[2:2 + count]
cov = {}
for line in lines[2 + count:]:
    parts = line.split()
    if len(parts) >= 2 and parts[0] == "COV":
        cov[int(parts[1])] = set(parts[2:])
remaining = set().union(*cov.values()) if cov else set()
chosen = []
while remaining:
    best = max(cov, key=lambda i: (len(cov[i] & remaining), -os.path.getsize(paths[i])))
    gain = cov[best] & remaining
    if not gain:
        break
    chosen.append(best)
    remaining -= gain
os.makedirs(out, exist_ok=True)
for i in chosen:
    shutil.copy(paths[i], os.path.join(out, os.path.basename(paths[i])))
print(len(chosen), "inputs cover", len(set().union(*cov.values()) if cov else set()), "edges")
