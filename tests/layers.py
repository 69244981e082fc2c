#!/usr/bin/env python3
"""The program's layers and the kit's rooms, held to their #includes.

    tests/layers.py ROOT [--probe FILE LINE]...

Reads every #include of app/, sim/, view/ and kit/ under ROOT and prints each
one that runs the wrong way, as FILE:LINE: the include: the rule; the status
is 1 when there is any. The build's include path would not stop them: every
target sees the project's root and the system's headers.

A probe adds LINE at the end of FILE (which need not exist), so that the
check's own test (layers_probes.py) can see it fail in every direction.
"""
import posixpath
import re
import sys
from pathlib import Path

SCANNED = ("app", "sim", "view", "kit")
PROGRAM = ("app", "sim", "view")
SOURCE = re.compile(r".*\.(h|hpp|inl|cpp|cc)$")
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')

# The program's side of the kit: all of it that view/ may include.
PUBLIC = ("kit/tx.h", "kit/window_mode.h", "kit/whole_file.h", "kit/played_input.h", "kit/description.h")

# The kit's rooms, bottom first, with their levels. A room includes its own
# files and those of rooms below it; the rooms of one level (the two
# platforms, the three backends) are alternatives and include nothing of each
# other. A room is a folder, or the public headers.
ROOMS = [
    ("kit/*.h", 0),
    ("kit/base/", 1),
    ("kit/pixel_loops/", 2),
    ("kit/frame/", 3),
    ("kit/core/", 4),
    ("kit/desktop/", 5),
    ("kit/page/", 5),
    ("kit/backends/window/", 6),
    ("kit/backends/headless/", 6),
    ("kit/backends/page/", 6),
]

# What the program may never see: the window system, the text and picture
# libraries, the browser's runtime.
PLATFORM = re.compile(r"(SDL\w*\.h|SDL2/|cairo|pango|X11/|fontconfig/|glib|gobject|emscripten)")
# The standard library: <vector>, <cmath>, and the compiler's vector headers.
STANDARD = re.compile(r"[a-z_]+|\w*intrin\.h|wasm_simd128\.h")


class Include:
    def __init__(self, src, line, text, angle, name):
        self.src, self.line, self.text, self.angle, self.name = src, line, text, angle, name
        # A quoted include names a file from the root, or beside the includer.
        if angle:
            self.path = None
        elif name.split("/")[0] in SCANNED + ("tools", "tests", "bench", "fuzz"):
            self.path = name
        else:
            self.path = posixpath.normpath(posixpath.join(posixpath.dirname(src), name))

    def top(self):
        return self.path.split("/")[0] if self.path else None


def standard(i):
    return i.angle and STANDARD.fullmatch(i.name) is not None


def platform(i):
    return i.angle and PLATFORM.match(i.name) is not None


def backend(i):
    return bool(i.path) and i.path.startswith("kit/backends/")


def room(path):
    if path in PUBLIC:
        return ROOMS[0]
    for r in ROOMS[1:]:
        if path.startswith(r[0]):
            return r
    return None


def room_above(i):
    """Whether the kit's include reaches a room above its own, beside it, or in none."""
    if not i.path or i.top() != "kit":
        return False
    mine, theirs = room(i.src), room(i.path)
    if mine is None:
        return False  # the file's own fault (NO_ROOM)
    return theirs is None or (theirs != mine and theirs[1] >= mine[1])


# The rules: (name, the rooms whose files they hold, the includes they forbid).
OUT_OF_THE_PROGRAM = "SDL, cairo, Pango, X11 and the kit's backends stay out of sim/, view/ and app/"
RULES = [
    ("sim/ includes only sim/, the standard library and kit/tx.h", ("sim",),
     lambda i: not (standard(i) or i.top() == "sim" or i.path == "kit/tx.h")),
    ("view/ includes nothing of app/", ("view",), lambda i: i.top() == "app"),
    ("view/ includes of the kit only its public headers (" + ", ".join(PUBLIC) + ")", ("view",),
     lambda i: i.top() == "kit" and i.path not in PUBLIC),
    ("app/ includes no backend of the kit", ("app",), backend),
    (OUT_OF_THE_PROGRAM, PROGRAM, lambda i: platform(i) or backend(i)),
    ("the kit includes nothing of the program (app/, sim/, view/, tools/, ...)", ("kit",),
     lambda i: not i.angle and i.top() != "kit"),
    ("a room of the kit includes only rooms below it (docs/kit.md)", ("kit",), room_above),
]
NO_ROOM = "every file of the kit is in one of its rooms (ROOMS in tests/layers.py)"


def read(root, probes):
    """Every scanned source as its lines, with the probes' lines added."""
    sources = {}
    for top in SCANNED:
        for f in sorted((root / top).rglob("*")):
            if f.is_file() and SOURCE.match(f.name):
                sources[f.relative_to(root).as_posix()] = f.read_text(encoding="utf-8").splitlines()
    for path, line in probes:
        sources.setdefault(path, []).append(line)
    return sources


def includes(sources, path):
    for n, text in enumerate(sources.get(path, []), 1):
        m = INCLUDE.match(text)
        if m:
            yield Include(path, n, m.group(0).strip(), m.group(1) == "<", m.group(2))


def reaches_out(sources, path, seen):
    """The chain of headers from `path` to something the program may never see, or None."""
    if path in seen:
        return None
    seen.add(path)
    for i in includes(sources, path):
        if platform(i) or backend(i):
            return [path, i.name]
        if i.path:
            chain = reaches_out(sources, i.path, seen)
            if chain:
                return [path] + chain
    return None


def faults(root, probes=()):
    """(file, line, include, rule) for every include that runs the wrong way."""
    sources = read(Path(root), probes)
    found = []
    for path in sources:
        top = path.split("/")[0]
        if top == "kit" and room(path) is None:
            found.append((path, 1, "", NO_ROOM))
        for i in includes(sources, path):
            for name, rooms, forbidden in RULES:
                if top in rooms and forbidden(i):
                    found.append((path, i.line, i.text, name))
            # What the program includes from outside itself may not bring the platform in either.
            if top in PROGRAM and i.path and i.top() not in PROGRAM and not backend(i):
                chain = reaches_out(sources, i.path, set())
                if chain:
                    found.append((path, i.line, i.text, OUT_OF_THE_PROGRAM + " (through " + " → ".join(chain) + ")"))
    return found


def main(argv):
    args, probes = [], []
    while argv:
        if argv[0] == "--probe" and len(argv) >= 3:
            probes.append((argv[1], argv[2]))
            argv = argv[3:]
        else:
            args.append(argv[0])
            argv = argv[1:]
    if len(args) != 1:
        print("usage: tests/layers.py ROOT [--probe FILE LINE]...", file=sys.stderr)
        return 2
    found = faults(args[0], probes)
    for path, line, text, rule in found:
        print(f"{path}:{line}: {text}: {rule}" if text else f"{path}: {rule}")
    if found:
        print(f"layers: {len(found)} includes run the wrong way", file=sys.stderr)
        return 1
    print("layers: every include runs down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
