#!/usr/bin/env python3
"""Writes the list sounds into resources/: "ring_pull" (the pull-down arrow
turning), "ring_no_update" (a refresh that brought nothing new) and
"ring_updated" (a refresh that brought new posts, MP3 through the ffmpeg
tool), each also as "<name>_lowvol" at a third of the level. 16-bit mono PCM
WAV, 22050 Hz, short tones with a smooth envelope so they do not click."""
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources")

# name: list of (start Hz, end Hz, seconds)
RINGS = {
    "ring_pull": [(880.0, 1320.0, 0.09)],
    "ring_no_update": [(660.0, 660.0, 0.07), (990.0, 990.0, 0.11)],
}


def samples(parts, level):
    out = []
    for f0, f1, seconds in parts:
        n = int(RATE * seconds)
        phase = 0.0
        for i in range(n):
            t = i / n
            f = f0 + (f1 - f0) * t
            phase += 2 * math.pi * f / RATE
            envelope = math.sin(math.pi * t) ** 2
            out.append(int(32767 * level * envelope * math.sin(phase)))
    return out


# name: tones, written as MP3
MP3_RINGS = {
    "ring_updated": [(660.0, 660.0, 0.06), (880.0, 880.0, 0.06), (1320.0, 1320.0, 0.12)],
}


def write(name, data, folder=OUT):
    with wave.open(os.path.join(folder, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(data), *data))


for ring, parts in RINGS.items():
    write(ring, samples(parts, 0.6))
    write(ring + "_lowvol", samples(parts, 0.2))

for ring, parts in MP3_RINGS.items():
    for suffix, level in (("", 0.6), ("_lowvol", 0.2)):
        with tempfile.TemporaryDirectory() as tmp:
            write(ring + suffix, samples(parts, level), tmp)
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", os.path.join(tmp, ring + suffix + ".wav"),
                            "-codec:a", "libmp3lame", "-b:a", "64k", "-map_metadata", "-1", "-bitexact",
                            os.path.join(OUT, ring + suffix + ".mp3")], check=True)
