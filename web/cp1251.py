#!/usr/bin/env python3
"""Copies UTF-8 sources as Windows-1251 bytes, for a compiler that has no
-fexec-charset=CP1251: the program's texts then reach the binary as the same
bytes. Characters that Windows-1251 lacks can only stand in comments (the
desktop build refuses them in texts) and become '?'.

    cp1251.py OUT_DIR SOURCE_ROOT FILE...   (FILE relative to SOURCE_ROOT)
"""
import os
import sys

out_dir, root = sys.argv[1], sys.argv[2]
for name in sys.argv[3:]:
    with open(os.path.join(root, name), encoding="utf-8") as f:
        text = f.read()
    data = text.encode("cp1251", errors="replace")
    target = os.path.join(out_dir, name)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    old = None
    if os.path.exists(target):
        with open(target, "rb") as f:
            old = f.read()
    if old != data:
        with open(target, "wb") as f:
            f.write(data)
