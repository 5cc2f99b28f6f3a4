#!/usr/bin/env python3
"""Outside reference for feed captions: reads cases (JSON: [{"captionEx", "names"}])
and the emoji list's C source, prints [{"text", "links": [[id, location, length]]}]
with lengths and ranges in UTF-16 units, computed here from the rules alone."""
import json
import re
import sys


def emoji_units(source_path):
    src = open(source_path, encoding="utf-8").read()
    body = src[src.index("kEmojiList ="):]
    raw = b"".join(bytes(p, "ascii").decode("unicode_escape").encode("latin-1")
                   for p in re.findall(r'"((?:[^"\\]|\\.)*)"', body))
    text = raw.decode("utf-8")
    units = set()
    for ch in text:
        for i in range(0, len(ch.encode("utf-16-le")), 2):
            u = int.from_bytes(ch.encode("utf-16-le")[i:i + 2], "little")
            if u >= 0x80:
                units.add(u)
    return units


BLANKS = {0x20, 0x09, 0x0A, 0x0D, 0x0B, 0x0C, 0x85, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}
BLANKS |= set(range(0x2000, 0x200B))


def to_units(s):
    b = s.encode("utf-16-le", "surrogatepass")
    return [int.from_bytes(b[i:i + 2], "little") for i in range(0, len(b), 2)]


def from_units(u):
    return b"".join(x.to_bytes(2, "little") for x in u).decode("utf-16-le", "surrogatepass")


def caption(case, emoji):
    units = to_units(case["captionEx"])
    # A blank after an emoji unit whose follower is not one; never after the last unit.
    spaced = []
    for i, u in enumerate(units):
        spaced.append(u)
        if i + 1 < len(units) and u in emoji and units[i + 1] not in emoji:
            spaced.append(0x20)
    text = from_units(spaced)
    names = case["names"]
    i = 0
    while i < len(text) and ord(text[i]) in BLANKS:
        i += 1
    shown_units = []
    links = []
    while i < len(text):
        j = text.find("{", i)
        if j < 0:
            shown_units += to_units(text[i:])
            break
        shown_units += to_units(text[i:j])
        k = text.find("}", j)
        token = text[j:] if k < 0 else text[j:k]
        kind = None
        if token.startswith("{@_h"):
            kind = "h"
        elif token[:4] in ("{@_s", "{@_t", "{@_r"):
            kind = "x"
        name = None
        if kind and ":" in token:
            uid = token[token.rindex(":") + 1:]
            name = names.get(uid)
        if name is not None:
            mention = to_units("@" + name)
            if kind == "h":
                links.append([uid, len(shown_units), len(mention)])
            shown_units += mention
        else:
            shown_units += to_units(token + ("}" if k >= 0 else ""))
        i = len(text) if k < 0 else k + 1
    return {"text": from_units(shown_units), "links": links}


def main():
    cases = json.load(open(sys.argv[1], encoding="utf-8"))
    emoji = emoji_units(sys.argv[2])
    json.dump([caption(c, emoji) for c in cases], sys.stdout, ensure_ascii=False)


main()
