# regex_oracle.py SEED COUNT: random names, patterns and replacements written in the
# part of the regular-expression language where ICU and Python's re agree, each with
# the name re.sub makes of it. After an empty match ICU (as Java) goes on one character
# further, where re (as Perl) first tries a longer match at the same place: cases where
# the two rules give different names are left out. One case a line: the ICU pattern, the ICU replacement,
# the name and the result, each as hex of its UTF-8 bytes, separated by tabs.
import random
import re
import sys

seed, count = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
# No letters whose case folding differs between the two (ß, ſ, final sigma), no marks.
NAME_POOL = "abcxyzABCXYZ0129 _-.()éÉαΑωΩ"
LITERALS = "abcxyzAXZ019 _-éα"


def literal():
    c = rng.choice(LITERALS + ".()")
    return "\\" + c if c in ".()" else c


def char_class():
    inside = rng.choice(["a-c", "x-z0-9", "aé", "αω_", "A-Z", " .-", "0-9a"])
    return "[" + ("^" if rng.random() < 0.3 else "") + inside + "]"


class Pattern:
    """One pattern in both spellings, and the number and names of its groups."""

    def __init__(self):
        self.groups = 0
        self.names = []

    def atom(self, depth, plain):
        r = rng.random()
        if r < 0.35:
            a = literal()
            return a, a
        if r < 0.5:
            a = char_class()
            return a, a
        if r < 0.62:
            a = rng.choice([".", "\\d", "\\w", "\\s", "\\D", "\\W"])
            return a, a
        if depth < 2 and r < 0.8:
            self.groups += 1
            icu, py = self.sequence(depth + 1, plain)
            return "(" + icu + ")", "(" + py + ")"
        if depth < 2 and r < 0.88:
            self.groups += 1
            name = "g%d" % self.groups
            self.names.append(name)
            icu, py = self.sequence(depth + 1, plain)
            return "(?<%s>%s)" % (name, icu), "(?P<%s>%s)" % (name, py)
        if depth < 2:
            icu, py = self.sequence(depth + 1, plain)
            return "(?:" + icu + ")", "(?:" + py + ")"
        a = literal()
        return a, a

    # Inside a repeated group nothing repeats again: re has no limit on backtracking,
    # and nested repetitions on a name that does not match would not end.
    def piece(self, depth, plain):
        q = "" if plain else rng.choice(["", "", "", "*", "+", "?", "*?", "+?", "??", "{2}", "{1,3}", "{0,2}?"])
        icu, py = self.atom(depth, plain or q != "")
        return icu + q, py + q

    def sequence(self, depth, plain=False):
        parts = [self.piece(depth, plain) for _ in range(rng.randint(1, 3))]
        icu = "".join(p[0] for p in parts)
        py = "".join(p[1] for p in parts)
        if rng.random() < 0.2:
            more = [self.piece(depth, plain) for _ in range(rng.randint(1, 2))]
            icu += "|" + "".join(p[0] for p in more)
            py += "|" + "".join(p[1] for p in more)
        return icu, py

    def whole(self):
        icu, py = self.sequence(0)
        if rng.random() < 0.15:
            icu, py = "^" + icu, "^" + py
        if rng.random() < 0.15:
            icu, py = icu + "$", py + "$"
        if rng.random() < 0.2:
            icu, py = "(?i)" + icu, "(?i)" + py
        return icu, py


def replacement(p):
    icu, py = "", ""
    for _ in range(rng.randint(0, 4)):
        r = rng.random()
        if r < 0.4:
            t = "".join(rng.choice("xyz-_ é") for _ in range(rng.randint(1, 3)))
            icu += t
            py += t
        elif r < 0.75:
            g = rng.randint(0, min(p.groups, 9))
            icu += "$%d" % g
            py += "\\g<%d>" % g
        elif r < 0.85 and p.names:
            n = rng.choice(p.names)
            icu += "${%s}" % n
            py += "\\g<%s>" % n
        else:
            icu += "\\$"
            py += "$"
    return icu, py


def sub_stepping_on(compiled, repl, name):
    """re.sub with ICU's rule after an empty match."""
    out, pos, last = [], 0, 0
    while pos <= len(name):
        m = compiled.search(name, pos)
        if not m:
            break
        out.append(name[last:m.start()])
        out.append(m.expand(repl))
        last = m.end()
        pos = m.end() + 1 if m.end() == m.start() else m.end()
    out.append(name[last:])
    return "".join(out)


def hexed(text):
    return text.encode("utf-8").hex()


made = 0
while made < count:
    p = Pattern()
    icu, py = p.whole()
    ricu, rpy = replacement(p)
    try:
        compiled = re.compile(py)
    except re.error:
        continue
    for _ in range(3):
        name = "".join(rng.choice(NAME_POOL) for _ in range(rng.randint(0, 14)))
        expected = compiled.sub(rpy, name)
        if sub_stepping_on(compiled, rpy, name) != expected:
            continue
        print("\t".join([hexed(icu), hexed(ricu), hexed(name), hexed(expected)]))
        made += 1
