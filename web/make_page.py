#!/usr/bin/env python3
"""Writes a page of the program from web/gas.html, page.css and page.js.

    make_page.py --out gas.html --script gas.js --controls C.json --catalogue C.js
        the page for http: it loads gas.js (and gas.wasm) and fetches Pictures/.
    make_page.py --out gas-single.html --inline gas-single.js --pictures DIR --controls ... --catalogue ...
        one file for file://: the program inside, and the pictures of DIR
        inside as gzip in base64.

The panel's buttons come from the program's table of controls (C.json, as
gas-controls prints it), the texts' translations from the catalogues (C.js,
as po/catalogue.py writes it).
"""
import argparse
import base64
import gzip
import json
import os
import re

here = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser()
parser.add_argument("--out", required=True)
parser.add_argument("--script")
parser.add_argument("--inline")
parser.add_argument("--pictures")
parser.add_argument("--controls", required=True)
parser.add_argument("--catalogue", required=True)
args = parser.parse_args()


def read(name):
    with open(os.path.join(here, name), encoding="utf-8") as f:
        return f.read()


def script(text):
    # Nothing inside may close the element early.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


# The kit's screen, as the kit's header names it: the page lays the canvas
# out and maps the pointer in its pixels.
with open(os.path.join(here, "..", "kit", "tx.h"), encoding="utf-8") as f:
    header = f.read()
screen = {side: int(re.search(r"constexpr int TX_SCREEN_%s = (\d+);" % side.upper(), header).group(1))
          for side in ("width", "height")}
screen = "window.gasScreen = {width: %d, height: %d};\n" % (screen["width"], screen["height"])

# The panel: a group of buttons per group of the table, in the table's order
# of groups, each button at its place; the page's own controls (the language,
# starting again) close the last group.
with open(args.controls, encoding="utf-8") as f:
    controls = json.load(f)
GROUPS = ["balls", "partition", "gas", "lab", "view", "lesson", "page"]
panel = []
for group in GROUPS:
    panel.append('  <div class="group" role="group" data-text="%s">' % group)
    panel.append('    <span class="caption"></span>')
    for c in sorted((c for c in controls if c["group"] == group), key=lambda c: c["place"]):
        attributes = 'type="button" data-key="%s"' % c["name"]
        if c["name"] == "F11":
            # Full screen: the page's own, the page with its panel.
            attributes = 'type="button" id="fullscreen" data-key="F11" class="wide" aria-pressed="false"'
        elif c["toggle"]:
            attributes += ' class="toggle" aria-pressed="false"'
        panel.append("    <button %s></button>" % attributes)
        if c.get("shiftLabel"):
            # The same key with Shift, on a button of its own.
            panel.append('    <button type="button" data-key="%s" data-shift=""></button>' % c["name"])
    if group == "page":
        panel.append('    <button type="button" id="again"></button>')
        panel.append('    <select id="language" class="wide"></select>')
        panel.append('    <button type="button" id="large" class="setting" aria-pressed="false"></button>')
        panel.append('    <button type="button" id="colours" class="setting" aria-pressed="false"></button>')
    panel.append("  </div>")
with open(args.catalogue, encoding="utf-8") as f:
    catalogue = f.read()
data = catalogue + "window.gasControls = %s;\n" % json.dumps(controls, ensure_ascii=False)

page = read("gas.html").replace("/*STYLE*/", read("page.css")).replace("<!--PANEL-->", "\n".join(panel))
pictures = ""
if args.pictures:
    packed = {}
    for name in ("background.bmp", "r.bmp"):
        with open(os.path.join(args.pictures, name), "rb") as f:
            packed[name] = base64.b64encode(gzip.compress(f.read(), 9, mtime=0)).decode("ascii")
    pictures = "window.gasPictures = {\n" + ",\n".join('"%s": "%s"' % item for item in packed.items()) + "\n};\n"
page = page.replace("<script>\n/*PAGE*/\n</script>", script(screen + pictures + data + read("page.js")))
if args.inline:
    with open(args.inline, encoding="utf-8") as f:
        program = script(f.read())
else:
    program = '<script src="%s"></script>' % args.script
page = page.replace("<!--PROGRAM-->", program)
with open(args.out, "w", encoding="utf-8") as f:
    f.write(page)
