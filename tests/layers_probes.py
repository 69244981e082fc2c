#!/usr/bin/env python3
"""The layers check (layers.py) held to its word: the tree as it is passes, and
a probe include in each forbidden direction fails, under the rules it breaks.

    tests/layers_probes.py ROOT
"""
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import layers  # noqa: E402

SIM, VIEW_APP, VIEW_KIT, APP_BACKEND, OUT, KIT_PROGRAM, ROOMS = (rule[0] for rule in layers.RULES)
NO_ROOM = layers.NO_ROOM

# The file a probe goes into, its line, and the rules that must name it there
# (or, where the fault shows in the files that include the probed one, there).
PROBES = [
    ("sim/gas.cpp", "#include <SDL2/SDL.h>", {SIM, OUT}, None),
    ("sim/gas.cpp", "#include <cairo/cairo.h>", {SIM, OUT}, None),
    ("sim/gas.cpp", "#include <unistd.h>", {SIM}, None),
    ("sim/gas.h", '#include "view/scene.h"', {SIM}, None),
    ("sim/gas.cpp", '#include "app/run.h"', {SIM}, None),
    ("sim/gas.cpp", '#include "kit/window_mode.h"', {SIM}, None),
    ("view/scene.cpp", '#include "app/run.h"', {VIEW_APP}, None),
    ("view/scene.cpp", '#include "kit/core/internal.h"', {VIEW_KIT}, None),
    ("view/graph.h", '#include "kit/backends/window/sdl_input.h"', {VIEW_KIT, OUT}, None),
    ("view/graph.cpp", "#include <pango/pangocairo.h>", {OUT}, None),
    ("app/run.cpp", '#include "kit/backends/headless/headless.h"', {APP_BACKEND, OUT}, None),
    ("app/run.cpp", "#include <SDL.h>", {OUT}, None),
    ("app/main.cpp", "#include <X11/Xlib.h>", {OUT}, None),
    # A public header that brought SDL in would bring it to everything that includes it.
    ("kit/tx.h", "#include <SDL.h>", {OUT}, "view/scene.h"),
    ("kit/tx.h", "#include <SDL.h>", {OUT}, "sim/balls.h"),
    ("kit/tx.h", '#include "kit/core/internal.h"', {ROOMS}, None),
    ("kit/core/shapes.cpp", '#include "sim/gas.h"', {KIT_PROGRAM}, None),
    ("kit/backends/headless/headless.cpp", '#include "tools/watched_run.h"', {KIT_PROGRAM}, None),
    ("kit/core/window.cpp", '#include "kit/backends/window/request_slot.h"', {ROOMS}, None),
    ("kit/core/internal.h", '#include "kit/desktop/text_pango.h"', {ROOMS}, None),
    ("kit/frame/frame_pixels.h", '#include "kit/core/internal.h"', {ROOMS}, None),
    ("kit/pixel_loops/plain.cpp", '#include "kit/frame/frame_pixels.h"', {ROOMS}, None),
    ("kit/base/base.h", '#include "kit/pixel_loops/pixel_loops.h"', {ROOMS}, None),
    ("kit/desktop/files.cpp", '#include "kit/page/files.h"', {ROOMS}, None),
    ("kit/backends/window/sdl_platform.cpp", '#include "kit/backends/headless/headless.h"', {ROOMS}, None),
    ("kit/core/window.cpp", '#include "kit/backends/backend.h"', {ROOMS}, None),
    ("kit/attic/old.cpp", "#include <vector>", {NO_ROOM}, None),
]


def main(root):
    bad = []
    untouched = layers.faults(root)
    if untouched:
        bad.append(f"the tree as it is fails: {untouched}")
    for path, line, rules, where in PROBES:
        found = layers.faults(root, [(path, line)])
        # The tree passes without the probe: every fault named where it shows is the probe's.
        at = where or path
        named = {rule.split(" (through")[0] for f, _, _, rule in found if f == at}
        if named != rules:
            bad.append(f"{path} + {line}: at {at} the rules named are {sorted(named)}, not {sorted(rules)}")
    # The command line: a probe fails it and is named with its file and line.
    path, line = PROBES[0][:2]
    lines = len((Path(root) / path).read_text(encoding="utf-8").splitlines())
    run = subprocess.run([sys.executable, str(Path(__file__).parent / "layers.py"), root, "--probe", path, line],
                         capture_output=True, text=True)
    if run.returncode != 1 or f"{path}:{lines + 1}: {line}: {SIM}" not in run.stdout:
        bad.append(f"layers.py with a probe: status {run.returncode}, output {run.stdout!r}")
    for b in bad:
        print(b)
    print(f"layers_probes: {len(PROBES)} probes, {len(bad)} wrong")
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: tests/layers_probes.py ROOT", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
