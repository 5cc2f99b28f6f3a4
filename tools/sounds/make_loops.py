#!/usr/bin/env python3
"""Writes the background loops of the publish screen's sound choices into
resources/: "FM", "Happy", "Relax" and "HipHop", each an 8-second phrase that
repeats without a seam (every note ends inside the phrase). 16-bit mono
little-endian PCM in a CAF file at 16 kHz, the rate of a recording, so the
mixer adds them sample by sample. Synthesised here from fixed note tables
(no randomness), so running it again writes the same bytes."""
import math
import os
import struct

RATE = 16000
SECONDS = 8
N = RATE * SECONDS
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources")


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def add_note(buf, start, length, freq, level, voice):
    """Adds one note from second `start` for `length` seconds."""
    s0 = int(start * RATE)
    n = min(int(length * RATE), N - s0)
    attack = max(1, int(0.01 * RATE))
    for i in range(n):
        t = i / RATE
        if voice == "epiano":
            env = min(1.0, i / attack) * math.exp(-3.0 * t)
            w = 2 * math.pi * freq * t
            v = math.sin(w + 0.6 * math.exp(-4 * t) * math.sin(2 * w)) + 0.2 * math.sin(3 * w) * math.exp(-6 * t)
        elif voice == "pluck":
            env = min(1.0, i / attack) * math.exp(-7.0 * t)
            w = 2 * math.pi * freq * t
            v = math.sin(w) + 0.45 * math.sin(2 * w) + 0.2 * math.sin(3 * w)
        elif voice == "pad":
            rise = min(1.0, t / 0.8)
            env = rise * min(1.0, (n - i) / (0.8 * RATE))
            v = sum(math.sin(2 * math.pi * freq * d * t) for d in (0.996, 1.0, 1.004)) / 3
        elif voice == "bass":
            env = min(1.0, i / attack) * math.exp(-2.5 * t)
            w = 2 * math.pi * freq * t
            v = math.sin(w) + 0.3 * math.sin(2 * w)
        else:
            raise ValueError(voice)
        # Every note fades out over its last 10 ms, so none clicks or runs past the loop.
        tail = min(1.0, (n - i) / (0.01 * RATE))
        buf[s0 + i] += level * env * tail * v


def add_drum(buf, start, kind, level):
    s0 = int(start * RATE)
    n = min(int(0.25 * RATE), N - s0)
    seed = 12345 + s0
    for i in range(n):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        if kind == "kick":
            f = 50 + 90 * math.exp(-25 * t)
            v = math.sin(2 * math.pi * f * t) * math.exp(-9 * t)
        elif kind == "snare":
            v = (0.7 * noise + 0.3 * math.sin(2 * math.pi * 190 * t)) * math.exp(-18 * t)
        elif kind == "hat":
            v = noise * math.exp(-60 * t) * 0.5
        elif kind == "clap":
            v = noise * (math.exp(-30 * t) + 0.5 * math.exp(-30 * max(0.0, t - 0.012)))
        else:
            raise ValueError(kind)
        # 1 ms in and 5 ms out: no click where a hit starts or the loop wraps.
        edge = min(1.0, i / (0.001 * RATE), (n - i) / (0.005 * RATE))
        buf[s0 + i] += level * v * edge


def chords(buf, progression, beat, voice, level, per_chord_beats, strum=0.0):
    t = 0.0
    for chord in progression:
        for k, note in enumerate(chord):
            add_note(buf, t + k * strum, per_chord_beats * beat - k * strum, hz(note), level, voice)
        t += per_chord_beats * beat


def fm():
    # 120 BPM, four chords of a bar each: C, Am, F, G on an electric piano,
    # with a soft bass on each half bar.
    buf = [0.0] * N
    beat = 0.5
    prog = [(60, 64, 67, 72), (57, 60, 64, 69), (53, 57, 60, 65), (55, 59, 62, 67)]
    chords(buf, prog, beat, "epiano", 0.12, 4, strum=0.02)
    roots = [36, 33, 29, 31]
    for bar, root in enumerate(roots):
        for half in range(2):
            add_note(buf, bar * 2.0 + half, 0.95, hz(root + 12 * half), 0.22, "bass")
    return buf


def happy():
    # 120 BPM: plucked major arpeggios in eighths over C, G, Am, F, claps on 2 and 4.
    buf = [0.0] * N
    eighth = 0.25
    prog = [(60, 64, 67, 72), (55, 59, 62, 67), (57, 60, 64, 69), (53, 57, 60, 65)]
    pattern = [0, 1, 2, 3, 2, 1, 2, 3]
    for bar, chord in enumerate(prog):
        for step, idx in enumerate(pattern):
            add_note(buf, bar * 2.0 + step * eighth, 0.24, hz(chord[idx] + 12), 0.16, "pluck")
        add_note(buf, bar * 2.0, 0.95, hz(chord[0] - 24), 0.2, "bass")
        add_note(buf, bar * 2.0 + 1.0, 0.95, hz(chord[0] - 24), 0.2, "bass")
        for b in (1, 3):
            add_drum(buf, bar * 2.0 + b * 0.5, "clap", 0.18)
    return buf


def relax():
    # Two long pad chords (Fmaj7, Em7) with a slow bell-like line over them.
    buf = [0.0] * N
    chords(buf, [(53, 57, 60, 64), (52, 55, 59, 62)], 1.0, "pad", 0.09, 4)
    melody = [(0.0, 72), (1.0, 69), (2.0, 67), (3.0, 64), (4.0, 71), (5.0, 67), (6.0, 64), (7.0, 62)]
    for start, note in melody:
        add_note(buf, start, 0.98, hz(note), 0.07, "epiano")
    return buf


def hiphop():
    # 90 BPM-ish in 8 s: four bars of 2 s; kick, snare on 2 and 4, eighth hats,
    # a minor bass line and chord stabs.
    buf = [0.0] * N
    beat = 0.5
    for bar in range(4):
        t0 = bar * 2.0
        for k in (0.0, 1.5, 2.5):
            add_drum(buf, t0 + k * beat, "kick", 0.45)
        for s in (1, 3):
            add_drum(buf, t0 + s * beat, "snare", 0.3)
        for h in range(8):
            add_drum(buf, t0 + h * beat / 2, "hat", 0.12 if h % 2 else 0.18)
    bass = [(0.0, 33), (0.75, 33), (1.5, 36), (2.0, 31), (2.75, 31), (3.5, 28)]
    for rep in range(2):
        for start, note in bass:
            add_note(buf, rep * 4.0 + start, 0.45, hz(note), 0.3, "bass")
    stabs = [(0.5, (57, 60, 64)), (2.5, (55, 59, 62)), (4.5, (57, 60, 64)), (6.5, (53, 57, 60))]
    for start, chord in stabs:
        for note in chord:
            add_note(buf, start, 0.3, hz(note), 0.07, "epiano")
    return buf


def to_pcm(buf):
    peak = max(abs(v) for v in buf) or 1.0
    gain = 0.5 / peak  # about -6 dBFS at the loudest sample
    return [max(-32768, min(32767, int(round(v * gain * 32767)))) for v in buf]


def write_caf(path, samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    with open(path, "wb") as f:
        f.write(b"caff" + struct.pack(">HH", 1, 0))
        # desc: rate, 'lpcm', flags (little-endian), bytes per packet, frames
        # per packet, channels, bits.
        desc = struct.pack(">d4sIIIII", float(RATE), b"lpcm", 2, 2, 1, 1, 16)
        f.write(b"desc" + struct.pack(">q", len(desc)) + desc)
        f.write(b"data" + struct.pack(">q", len(data) + 4) + struct.pack(">I", 0) + data)


for name, make in (("FM", fm), ("Happy", happy), ("Relax", relax), ("HipHop", hiphop)):
    write_caf(os.path.join(OUT, name + ".caf"), to_pcm(make()))
