#!/usr/bin/env python3
"""Fails when a source file includes a header of a library it may not use.

The allowed edges are the layering table and the exceptions table of
docs/ARCHITECTURE.md (section "Layers"): a library may include its own headers,
every library on a lower row and the peers its row names; any other include
between libraries must be listed, file by file, as an exception, with its
reason. Includes in quotes and in angle brackets are read alike (an angle
bracket include of a file of the tree is one of ours). An exception that no
include uses any more is reported, so the table only ever lists real calls.

A library's folders are folder paths, or patterns of file paths ("*" for any
run of characters): a file matching a pattern belongs to that library, before
any folder around it.

Usage: check_layering.py [SOURCE_ROOT]   (default: the tree this script is in)
"""
import fnmatch
import os
import re
import sys

SCANNED = ("Class", "QVCore", "Platform", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def read_tables(doc):
    """Returns (libraries, exceptions) from the two marked tables."""
    libs, exceptions, mode = [], [], None
    for line in doc.splitlines():
        if "<!-- layering:" in line:
            mode = line.split("<!-- layering:")[1].split("-->")[0].strip()
            continue
        if not line.startswith("|"):
            if line.strip():
                mode = None
            continue
        row = cells(line)
        if not row or row[0] in ("row", "from") or set(row[0]) <= set("-: "):
            continue
        if mode == "rows":
            rank, name, folders, peers = row[0], row[1], row[2], row[3] if len(row) > 3 else ""
            libs.append({
                "rank": int(rank),
                "name": name.strip("`"),
                "folders": [f.strip().strip("`").rstrip("/") for f in folders.split(",") if f.strip()],
                "peers": [p.strip().strip("`") for p in peers.split(",") if p.strip()],
            })
        elif mode == "exceptions":
            src = row[0].strip("`")
            why = row[2] if len(row) > 2 else ""
            for target in row[1].split(","):
                if target.strip():
                    exceptions.append((src, target.strip().strip("`"), why))
    return libs, exceptions


def library_of(path, libs):
    for lib in libs:
        for pattern in lib["folders"]:
            if "*" in pattern and fnmatch.fnmatchcase(path, pattern):
                return lib
    best = None
    for lib in libs:
        for folder in lib["folders"]:
            if "*" in folder:
                continue
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[1]):
                    best = (lib, folder)
    return best[0] if best else None


def excepted(src, target, exceptions):
    """The index of the exception that allows the include, or None."""
    for k, (e_src, e_target, _) in enumerate(exceptions):
        if e_target != target:
            continue
        if e_src == "*" or e_src == src:
            return k
        # "Folder/File.*" stands for the header and source of one unit, and
        # for the parts a unit is split into by role ("Folder/File+Role.cpp").
        if e_src.endswith(".*"):
            stem = os.path.splitext(src)[0]
            if stem == e_src[:-2] or stem.startswith(e_src[:-2] + "+"):
                return k
    return None


def check(root):
    doc_path = os.path.join(root, "docs", "ARCHITECTURE.md")
    with open(doc_path, encoding="utf-8") as f:
        libs, exceptions = read_tables(f.read())
    if not libs:
        return ["no layering table found in docs/ARCHITECTURE.md"]
    by_name = {lib["name"]: lib for lib in libs}
    problems, used = [], set()
    for lib in libs:
        for peer in lib["peers"]:
            if peer not in by_name:
                problems.append(f"layering table: {lib['name']} names unknown peer {peer}")
    for top in SCANNED:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".cpp")):
                    continue
                src = os.path.relpath(os.path.join(dirpath, name), root)
                here = library_of(src, libs)
                if here is None:
                    problems.append(f"{src}: folder belongs to no library of the layering table")
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
                for number, line in enumerate(lines, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(2)
                    if m.group(1) == "<":
                        if not os.path.isfile(os.path.join(root, target)):
                            continue  # a header of an outside package
                    elif not os.path.exists(os.path.join(root, target)):
                        local = os.path.normpath(os.path.join(os.path.dirname(src), target))
                        if os.path.exists(os.path.join(root, local)):
                            target = local
                        else:
                            continue  # a header of an outside package
                    there = library_of(target, libs)
                    if there is None or there is here:
                        continue
                    if there["rank"] < here["rank"] or there["name"] in here["peers"]:
                        continue
                    k = excepted(src, target, exceptions)
                    if k is not None:
                        used.add(k)
                        continue
                    problems.append(f"{src}:{number}: {here['name']} (row {here['rank']}) includes "
                                    f"{target} of {there['name']} (row {there['rank']}), an edge not in "
                                    f"the layering table")
    for k, (e_src, e_target, why) in enumerate(exceptions):
        if not os.path.exists(os.path.join(root, e_target)):
            problems.append(f"exception names a missing header: {e_src} -> {e_target}")
        elif k not in used:
            problems.append(f"unused exception: {e_src} -> {e_target}: no include needs it any more; "
                            f"remove it from the table")
        if not why.strip():
            problems.append(f"exception {e_src} -> {e_target} names no reason")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print("layering: every include follows the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
