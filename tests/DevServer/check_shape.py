#!/usr/bin/env python3
"""The local service's shape (ctest `devserver_shape`).

- Each API area is a file of its own (tools/devserver/Api<Area>.cpp): one class
  deriving from Area whose routes() lists its routes.
- No function of the API (its areas, Area, the dispatch, the replies) is longer
  than LIMIT lines.
- JSON strings are escaped in one place (Base.cpp) and the API's envelope is
  written in one place (Reply.cpp).
- Each query of the API is written once: no SQL text appears twice in the API's
  files (the seeding of the demo content writes its rows apart).

Usage: check_shape.py [SOURCE_DIR]; prints each fault and exits 1 on any.
"""
import collections
import glob
import os
import re
import sys

LIMIT = 120


def functions(text):
    """(name line, length) of each definition whose body opens at the end of a
    line starting at column 0 and closes with a '}' at column 0."""
    lines = text.split("\n")
    out = []
    start = None
    for number, line in enumerate(lines, 1):
        if start is None:
            if line and not line[0].isspace() and line.rstrip().endswith("{") and "(" in line and \
                    not line.startswith(("namespace", "class", "struct", "enum", "extern", "#")):
                start = number
        elif line.startswith("}"):
            out.append((start, lines[start - 1].strip(), number - start + 1))
            start = None
    return out


def literals(text):
    """Adjacent string literals joined, as the compiler joins them."""
    text = re.sub(r"//[^\n]*", "", text)
    for match in re.finditer(r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)', text):
        yield "".join(re.findall(r'"((?:[^"\\\n]|\\.)*)"', match.group(1)))


def check(root):
    faults = []
    service = os.path.join(root, "tools", "devserver")
    sources = sorted(glob.glob(os.path.join(service, "*.cpp")) + glob.glob(os.path.join(service, "*.h")))
    texts = {os.path.basename(p): open(p, encoding="utf-8").read() for p in sources}

    areas = [name for name in texts if re.fullmatch(r"Api[A-Z]\w*\.cpp", name)]
    if not areas:
        faults.append("no API area files (tools/devserver/Api<Area>.cpp)")
    for name in areas:
        classes = re.findall(r"^class (\w+) final : public Area \{", texts[name], re.M)
        if len(classes) != 1:
            faults.append(f"{name}: one class deriving from Area expected, found {len(classes)}")
            continue
        if not re.search(rf"^std::vector<Route> {classes[0]}::routes\(\) \{{", texts[name], re.M):
            faults.append(f"{name}: {classes[0]} lists no routes (routes())")

    api = set(areas) | {"Api.cpp", "Area.cpp", "Service.h", "Reply.cpp"}
    for name, text in texts.items():
        if name not in api:
            continue
        for line, head, length in functions(text):
            if length > LIMIT:
                faults.append(f"{name}:{line}: {length} lines (at most {LIMIT}): {head}")

    for name, text in texts.items():
        if name != "Base.cpp" and ("\\\\u%04" in text or "out += \"\\\\\\\"\"" in text):
            faults.append(f"{name}: escapes JSON strings itself (Base.cpp's writer is the one)")
        if name != "Reply.cpp" and any(lit in ("meta", '{\\"meta\\":') or lit.startswith('{\\"meta')
                                       for lit in literals(text)):
            faults.append(f"{name}: writes the envelope itself (Reply.cpp's envelope is the one)")

    seen = collections.defaultdict(list)
    for name, text in texts.items():
        if name == "Seed.cpp":
            continue
        for lit in literals(text):
            if re.match(r"\s*(SELECT|INSERT|UPDATE|DELETE|REPLACE)\b", lit):
                seen[lit].append(name)
    for sql, files in sorted(seen.items()):
        if len(files) > 1:
            faults.append(f"query written {len(files)} times ({', '.join(sorted(set(files)))}): {sql[:100]}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("RUXI_SOURCE_DIR", ".")
    faults = check(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
