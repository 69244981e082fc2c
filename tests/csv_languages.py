#!/usr/bin/env python3
"""The CSV file in each language, as the spreadsheets of that language read it.

  csv_languages.py GAS_RECORD              (run in the folder that holds Pictures/)
  csv_languages.py --spreadsheet GAS_RECORD

One run of the recorder in English and in Russian, the same input: the English
file has ',' between cells and decimal points, the Russian one ';' and decimal
commas. Each, read by Python's csv module with its language's separator and
decimal mark, gives the same doubles, cell by cell, and they are the
simulation's own: the frame, the counts, and the last sample's pressures and
temperatures against the history in the recorder's state (17 digits).

--spreadsheet: LibreOffice Calc (soffice, Debian's libreoffice-calc-nogui)
imports each file with its language's number recognition (the CSV filter's
separator and the language: 1033 English, 1049 Russian) and converts it to
xlsx; every cell of the header is text, every other cell that is not empty is
a number, of the value written.
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

# The language, its separator, its decimal mark, LibreOffice's code of its locale.
LANGUAGES = [("en", ",", ".", 1033), ("ru", ";", ",", 1049)]
# Heats, compresses and adds balls, so that the numbers have fractions and signs.
SCRIPT = "0-4:Right 40-90:L+H 100-111:PageUp 130-140:O+C 150-155:Left 170:Delete"
FRAMES = 305


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def record(recorder, folder, language):
    path = os.path.join(folder, language + ".csv")
    state = os.path.join(folder, language + ".json")
    subprocess.run([recorder, "--lang", language, "--frames", str(FRAMES), "--input", SCRIPT, "--csv", path,
                    "--state", state], check=True)
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\xef\xbb\xbf"):
        fail(language + ": no byte-order mark")
    with open(state) as f:
        return path, data[3:].decode("utf-8"), json.load(f)


def read(text, separator, decimal):
    """The header and the rows of numbers (None where empty), as the language's spreadsheet reads them."""
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=separator, strict=True))
    header, numbers = rows[0], []
    other = "," if decimal == "." else "."
    for row in rows[1:]:
        cells = []
        for cell in row:
            if other in cell:
                fail("%r holds %r, not the decimal mark %r" % (cell, other, decimal))
            cells.append(float(cell.replace(decimal, ".")) if cell else None)
        numbers.append(cells)
    return header, numbers


def check_read_back(recorder, folder):
    read_back = {}
    for language, separator, decimal, _ in LANGUAGES:
        path, text, state = record(recorder, folder, language)
        if not text.endswith("\r\n"):
            fail(language + ": rows do not end in CR LF")
        header, rows = read(text, separator, decimal)
        if len(header) != 25 or any(len(r) != 25 for r in rows):
            fail("%s: not 25 cells in every row" % language)
        if len(rows) != FRAMES // 30 + 1:
            fail("%s: %d samples, expected %d" % (language, len(rows), FRAMES // 30 + 1))
        if [r[0] for r in rows] != [30.0 * k for k in range(len(rows))]:
            fail(language + ": the frames are not 0, 30, 60, ...")
        # The last sample is the newest row of the state's history: temperature and pressure of each side.
        newest, last = state["history"][0], rows[-1]
        if [last[2], last[14], last[3], last[15]] != newest:
            fail("%s: the last sample %s is not the state's %s" % (language, [last[2], last[14], last[3], last[15]],
                                                                   newest))
        if last[1] + last[13] != state["count"]:
            fail("%s: %s + %s balls, the state holds %d" % (language, last[1], last[13], state["count"]))
        if not any(v is not None and v != int(v) for r in rows for v in r) or not any(
                v is not None and v < 0 for r in rows for v in r):
            fail(language + ": the run has no fractions or no negative numbers to check")
        read_back[language] = (header, rows, path)
        print("ok   %s: %d samples, %r between cells, %r in decimals, the state's numbers" %
              (language, len(rows), separator, decimal))
    english, russian = read_back["en"][1], read_back["ru"][1]
    # The same doubles to the bit: repr tells two doubles apart where == would say -0.0 == 0.0.
    if [[repr(v) for v in r] for r in english] != [[repr(v) for v in r] for r in russian]:
        fail("the English and the Russian files hold different numbers")
    print("ok   the English and the Russian files hold the same doubles, cell by cell")
    return read_back


def cells_of(xlsx):
    """The cells of the first sheet: {(row, column): (type, value)}, the value as LibreOffice stored it."""
    namespace = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(xlsx) as z:
        sheet = ElementTree.fromstring(z.read("xl/worksheets/sheet1.xml"))
    cells = {}
    for c in sheet.iterfind(".//m:sheetData/m:row/m:c", namespace):
        reference = c.get("r")
        letters = "".join(ch for ch in reference if ch.isalpha())
        column = 0
        for ch in letters:
            column = column * 26 + ord(ch) - ord("A") + 1
        row = int(reference[len(letters):])
        v = c.find("m:v", namespace)
        cells[(row, column)] = (c.get("t", "n"), v.text if v is not None else None)
    return cells


def check_spreadsheet(read_back, folder):
    soffice = shutil.which("soffice")
    if not soffice:
        fail("soffice is not installed (Debian: libreoffice-calc-nogui)")
    profile = "file://" + os.path.join(folder, "profile")
    for language, separator, _, locale in LANGUAGES:
        header, rows, path = read_back[language]
        # Separator, text quote ("), UTF-8 (76), from line 1, standard cells, the language's locale.
        options = "CSV:%d,34,76,1,,%d" % (ord(separator), locale)
        out = os.path.join(folder, language)
        result = subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                                 "--infilter=" + options, "--convert-to", "xlsx", "--outdir", out, path],
                                capture_output=True, text=True, timeout=240)
        xlsx = os.path.join(out, language + ".xlsx")
        if result.returncode != 0 or not os.path.exists(xlsx):
            fail("%s: soffice did not convert the file: %s %s" % (language, result.stdout, result.stderr))
        cells = cells_of(xlsx)
        for k in range(len(header)):
            if cells.get((1, k + 1), ("", ""))[0] not in ("s", "str", "inlineStr"):
                fail("%s: the header cell %r is not text: %s" % (language, header[k], cells.get((1, k + 1))))
        numbers = 0
        for r, row in enumerate(rows):
            for k, value in enumerate(row):
                kind, stored = cells.get((r + 2, k + 1), ("n", None))
                if value is None:
                    if stored is not None:
                        fail("%s: row %d, cell %d is empty in the file, %r in the sheet" % (language, r + 2, k + 1,
                                                                                            stored))
                    continue
                if kind != "n" or stored is None:
                    fail("%s: row %d, cell %d (%r) is not a number in the sheet: %s %r" %
                         (language, r + 2, k + 1, value, kind, stored))
                # Calc keeps a double; what it writes to xlsx may round the last of 17 digits.
                if abs(float(stored) - value) > 1e-14 * max(1.0, abs(value)):
                    fail("%s: row %d, cell %d: %r in the file, %s in the sheet" % (language, r + 2, k + 1, value,
                                                                                   stored))
                numbers += 1
        print("ok   %s: LibreOffice Calc with the %s locale (%d) reads all %d numbers as numbers" %
              (language, language, locale, numbers))


def main():
    arguments = sys.argv[1:]
    spreadsheet = arguments[:1] == ["--spreadsheet"]
    if spreadsheet:
        arguments = arguments[1:]
    if len(arguments) != 1:
        fail("usage: csv_languages.py [--spreadsheet] GAS_RECORD")
    recorder = os.path.abspath(arguments[0])
    with tempfile.TemporaryDirectory() as folder:
        read_back = check_read_back(recorder, folder)
        if spreadsheet:
            check_spreadsheet(read_back, folder)
    print("PASS: the CSV file of each language reads back as its spreadsheets read it")


main()
