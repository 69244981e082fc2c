#!/usr/bin/env python3
"""Writes a page of the program from web/gas.html, page.css and page.js.

    make_page.py --out DIR/gas.html --script gas.js --pictures PICTURES --keep FILE... --controls C.json
                 --catalogue C.js
        the page for http, an installable web app: gas.html with its script
        (gas-page.js) and style (gas-page.css) in files of their own, so that
        it runs under a strict Content-Security-Policy; it loads gas.js (and
        gas.wasm) and fetches DIR/Pictures/*.bmp.gz, written here from the
        pictures of PICTURES. Beside it the manifest (gas.webmanifest) and the
        service worker (gas-sw.js), which keeps the page's files, these and the
        files named by --keep (paths in DIR), for visits without network.
    make_page.py --out gas-single.html --inline gas-single.js --pictures PICTURES --controls ... --catalogue ...
        one file for file://: the program inside, and the pictures inside as
        gzip in base64; its policy allows its own inline script and style by
        their hashes.

The panel's buttons come from the program's table of controls (C.json, as
gas-controls prints it), the texts' translations from the catalogues (C.js,
as po/catalogue.py writes it).
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import re

here = os.path.dirname(os.path.abspath(__file__))
parser = argparse.ArgumentParser()
parser.add_argument("--out", required=True)
parser.add_argument("--script")
parser.add_argument("--inline")
parser.add_argument("--pictures", required=True)
parser.add_argument("--keep", nargs="*", default=[])
parser.add_argument("--controls", required=True)
parser.add_argument("--catalogue", required=True)
args = parser.parse_args()

# Served over http: nothing inline, nothing evaluated from text (WebAssembly
# itself excepted), everything from the page's own origin.
POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; connect-src 'self'; "
          "worker-src 'self'; manifest-src 'self'")
PICTURES = ("background.bmp", "r.bmp")


def read(name):
    with open(os.path.join(here, name), encoding="utf-8") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def packed(name):
    # The same bytes at every build: no time, no name in the gzip header.
    with open(os.path.join(args.pictures, name), "rb") as f:
        return gzip.compress(f.read(), 9, mtime=0)


def attribute(text):
    return text.replace("&", "&amp;").replace('"', "&quot;")


# An inline element's text and its hash, as a policy names it.
hashes = {"script": [], "style": []}


def inline(tag, text):
    if tag == "script":
        # Nothing inside may close the element early.
        text = text.replace("</script", "<\\/script")
    text = "\n" + text + "\n"
    hashes[tag].append("'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode())
    return "<%s>%s</%s>" % (tag, text, tag)


# The kit's screen, as the kit's header names it: the page lays the canvas
# out and maps the pointer in its pixels.
with open(os.path.join(here, "..", "kit", "tx.h"), encoding="utf-8") as f:
    header = f.read()
screen = {side: int(re.search(r"constexpr int TX_SCREEN_%s = (\d+);" % side.upper(), header).group(1))
          for side in ("width", "height")}
screen = "window.gasScreen = {width: %d, height: %d};\n" % (screen["width"], screen["height"])

# The panel: a group of buttons per group of the table, in the table's order
# of groups, each button at its place; the page's own controls (the language,
# starting again, sharing what was done) close the last group.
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
        panel.append('    <button type="button" id="share"></button>')
        panel.append('    <select id="language" class="wide"></select>')
        panel.append('    <button type="button" id="large" class="setting" aria-pressed="false"></button>')
        panel.append('    <button type="button" id="colours" class="setting" aria-pressed="false"></button>')
    panel.append("  </div>")
with open(args.catalogue, encoding="utf-8") as f:
    catalogue = f.read()
data = catalogue + "window.gasControls = %s;\n" % json.dumps(controls, ensure_ascii=False)

page = read("gas.html").replace("<!--PANEL-->", "\n".join(panel))
folder = os.path.dirname(os.path.abspath(args.out))
if args.inline:
    pictures = "window.gasPictures = {\n" + ",\n".join(
        '"%s": "%s"' % (name, base64.b64encode(packed(name)).decode("ascii")) for name in PICTURES) + "\n};\n"
    page = page.replace("<!--STYLE-->", inline("style", read("page.css")))
    page = page.replace("<!--PAGE-->", inline("script", screen + pictures + data + read("page.js")))
    with open(args.inline, encoding="utf-8") as f:
        page = page.replace("<!--PROGRAM-->", inline("script", f.read()))
    # A file of its own origin: its own inline parts, by their hashes, and
    # nothing else (the program reads its WebAssembly from a data: address).
    policy = ("default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src %s; connect-src data:" %
              (" ".join(hashes["script"]), " ".join(hashes["style"])))
    page = page.replace("<!--POLICY-->", '<meta http-equiv="Content-Security-Policy" content="%s">' %
                        attribute(policy))
    write(args.out, page)
else:
    page = page.replace("<!--POLICY-->", '<meta http-equiv="Content-Security-Policy" content="%s">\n'
                        '<link rel="manifest" href="gas.webmanifest">\n'
                        '<link rel="icon" href="icons/gas.svg" type="image/svg+xml">\n'
                        '<link rel="apple-touch-icon" href="icons/192.png">' % attribute(POLICY))
    page = page.replace("<!--STYLE-->", '<link rel="stylesheet" href="gas-page.css">')
    # The page's script loads the program (gas.js) once the worker serves
    # the page's files, so that a first visit fetches each of them once.
    page = page.replace("<!--PAGE-->", '<script src="gas-page.js" data-program="%s" data-worker="gas-sw.js">'
                        '</script>' % attribute(args.script))
    page = page.replace("<!--PROGRAM-->\n", "")
    os.makedirs(os.path.join(folder, "Pictures"), exist_ok=True)
    written = {
        os.path.basename(args.out): page,
        "gas-page.js": screen + data + read("page.js"),
        "gas-page.css": read("page.css"),
        "gas.webmanifest": read("gas.webmanifest"),
    }
    for name in PICTURES:
        written["Pictures/" + name + ".gz"] = packed(name)
    for name, content in written.items():
        write(os.path.join(folder, name), content)
    # The worker's cache is named by a hash of every file it keeps: a new
    # build that changes any of them is a new worker, with a cache of its own.
    kept = list(written) + args.keep
    digest = hashlib.sha256()
    for name in kept:
        with open(os.path.join(folder, name), "rb") as f:
            content = f.read()
        digest.update(b"%s %d\n" % (name.encode("utf-8"), len(content)))
        digest.update(content)
    worker = read("sw.js").replace("/*VERSION*/", digest.hexdigest()[:16]).replace(
        "/*FILES*/", json.dumps(kept, indent=2))
    write(os.path.join(folder, "gas-sw.js"), worker)
