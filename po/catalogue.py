#!/usr/bin/env python3
"""Compiles the catalogues of po/LINGUAS for the programs, with gettext's own
tools: each .po is checked and compiled by msgfmt, and the compiled catalogue
is read back by Python's gettext module.

    catalogue.py --cpp OUT.cpp    the desktop's and the page's C++ table (view/catalogue.h)
    catalogue.py --js OUT.js      the page's: window.gasCatalogue = {code: {name, messages}}
                                  and window.gasLanguages = [codes in po/LINGUAS's order]
    catalogue.py --list           the languages' codes, one a line

Untranslated and fuzzy messages are left out, as msgfmt leaves them out: the
program then shows the English text.
"""
import argparse
import gettext
import json
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
# The context of the message that names a language in itself.
NAME_CONTEXT = "language name"


def languages():
    with open(os.path.join(here, "LINGUAS"), encoding="utf-8") as f:
        return [word for line in f for word in line.split("#")[0].split()]


def compiled(code, folder):
    mo = os.path.join(folder, code + ".mo")
    subprocess.run(["msgfmt", "--check", "-o", mo, os.path.join(here, code + ".po")], check=True)
    with open(mo, "rb") as f:
        translations = gettext.GNUTranslations(f)
    messages = {k: v for k, v in translations._catalog.items() if isinstance(k, str) and k and v}
    name = translations.pgettext(NAME_CONTEXT, "English")
    return name, messages


def c_string(text):
    out = '"'
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == '"' or c == "\\":
            out += "\\" + c
        elif c == "\n":
            out += "\\n"
        elif byte < 0x20 or byte >= 0x7F:
            # Octal, so that a following hexadecimal digit is never taken in.
            out += "\\%03o" % byte
        else:
            out += c
    return out + '"'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpp")
    parser.add_argument("--js")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    codes = languages()
    if args.list:
        print("\n".join(codes))
        return
    with tempfile.TemporaryDirectory() as folder:
        catalogues = [(code,) + compiled(code, folder) for code in codes]
    if args.cpp:
        lines = ['// Made by po/catalogue.py from po/*.po: do not edit.', '#include "view/catalogue.h"', "",
                 "namespace {", ""]
        for code, name, messages in catalogues:
            lines.append("const catalogue_message_t k_%s[] = {" % code.replace("-", "_"))
            for english in sorted(messages, key=lambda m: m.encode("utf-8")):
                lines.append("    {%s, %s}," % (c_string(english), c_string(messages[english])))
            lines.append("};")
            lines.append("")
        lines.append("}  // namespace")
        lines.append("")
        lines.append("const catalogue_language_t kCatalogueLanguages[] = {")
        for code, name, messages in catalogues:
            ident = code.replace("-", "_")
            lines.append("    {%s, %s, k_%s, %d}," % (c_string(code), c_string(name), ident, len(messages)))
        if not catalogues:
            lines.append("    {nullptr, nullptr, nullptr, 0},")
        lines.append("};")
        lines.append("const int kCatalogueLanguageCount = %d;" % len(catalogues))
        write(args.cpp, "\n".join(lines) + "\n")
    if args.js:
        data = {code: {"name": name, "messages": messages} for code, name, messages in catalogues}
        write(args.js, "window.gasCatalogue = " + json.dumps(data, ensure_ascii=False, sort_keys=True) + ";\n" +
              "window.gasLanguages = " + json.dumps(codes) + ";\n")


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
