#!/usr/bin/env python3
"""Drives the shipped program on an X server (started by xvfb_screens.sh) and
checks what the screen shows, reading only the pixels it needs from the server.

  xvfb_screens.py screen GAS WIDTH HEIGHT
  xvfb_screens.py window GAS

The scene's places are given in canvas pixels (the program's 1920 x 1080
layout) and looked for in a small neighbourhood of their scaled place, since a
line one canvas pixel wide is smeared over its neighbours when scaled."""
import ctypes
import ctypes.util
import os
import re
import subprocess
import sys
import tempfile
import time

CANVAS_W, CANVAS_H = 1920, 1080


def fit(w, h):
    """Where the canvas shows in a window of w x h: x, y, width, height."""
    if w * CANVAS_H <= h * CANVAS_W:
        fw, fh = w, (2 * w * CANVAS_H + CANVAS_W) // (2 * CANVAS_W)
    else:
        fw, fh = (2 * h * CANVAS_W + CANVAS_H) // (2 * CANVAS_H), h
    return (w - fw) // 2, (h - fh) // 2, fw, fh


def to_window(w, h, cx, cy):
    """The window pixel that shows the centre of canvas pixel (cx, cy)."""
    x, y, fw, fh = fit(w, h)
    return x + int((cx + 0.5) * fw / CANVAS_W), y + int((cy + 0.5) * fh / CANVAS_H)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class Block:
    """Pixels of a rectangle read from the server."""

    def __init__(self, x, y, w, h, data, stride):
        self.x, self.y, self.w, self.h, self.data, self.stride = x, y, w, h, data, stride

    def at(self, x, y):
        i = (y - self.y) * self.stride + 4 * (x - self.x)
        return self.data[i + 2], self.data[i + 1], self.data[i]


class Display:
    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the display")
        self.root = x.XDefaultRootWindow(self.display)

    def grab(self, x, y, w, h, window=None):
        """The pixels of a rectangle of the root window (or of `window`), clipped to it."""
        w, h = max(1, w), max(1, h)
        image = self.x.XGetImage(self.display, window or self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RuntimeError("cannot read %dx%d at %d,%d" % (w, h, x, y))
        im = image.contents
        assert im.bits_per_pixel == 32 and im.red_mask == 0xFF0000, "a screen of 24 bits in 32-bit pixels is expected"
        block = Block(x, y, w, h, ctypes.string_at(im.data, im.bytes_per_line * h), im.bytes_per_line)
        self.x.XDestroyImage(image)
        return block


def red(p): return p[0] >= 150 and p[1] <= 100 and p[2] <= 100
def white(p): return min(p) >= 170
def green(p): return p[1] >= 70 and p[1] >= p[0] + 35 and p[1] >= p[2] + 35
def grey(p): return 100 <= min(p) and max(p) <= 160 and max(p) - min(p) <= 12
def steel(p): return min(p) >= 110 and max(p) - min(p) <= 45


# What stands where in every frame of the scene, in canvas pixels.
SCENE = [
    ("the close cross's box, left side", 1895, 12, red),
    ("the close cross's middle", 1907, 12, red),
    ("the table's frame, left side", 818, 200, white),
    ("the table's frame, top", 1300, 34, white),
    ("the table's frame, bottom right corner", 1870, 349, white),
    ("the graph's upper base line", 1000, 643, green),
    ("the graph's lower base line", 1000, 989, green),
    ("the graph's lower base line, right end", 1700, 989, green),
    ("the vessel's left wall", 16, 700, steel),
    ("the vessel's bottom wall", 348, 900, steel),
    ("the partition", 348, 516, grey),
]


class View:
    """The canvas as a window of w x h shows it, read from the server."""

    def __init__(self, display, w, h, window=None):
        self.display, self.w, self.h, self.window = display, w, h, window

    def near(self, cx, cy, radius):
        """The pixels within `radius` canvas pixels of a canvas point, and its window pixel."""
        fw = fit(self.w, self.h)[2]
        r = max(1, int(radius * fw / CANVAS_W + 0.999))
        px, py = to_window(self.w, self.h, cx, cy)
        x0, y0 = max(0, px - r), max(0, py - r)
        x1, y1 = min(self.w, px + r + 1), min(self.h, py + r + 1)
        block = self.display.grab(x0, y0, x1 - x0, y1 - y0, self.window)
        return [block.at(x, y) for y in range(y0, y1) for x in range(x0, x1)], (px, py)

    def shows(self, name, cx, cy, test, quiet=False):
        pixels, (px, py) = self.near(cx, cy, 3)
        ok = any(test(p) for p in pixels)
        if not quiet:
            print("  %-40s canvas %4d,%-4d window %4d,%-4d %s" % (name, cx, cy, px, py, "ok" if ok else "MISSING"))
            if not ok:
                print("     pixels there:", sorted(set(pixels))[:10])
        return ok

    def scene(self):
        """Checks the scene's places and the bars; returns what is missing."""
        bad = [name for name, cx, cy, test in SCENE if not self.shows(name, cx, cy, test)]
        x, y, fw, fh = fit(self.w, self.h)
        bars = [(0, 0, self.w, y), (0, y + fh, self.w, self.h - y - fh), (0, y, x, fh), (x + fw, y, self.w - x - fw, fh)]
        wrong = 0
        for bx, by, bw, bh in bars:
            if bw <= 0 or bh <= 0:
                continue
            block = self.display.grab(bx, by, bw, bh, self.window)
            wrong += sum(1 for yy in range(by, by + bh, 3) for xx in range(bx, bx + bw, 3) if block.at(xx, yy) != (0, 0, 0))
        print("  bars: the canvas at %d,%d is %dx%d; %d sampled bar pixels not black" % (x, y, fw, fh, wrong))
        if wrong:
            bad.append("black bars")
        return bad

    def first_frame(self, limit):
        """Waits for a frame over the background: the close cross and the vessel's wall
        at their scaled places (the very first frame is drawn before any background)."""
        end = time.time() + limit
        while time.time() < end:
            if self.shows("", 1907, 12, red, quiet=True) and self.shows("", 16, 700, steel, quiet=True):
                return True
            time.sleep(0.2)
        return False

    def compartments(self):
        """The pixels of the two compartments, away from the partition (at 491..541 when it starts)."""
        out = []
        for cx0, cy0, cx1, cy1 in [(30, 150, 666, 470), (30, 570, 666, 886)]:
            x0, y0 = to_window(self.w, self.h, cx0, cy0)
            x1, y1 = to_window(self.w, self.h, cx1, cy1)
            out.append(self.display.grab(x0, y0, x1 - x0, y1 - y0, self.window))
        return out


def changed(a, b, step):
    """How many sampled pixels differ clearly between two reads of the same rectangle."""
    n = 0
    for y in range(a.y, a.y + a.h, step):
        for x in range(a.x, a.x + a.w, step):
            p, q = a.at(x, y), b.at(x, y)
            n += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) > 60
    return n


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


class Program:
    """The shipped program, started with some options, and its window."""

    def __init__(self, gas, *options):
        self.log = tempfile.TemporaryFile("w+")
        self.process = subprocess.Popen([gas] + list(options), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.log)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^gas$"],
                                   capture_output=True, text=True, timeout=20).stdout.split()
        except subprocess.TimeoutExpired:
            found = []
        if not found:
            self.fail("no window named \"gas\" appeared within 20 s")
        self.window = int(found[0])

    def geometry(self):
        info = subprocess.run(["xwininfo", "-id", str(self.window)], capture_output=True, text=True).stdout
        field = lambda name: int(re.search(r"^\s*%s:\s*(-?\d+)" % name, info, re.M).group(1))
        return field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")

    def fail(self, why):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.seek(0)
        stderr = self.log.read()
        if stderr:
            print("the program's standard error:\n" + "".join("  | " + line + "\n" for line in stderr.splitlines()))
        sys.exit("FAIL: " + why)

    def expect_exit_0(self, what):
        try:
            status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail(what + ": the program still runs 10 s later")
        if status != 0:
            self.fail("%s: the program ended with status %d, not 0" % (what, status))
        print("ok: %s ends the program with status 0" % what)


def click(x, y):
    """The left button held about 100 ms at a point: the program looks once a frame."""
    xdotool("mousemove", x, y)
    time.sleep(0.05)
    xdotool("mousedown", 1)
    time.sleep(0.1)
    xdotool("mouseup", 1)


def screen(gas, w, h):
    display = Display()
    gas_run = Program(gas)
    geometry = gas_run.geometry()
    if geometry != (0, 0, w, h):
        gas_run.fail("the window is %dx%d at %d,%d, not covering the %dx%d screen" % (geometry[2], geometry[3],
                                                                                   geometry[0], geometry[1], w, h))
    view = View(display, w, h)
    if not view.first_frame(20):
        gas_run.fail("no frame with the close cross and the vessel at their scaled places within 20 s")
    print("the scene on a %dx%d screen:" % (w, h))
    bad = view.scene()
    if bad:
        gas_run.fail("not shown on a %dx%d screen: %s" % (w, h, ", ".join(bad)))

    # Insert holds the partition where it is; Left takes 200 balls a frame.
    # The balls are gone when two reads of the vessel a little apart agree.
    step = max(1, fit(w, h)[2] * 2 // CANVAS_W)
    xdotool("keydown", "Insert", "keydown", "Left")
    before = view.compartments()
    for _ in range(60):
        time.sleep(0.3)
        again = view.compartments()
        still = changed(before[0], again[0], step) + changed(before[1], again[1], step) == 0
        before = again
        if still:
            break
    else:
        gas_run.fail("the balls did not go away with Left held")
    xdotool("keyup", "Left")
    # New balls come one a frame while Up is held: held until enough show.
    lower = to_window(w, h, 348, 800)
    samples = len(range(0, before[1].w, step)) * len(range(0, before[1].h, step))
    xdotool("mousemove", *lower)
    time.sleep(0.05)
    xdotool("mousedown", 1, "keydown", "Up")
    for _ in range(40):
        time.sleep(0.3)
        after = view.compartments()
        up, low = changed(before[0], after[0], step), changed(before[1], after[1], step)
        if low >= samples // 200:
            break
    xdotool("keyup", "Up", "mouseup", 1, "keyup", "Insert")
    print("a click held at %d,%d with Up held: changed pixels above %d, below %d of %d" % (lower + (up, low, samples)))
    if gas_run.process.poll() is not None:
        gas_run.fail("the program ended by itself")
    if low < samples // 200:
        gas_run.fail("no balls appeared in the lower compartment")
    if up > low // 20:
        gas_run.fail("balls appeared in the upper compartment too")

    cross = to_window(w, h, 1907, 12)
    click(*cross)
    gas_run.expect_exit_0("a click on the scaled cross at %d,%d" % cross)
    print("PASS: on a %dx%d screen the whole scene shows, the scaled cross ends the program, "
          "a click below brings balls below" % (w, h))


def window(gas):
    display = Display()
    gas_run = Program(gas, "--window", "800x450")
    x, y, w, h = gas_run.geometry()
    if (w, h) != (800, 450):
        gas_run.fail("the window is %dx%d, not 800x450" % (w, h))
    view = View(display, 800, 450, gas_run.window)
    if not view.first_frame(20):
        gas_run.fail("no frame with the close cross and the vessel at their scaled places within 20 s")
    print("the scene in the 800x450 window:")
    if view.scene():
        gas_run.fail("the 800x450 window does not show the whole scene")

    # Moved too, so that the whole window stays on the screen and can be read.
    xdotool("windowsize", gas_run.window, 1200, 900, "windowmove", gas_run.window, 360, 90)
    for _ in range(50):
        if gas_run.geometry()[2:] == (1200, 900):
            break
        time.sleep(0.1)
    else:
        gas_run.fail("the window did not take the size 1200x900")
    time.sleep(0.3)
    view = View(display, 1200, 900, gas_run.window)
    if not view.first_frame(5):
        gas_run.fail("no frame at the new size")
    print("the scene in the window resized to 1200x900:")
    bad = view.scene()
    if fit(1200, 900)[1] == 0 or bad:
        gas_run.fail("the resized window does not show the scene letterboxed: " + ", ".join(bad))
    print("ok: resized to 1200 x 900, the scene is letterboxed")

    xdotool("key", "F11")
    for _ in range(50):
        if gas_run.geometry() == (0, 0, 1920, 1080):
            break
        time.sleep(0.1)
    else:
        gx, gy, gw, gh = gas_run.geometry()
        gas_run.fail("after F11 the window is %dx%d at %d,%d, not covering the screen" % (gw, gh, gx, gy))
    view = View(display, 1920, 1080)
    if not view.first_frame(5) or view.scene():
        gas_run.fail("after F11 the scene does not cover the screen")
    xdotool("key", "F11")
    for _ in range(50):
        if gas_run.geometry()[2:] == (1200, 900):
            break
        time.sleep(0.1)
    else:
        gas_run.fail("after F11 again the window is not 1200x900")
    print("ok: F11 covers the screen, F11 again gives the 1200 x 900 window back")
    if gas_run.process.poll() is not None:
        gas_run.fail("the program ended by itself")
    xdotool("key", "Escape")
    gas_run.expect_exit_0("Escape in the window")
    print("PASS: --window 800x450, resized and letterboxed, F11 both ways")


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "screen":
        screen(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif len(sys.argv) == 3 and sys.argv[1] == "window":
        window(sys.argv[2])
    else:
        sys.exit(__doc__)
