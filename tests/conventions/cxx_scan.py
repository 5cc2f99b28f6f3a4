"""A small reader of our C++ sources for the convention checks.

It is no parser: it blanks comments and literals, reads the brace structure
(namespaces, classes, code, initialisers) and the class heads, which is all
the checks need of sources written in this tree's style.
"""
import re

IDENT = r"[A-Za-z_]\w*"


LEXEMES = re.compile(r'//[^\n]*|/\*.*?(?:\*/|\Z)|(?<![\w])R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"?|'
                     r"(?<![0-9])'(?:\\.|[^'\\\n])*'?", re.S)


def blank(text):
    """The text with comments and the contents of string and character
    literals replaced by spaces (line breaks kept, so offsets and line numbers
    stay). Quotes are kept: "abc" becomes "   "."""

    def wipe(m):
        t = m.group(0)
        if t.startswith("/"):
            return re.sub(r"[^\n]", " ", t)
        q = t.index('"') if t.startswith("R") else 0
        head = t[:q + 1]
        tail = t[-1] if len(t) > len(head) and t[-1] in "\"'" else ""
        middle = t[len(head):len(t) - len(tail)]
        return head + re.sub(r"[^\n]", " ", middle) + tail

    return LEXEMES.sub(wipe, text)


def blank_preprocessor(code):
    """Blanks preprocessor lines (with their continuations) of blanked code."""
    lines = code.split("\n")
    inside = False
    for k, line in enumerate(lines):
        if inside or line.lstrip().startswith("#"):
            inside = line.rstrip().endswith("\\")
            lines[k] = " " * len(line)
    return "\n".join(lines)


def macro_definitions(code):
    """{name: (parameters, body)} of the function-like macros of blanked code."""
    found = {}
    for m in re.finditer(r"^[ \t]*#[ \t]*define[ \t]+(" + IDENT + r")\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*)", code,
                         re.M):
        params = [p.strip() for p in m.group(2).split(",")]
        found[m.group(1)] = (params, m.group(3).replace("\\\n", " "))
    return found


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


CLASS_HEAD = re.compile(r"(?:^|[^\w])(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(" + IDENT +
                        r"(?:::" + IDENT + r")*)(?:\s*<[^{};]*>)?\s*(final\s*)?(?::\s*([^{};]*))?$", re.S)


def split_bases(text):
    """Base names of a base clause, without access words, qualifiers kept,
    template arguments dropped."""
    names, depth, part = [], 0, ""
    for ch in text + ",":
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif ch == "," and depth == 0:
            words = [w for w in part.split() if w not in ("public", "protected", "private", "virtual")]
            if words:
                names.append(re.sub(r"\s+", "", " ".join(words)))
            part = ""
            continue
        if depth == 0 and ch not in "<>":
            part += ch
    return names


class Scope:
    __slots__ = ("kind", "name", "bases", "start", "end", "head")

    def __init__(self, kind, start, name=None, bases=(), head=0):
        self.kind, self.start, self.name, self.bases, self.head = kind, start, name, list(bases), head
        self.end = None


CODE_BEFORE = re.compile(r"(\)\s*(const|override|final|noexcept|mutable|volatile|&&|&|->\s*[\w:<>,\s*&]+|\s)*"
                         r"|\]|\b(else|do|try))\s*$")


def classify(prefix):
    """What the brace after `prefix` (the text since the last ; { or }) opens."""
    p = prefix.strip()
    if re.search(r"\benum\b", p):
        return "enum", None, ()
    m = CLASS_HEAD.search(p)
    if m and not re.search(r"\b(return|new|operator)\b|=", p[:m.start(1)] if m else p):
        head = p[:m.start(1)]
        # "template <class T>" before a class head is fine; a class keyword
        # inside an open parameter list is not a head.
        if head.count("(") == head.count(")"):
            return "class", m.group(2).split("::")[-1], split_bases(m.group(4) or "")
    if re.search(r"\bnamespace\b", p) or re.match(r'extern\s*"\s*"', p) or re.match(r'^extern\s+"', p):
        return "namespace", None, ()
    if not p or CODE_BEFORE.search(p):
        return "code", None, ()
    return "init", None, ()


def scopes(code):
    """The brace scopes of blanked, preprocessor-free code, outermost first."""
    found, stack, last = [], [], 0
    for m in re.finditer(r"[{};]", code):
        i, ch = m.start(), m.group(0)
        if ch == "{":
            kind, name, bases = classify(code[last:i])
            head = last
            if kind == "class":
                keyword = None
                for k in re.finditer(r"\b(class|struct|union)\s", code[last:i]):
                    keyword = k
                head = last + keyword.start() if keyword else last
            s = Scope(kind, i, name, bases, head=head)
            found.append(s)
            stack.append(s)
            last = i + 1
        elif ch == "}":
            if stack:
                stack.pop().end = i
            last = i + 1
        elif ch == ";":
            last = i + 1
    for s in stack:
        s.end = len(code)
    return found


def enclosing(all_scopes, offset):
    """The scopes holding the offset, outermost first."""
    return [s for s in all_scopes if s.start < offset < (s.end if s.end is not None else offset + 1)]


class Source:
    """One file: its text, blanked code, preprocessor-free code and scopes."""

    def __init__(self, rel, text):
        self.rel, self.text = rel, text
        self.code = blank(text)
        self.plain = blank_preprocessor(self.code)
        self.scopes = scopes(self.plain)
        self.macros = macro_definitions(self.code)

    def line(self, offset):
        return line_of(self.text, offset)

    def classes(self):
        return [s for s in self.scopes if s.kind == "class"]

    def innermost_class(self, offset):
        inner = None
        for s in enclosing(self.scopes, offset):
            if s.kind == "class":
                inner = s
        return inner
