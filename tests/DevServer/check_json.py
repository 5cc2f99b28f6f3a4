#!/usr/bin/env python3
"""Reads the service's JSON text of random values with the json module and
compares each with the value itself (test_devserver_json writes both).

Usage: check_json.py FILE, where FILE holds line pairs: a value in a plain
notation (n, t, f, i<decimal>;, d<hex of the double's bits>;, s<hex of UTF-8>;,
a<count>; items, o<count>; key-value pairs), then its JSON text. Strict: the
text must be UTF-8 and JSON (no raw control characters in strings), objects
keep their members' order. Prints "<N> values read as written" and exits 0,
or names the first value that differs and exits 1.
"""
import json
import struct
import sys


def parse(model, at):
    kind = model[at]
    at += 1
    if kind == "n":
        return None, at
    if kind in "tf":
        return kind == "t", at
    end = model.index(";", at)
    field = model[at:end]
    at = end + 1
    if kind == "i":
        return int(field), at
    if kind == "d":
        return struct.unpack(">d", bytes.fromhex(field))[0], at
    if kind == "s":
        return bytes.fromhex(field).decode("utf-8"), at
    count = int(field)
    if kind == "a":
        items = []
        for _ in range(count):
            item, at = parse(model, at)
            items.append(item)
        return items, at
    members = []
    for _ in range(count):
        key, at = parse(model, at)
        value, at = parse(model, at)
        members.append((key, value))
    return members, at


def same(read, expected):
    if isinstance(expected, bool) or expected is None:
        return read is expected
    if isinstance(expected, float):
        # The text must name the very double written.
        return isinstance(read, (int, float)) and not isinstance(read, bool) and float(read) == expected
    if isinstance(expected, int):
        return type(read) is int and read == expected
    if isinstance(expected, str):
        return read == expected
    if isinstance(expected, list) and (not expected or not isinstance(expected[0], tuple)):
        # An array (an empty list stands for [] or {}: both read back as empty).
        if read == [] and expected == []:
            return True
        return isinstance(read, list) and len(read) == len(expected) and all(
            same(r, e) for r, e in zip(read, expected))
    return isinstance(read, list) and len(read) == len(expected) and all(
        isinstance(r, tuple) and r[0] == e[0] and same(r[1], e[1]) for r, e in zip(read, expected))


def main():
    with open(sys.argv[1], "rb") as f:
        lines = f.read().split(b"\n")
    count = 0
    for n in range(0, len(lines) - 1, 2):
        model = lines[n].decode("ascii")
        text = lines[n + 1].decode("utf-8")
        expected, end = parse(model, 0)
        assert end == len(model), model
        read = json.loads(text, object_pairs_hook=lambda pairs: [tuple(p) for p in pairs] or [])
        if not same(read, expected):
            print(f"value {n // 2} differs:\n  written {text!r}\n  read    {read!r}\n  model   {expected!r}")
            return 1
        count += 1
    print(f"{count} values read as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
