#!/usr/bin/env python3
"""Fails when code steps around one of the tree's conventions.

Four rails (docs/ARCHITECTURE.md, "Conventions checked"):

- classes: every class in Class/ and QVCore/ derived from the object base
  (fnd::Object) declares itself with RUXI_CLASS (or a macro built on it) under
  its own name; nobody writes className() by hand; a RUXI_CLASS names the class
  it stands in. A short named allow-list below holds the exceptions.
- singletons: a file (header and source together) that makes a process-wide
  object (a function-local or file-level static holding state) registers a
  reset hook, RUXI_RESET_HOOK, or marks it RUXI_STATELESS with its reason.
- readers: no function outside the shared typed reads (items:: ItemReads)
  reads a reply value by its own rule: one const fnd::Value argument, a text,
  number or flag back, a kind test of the argument (isString(), isNumber()...)
  and a return of the argument's own content (string(), description(),
  int64Value()...), with nothing else called. A function that does more with
  the value (compares it, looks things up) is no reader.
- images: every picture the code names by a literal (imageNamed("name") in
  Class/ and app/) is in resources/ (name, name@2x or name@3x, with or without
  the extension written), so no screen draws an empty place where it means a
  picture.

Usage: check_conventions.py [SOURCE_ROOT]   (default: the tree this script is in)
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cxx_scan import IDENT, Source, enclosing, split_bases  # noqa: E402

SCANNED = ("Class", "QVCore", "Platform", "app")
# The system's own classes: these declare themselves.
DECLARING = ("Class/", "QVCore/")
OBJECT_BASE = "Object"

# Classes derived from the object base that do not declare themselves, each
# with its reason.
CLASS_ALLOWED = {
    "ImagePickerController": "the system picker's stand-in answers the platform's class name, "
                             "UIImagePickerController, like the other platform stand-ins",
}

# Files allowed to read reply values by kind: the shared typed reads.
READER_FILES = ("ItemReads.cpp", "ItemReads.h")
# Readers are looked for in the libraries that can use the shared reads (those
# over the items); Platform and QVCore lie below them.
READER_SCANNED = ("Class/", "app/")

# Static objects that hold no state of the system's: locks, once-flags.
STATELESS_TYPES = re.compile(r"^(std::|fnd::)?(mutex|recursive_mutex|shared_mutex|once_flag|condition_variable|Lock|"
                             r"RecursiveLock)\b")


def sources(root):
    for top in SCANNED:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        yield Source(os.path.relpath(path, root), f.read())


def last_name(qualified):
    return qualified.split("::")[-1]


# ---- classes ----


def declaring_macros(files):
    """{macro name: index of the parameter that names the class} for RUXI_CLASS
    and every macro whose body uses it with one of its parameters."""
    found = {"RUXI_CLASS": 0}
    for src in files:
        for name, (params, body) in src.macros.items():
            m = re.search(r"\bRUXI_CLASS\s*\(\s*(" + IDENT + r")\s*,", body)
            if m and m.group(1) in params and name != "RUXI_CLASS":
                found[name] = params.index(m.group(1))
    return found


def macro_uses(src, macros):
    """(offset, macro, declared name) of each use of a declaring macro."""
    pattern = re.compile(r"\b(" + "|".join(sorted(macros)) + r")\s*\(([^()]*)\)")
    for m in pattern.finditer(src.plain):
        args = [a.strip() for a in m.group(2).split(",")]
        k = macros[m.group(1)]
        if k < len(args):
            yield m.start(), m.group(1), args[k]


def class_macros(files, declaring):
    """{macro name: (parameters, index of the class name, base clause, whether
    the body declares the class)} of the macros that define a whole class."""
    found = {}
    for src in files:
        for name, (params, body) in src.macros.items():
            m = re.search(r"\b(?:class|struct)\s+(" + IDENT + r")\s*(?:final\s*)?:\s*([^{;]*)\{", body)
            if not m or m.group(1) not in params:
                continue
            declares = any(
                re.search(r"\b" + macro + r"\s*\(" + r"\s*[^,()]*,\s*" * k + re.escape(m.group(1)) + r"\b", body)
                for macro, k in declaring.items())
            found[name] = (params, params.index(m.group(1)), m.group(2), declares)
    return found


def macro_classes(src, macros):
    """(offset, class name, bases, declared) of each class a macro use defines."""
    if not macros:
        return
    for m in re.finditer(r"\b(" + "|".join(sorted(macros)) + r")\s*\(([^()]*)\)", src.plain):
        params, k, clause, declares = macros[m.group(1)]
        args = [a.strip() for a in m.group(2).split(",")]
        if len(args) != len(params) or src.innermost_class(m.start()) is not None:
            continue
        for p, a in zip(params, args):
            clause = re.sub(r"\b" + re.escape(p) + r"\b", a, clause)
        yield m.start(), args[k], split_bases(clause), declares


def check_classes(files):
    problems = []
    macros = declaring_macros(files)
    defining = class_macros(files, macros)
    bases = {}
    for src in files:
        for c in src.classes():
            bases.setdefault(c.name, set()).update(last_name(b) for b in c.bases)
        for _, name, base_names, _ in macro_classes(src, defining):
            bases.setdefault(name, set()).update(last_name(b) for b in base_names)

    derived = {OBJECT_BASE: True}

    def is_derived(name, seen=()):
        if name in derived:
            return derived[name]
        if name in seen:
            return False
        result = any(is_derived(b, seen + (name,)) for b in bases.get(name, ()))
        derived[name] = result
        return result

    for src in files:
        own = src.rel.startswith(DECLARING)
        declared = {}
        for offset, macro, name in macro_uses(src, macros):
            inner = src.innermost_class(offset)
            if inner is None:
                continue
            if name != inner.name:
                problems.append(f"{src.rel}:{src.line(offset)}: {macro}({name}, ...) stands in class "
                                f"{inner.name}: a copied declaration answers the wrong name")
            declared[id(inner)] = True
        if not own:
            continue
        for c in src.classes():
            if c.name == OBJECT_BASE or not is_derived(c.name) or c.name in CLASS_ALLOWED:
                continue
            if id(c) not in declared:
                problems.append(f"{src.rel}:{src.line(c.head)}: class {c.name} derives from the object base "
                                f"but declares no RUXI_CLASS({c.name}, ...): it answers a parent's name")
        for offset, name, _, declares in macro_classes(src, defining):
            if is_derived(name) and not declares and name not in CLASS_ALLOWED:
                problems.append(f"{src.rel}:{src.line(offset)}: class {name} derives from the object base but its "
                                f"macro declares no RUXI_CLASS: it answers a parent's name")
        for m in re.finditer(r"\bclassName\s*\(\s*\)\s*const\s*(override|final)", src.plain):
            inner = src.innermost_class(m.start())
            if inner is not None and inner.name in CLASS_ALLOWED:
                continue
            problems.append(f"{src.rel}:{src.line(m.start())}: className() written by hand"
                            f"{' in ' + inner.name if inner else ''}: declare the class with RUXI_CLASS")
    return problems


# ---- singletons ----


def statement_after(code, offset):
    """The text from offset to the end of its declaration (the first ; or { at
    the same nesting, with a lambda's body or an initialiser's braces kept)."""
    depth, i = 0, offset
    while i < len(code):
        ch = code[i]
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        elif depth == 0 and ch == ";":
            return code[offset:i]
        elif depth == 0 and ch == "{":
            return code[offset:i + 1]
        i += 1
    return code[offset:]


STATIC = re.compile(r"\b(static|thread_local)\b")


def static_objects(src):
    """(offset, text) of each static that holds a process-wide object."""
    for m in STATIC.finditer(src.plain):
        if m.group(1) == "thread_local" or re.match(r"\s*thread_local\b", src.plain[m.end():]):
            continue  # one per thread: a scratch or a loop of its own, not process-wide
        if re.search(r"\bthread_local\s*$", src.plain[max(0, m.start() - 20):m.start()]):
            continue
        around = enclosing(src.scopes, m.start())
        inner = around[-1] if around else None
        if inner is not None and inner.kind in ("init", "enum"):
            continue
        text = statement_after(src.plain, m.end()).strip()
        decl = re.split(r"=|\{", text, maxsplit=1)[0]
        if re.match(r"(constexpr|inline\s+constexpr|_assert|_cast)\b", text) or text.startswith(("_", "<")):
            continue
        in_code = any(s.kind == "code" for s in around)
        in_class = inner is not None and inner.kind == "class"
        if not in_code and "(" in decl and not re.search(r"\b(new|make_shared|make_unique)\b", text):
            continue  # a function, not an object
        if in_class and "(" in decl:
            continue  # a static member function
        const = re.match(r"const\b", text) is not None
        makes = re.search(r"^[^=({]*[=({]\s*(new\b|(std::)?make_(shared|unique)\s*<\s*(?!const\b))", text)
        if const and not makes:
            continue  # a constant value
        if STATELESS_TYPES.match(text):
            continue
        yield m.start(), re.sub(r"\s+", " ", decl).strip()


SHARED_INSTANCE = re.compile(r"\bsharedInstance\s*<\s*(" + IDENT + r")\s*>\s*\(")


def singleton_uses(src):
    """(offset, text) of each singleton made through QVSingletonObject's
    sharedInstance<T>()."""
    for m in SHARED_INSTANCE.finditer(src.plain):
        yield m.start(), f"sharedInstance<{m.group(1)}>()"


NAMESPACE_WORDS = re.compile(r"(using|typedef|template|class|struct|union|enum|namespace|extern|friend|static_assert|"
                             r"const|constexpr|inline|static|thread_local|return|public|private|protected)\b")


def namespace_variables(src):
    """(offset, text) of each variable defined at namespace scope without
    `static` (a file-local object in an anonymous namespace, or a global)."""
    starts = [0] + [m.end() for m in re.finditer(r"[;{}]", src.plain)]
    for start in starts:
        m = re.match(r"\s*", src.plain[start:])
        at = start + m.end()
        if at >= len(src.plain):
            continue
        around = enclosing(src.scopes, at)
        if any(s.kind != "namespace" for s in around):
            continue
        text = statement_after(src.plain, at)
        head = re.sub(r"<[^<>;{}]*>", "", re.sub(r"<[^<>;{}]*>", "", text))  # template arguments, two levels
        decl = re.split(r"=|\{", head, maxsplit=1)[0].strip()
        if not decl or NAMESPACE_WORDS.match(decl) or "(" in decl or "operator" in decl:
            continue
        if not re.fullmatch(r"[A-Za-z_][\w:]*(\s*[*&])?\s+[*&]?\s*" + IDENT + r"(\s*\[[^\]]*\])?", decl):
            continue
        if STATELESS_TYPES.match(decl):
            continue
        if re.match(r"RUXI_|WSQV_", decl):
            continue
        yield at, re.sub(r"\s+", " ", text.split("=")[0].split("{")[0]).strip()


def check_singletons(files):
    problems = []
    units = {}
    for src in files:
        stem = os.path.splitext(src.rel)[0]
        units.setdefault(stem, []).append(src)
    for stem, members in sorted(units.items()):
        if stem == "Platform/Foundation/ResetHooks":
            continue  # the hooks' own table
        marked = any(re.search(r"\bRUXI_(RESET_HOOK|STATELESS)\s*\(", s.plain) for s in members)
        if marked:
            continue
        for src in members:
            for offset, decl in static_objects(src):
                problems.append(f"{src.rel}:{src.line(offset)}: process-wide object 'static {decl}' but the "
                                f"file registers no RUXI_RESET_HOOK and is not marked RUXI_STATELESS")
            for offset, decl in namespace_variables(src):
                problems.append(f"{src.rel}:{src.line(offset)}: process-wide object '{decl}' but the file "
                                f"registers no RUXI_RESET_HOOK and is not marked RUXI_STATELESS")
            for offset, use in singleton_uses(src):
                problems.append(f"{src.rel}:{src.line(offset)}: process-wide object {use} but the file registers "
                                f"no RUXI_RESET_HOOK and is not marked RUXI_STATELESS")
    return problems


# ---- reply value readers ----

READER_RESULT = re.compile(r"(std::optional<\s*std::string\s*>|[\w:]*OptString|bool|double|float|u?int(8|16|32|64)?_t|"
                           r"int|long|long long|unsigned|size_t|NSInteger)")
READER_ARGS = re.compile(r"\(\s*const\s+fnd::Value\s*&\s*(" + IDENT + r")\s*\)\s*(const\s*)?\{")
READER_NAME = re.compile(r"(?:^|[;{}])\s*(?:static\s+|inline\s+)*([\w:<>\s]*?)\s*\b(" + IDENT + r"(?:::" + IDENT +
                         r")*)\s*$")
KIND_TESTS = r"(isString|isNumber|isBool|isInteger|isReal|kind)"
CONTENTS = r"(string|description|doubleValue|int64Value|uint64Value|int32Value|intValue|boolValue)"
# What a reader may call besides its argument's own functions.
READER_CALLS = {"if", "return", "static_cast", "optional", "string", "stringLongLongValue", "stringDoubleValue",
                "stringBoolValue", "isnan", "while", "for", "switch"}


def reader_heads(src):
    """(offset of the name, result type, name, argument, offset of the body's
    brace) of each function of one const fnd::Value argument."""
    for m in READER_ARGS.finditer(src.plain):
        line_start = src.plain.rfind("\n", 0, m.start()) + 1
        head = src.plain[line_start:m.start()]
        h = READER_NAME.search(head)
        if h:
            yield line_start + h.start(2), h.group(1).strip(), h.group(2), m.group(1), m.end() - 1


def is_reader(body, arg):
    a = re.escape(arg)
    if not re.search(r"\b" + a + r"\s*\.\s*" + KIND_TESTS + r"\s*\(", body):
        return False
    returns = re.findall(r"\breturn\b([^;]*);", body)
    if not any(re.search(r"\b" + a + r"\s*\.\s*" + CONTENTS + r"\s*\(", r) for r in returns):
        return False
    for call in re.finditer(r"(\.\s*)?\b(" + IDENT + r")\s*(<[^;(){}]*>)?\s*\(", body):
        if call.group(1):
            before = body[:call.start()].rstrip()
            if re.search(r"\b" + a + r"$", before):
                continue  # the argument's own function
            return False
        if call.group(2) not in READER_CALLS:
            return False
    return True


def check_readers(files):
    problems = []
    for src in files:
        if not src.rel.startswith(READER_SCANNED) or os.path.basename(src.rel) in READER_FILES:
            continue
        for offset, result, name, arg, brace in reader_heads(src):
            if not READER_RESULT.fullmatch(result):
                continue
            body_scope = next((s for s in src.scopes if s.start == brace), None)
            body = src.plain[brace + 1:body_scope.end if body_scope and body_scope.end else len(src.plain)]
            if is_reader(body, arg):
                problems.append(f"{src.rel}:{src.line(offset)}: {name} reads a reply value by a rule of its own "
                                f"outside the shared typed reads: use items:: stringOf, textOrNumberOf, "
                                f"integerOf... (ItemReads.h)")
    return problems


IMAGE_NAMED = re.compile(r'imageNamed\("([^"\\]+)"\)')
IMAGE_EXTENSIONS = (".png", ".jpg", ".jpeg", ".gif", ".webp")


def check_images(root, files):
    folder = os.path.join(root, "resources")
    present = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    problems = []
    for src in files:
        if not src.rel.startswith(("Class/", "app/")):
            continue
        for m in IMAGE_NAMED.finditer(src.text):
            name = m.group(1)
            stem, ext = os.path.splitext(name)
            if ext.lower() not in IMAGE_EXTENSIONS:
                stem, ext = name, ""
            exts = (ext,) if ext else IMAGE_EXTENSIONS
            if not any(stem + scale + e in present for scale in ("", "@2x", "@3x") for e in exts):
                problems.append(f"{src.rel}:{src.line(m.start())}: the picture \"{name}\" is not in resources/ "
                                f"(draw it in tools/images/make_image_resources.sh)")
    return problems


def check(root):
    files = list(sources(root))
    return check_classes(files) + check_singletons(files) + check_readers(files) + check_images(root, files)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} convention problem(s)")
        return 1
    print("conventions: classes declare themselves, singletons reset, replies are read by the shared rules, "
          "named pictures exist")
    return 0


if __name__ == "__main__":
    sys.exit(main())
