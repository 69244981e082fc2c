#!/usr/bin/env python3
"""The colours of the graph and the analysis against their backgrounds, in
both palettes (view/look.cpp): each colour's contrast ratio with its
background (WCAG 2), and how far apart each pair of colours that tells two
things apart lies as seen with normal vision and simulated deuteranopia and
protanopia (Machado, Oliveira and Fernandes 2009, severity 1), as CIEDE2000
differences.

    tools/colours.py [Pictures/background.bmp]

The backgrounds are read from the picture where it is given (the mean of the
graph panel's and the analysis plate's pixels), else their known colours.
"""
import math
import struct
import sys

# 0x00BBGGRR values, as in view/look.cpp.
PALETTES = {
    "standard": {"temperature": 0x0000FF, "pressure": 0x008000, "bars": 0xD0A050, "law": 0x00D8FF},
    "safe": {"temperature": 0x009FE6, "pressure": 0xE9B456, "bars": 0xE9B456, "law": 0x42E4F0},
}
ORIGINS = {"upper": 0x009FE6, "lower": 0xE9B456}
PLATE = 0x2A1C12  # the analysis's plate (view/overlay.cpp)
GRAPH_BOX = (781, 463, 1810, 989)

MACHADO = {
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
}


def rgb(colorref):
    return (colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF)


def linear(c):
    c = c / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def encoded(c):
    c = min(max(c, 0), 1)
    return 255 * (12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055)


def luminance(c):
    r, g, b = (linear(v) for v in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def simulate(c, kind):
    if kind == "normal":
        return c
    lin = [linear(v) for v in c]
    m = MACHADO[kind]
    return tuple(encoded(sum(m[i][j] * lin[j] for j in range(3))) for i in range(3))


def lab(c):
    r, g, b = (linear(v) for v in c)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(c1, c2):
    L1, a1, b1 = lab(c1)
    L2, a2, b2 = lab(c2)
    C1, C2 = math.hypot(a1, b1), math.hypot(a2, b2)
    Cm = (C1 + C2) / 2
    G = 0.5 * (1 - math.sqrt(Cm ** 7 / (Cm ** 7 + 25 ** 7)))
    a1p, a2p = (1 + G) * a1, (1 + G) * a2
    C1p, C2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360
    h2p = math.degrees(math.atan2(b2, a2p)) % 360
    dLp, dCp = L2 - L1, C2p - C1p
    dhp = 0 if C1p * C2p == 0 else (h2p - h1p if abs(h2p - h1p) <= 180 else
                                    h2p - h1p - 360 if h2p - h1p > 180 else h2p - h1p + 360)
    dHp = 2 * math.sqrt(C1p * C2p) * math.sin(math.radians(dhp / 2))
    Lmp, Cmp = (L1 + L2) / 2, (C1p + C2p) / 2
    if C1p * C2p == 0:
        hmp = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hmp = (h1p + h2p) / 2
    else:
        hmp = (h1p + h2p + 360) / 2 if h1p + h2p < 360 else (h1p + h2p - 360) / 2
    T = (1 - 0.17 * math.cos(math.radians(hmp - 30)) + 0.24 * math.cos(math.radians(2 * hmp)) +
         0.32 * math.cos(math.radians(3 * hmp + 6)) - 0.20 * math.cos(math.radians(4 * hmp - 63)))
    dTheta = 30 * math.exp(-((hmp - 275) / 25) ** 2)
    Rc = 2 * math.sqrt(Cmp ** 7 / (Cmp ** 7 + 25 ** 7))
    Sl = 1 + 0.015 * (Lmp - 50) ** 2 / math.sqrt(20 + (Lmp - 50) ** 2)
    Sc, Sh = 1 + 0.045 * Cmp, 1 + 0.015 * Cmp * T
    Rt = -math.sin(math.radians(2 * dTheta)) * Rc
    return math.sqrt((dLp / Sl) ** 2 + (dCp / Sc) ** 2 + (dHp / Sh) ** 2 + Rt * (dCp / Sc) * (dHp / Sh))


def graph_background(path):
    """The mean colour of the graph panel in the background picture (24-bit BMP, bottom-up)."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    row = (width * bits // 8 + 3) // 4 * 4
    x0, y0, x1, y1 = GRAPH_BOX
    total = [0, 0, 0]
    n = 0
    for y in range(y0, y1, 7):
        line = offset + (abs(height) - 1 - y if height > 0 else y) * row
        for x in range(x0, x1, 7):
            b, g, r = data[line + x * bits // 8: line + x * bits // 8 + 3]
            total[0] += r
            total[1] += g
            total[2] += b
            n += 1
    return tuple(round(t / n) for t in total)


def main():
    graph = graph_background(sys.argv[1]) if len(sys.argv) > 1 else (16, 24, 38)
    plate = rgb(PLATE)
    print("backgrounds: graph panel #%02X%02X%02X, analysis plate #%02X%02X%02X" % (graph + plate))
    visions = ("normal", "deuteranopia", "protanopia")
    for name, p in PALETTES.items():
        print("\n%s palette" % name)
        for what, background in (("temperature", graph), ("pressure", graph), ("bars", plate), ("law", plate)):
            c = rgb(p[what])
            print("  %-12s #%02X%02X%02X  contrast %.2f:1" % ((what,) + c + (contrast(c, background),)))
        for a, b in (("temperature", "pressure"), ("bars", "law")):
            d = "  ".join("%s %.1f" % (v, ciede2000(simulate(rgb(p[a]), v), simulate(rgb(p[b]), v))) for v in visions)
            print("  %s / %s: CIEDE2000 %s" % (a, b, d))
    print("\norigins (both palettes)")
    u, l = rgb(ORIGINS["upper"]), rgb(ORIGINS["lower"])
    print("  contrast with the vessel's dark floor: upper %.2f:1, lower %.2f:1" % (contrast(u, graph), contrast(l, graph)))
    print("  upper / lower: CIEDE2000 " + "  ".join("%s %.1f" % (v, ciede2000(simulate(u, v), simulate(l, v))) for v in visions))


if __name__ == "__main__":
    main()
