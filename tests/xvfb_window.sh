#!/usr/bin/env bash
# The shipped program in a real X server (Xvfb, 1920 x 1080, no window
# manager). Three runs:
#   1. its window covers the screen at (0, 0), has no border, asks window
#      managers for no decorations and has the keyboard focus; its frames show
#      the red close cross; Escape ends the program with status 0 within 10 s;
#   2. closed from outside as a window manager closes a window (the
#      WM_DELETE_WINDOW message), it ends with status 0 within 10 s;
#   3. a left click on the close cross ends it with status 0 within 10 s.
# A screenshot of the first run is left in ./xvfb_screenshot.png.
#
# Usage: xvfb_window.sh GAS_BINARY   (run in the folder that holds Pictures/)
set -eu

fail() {
    echo "FAIL: $*"
    exit 1
}

gas=${1:?usage: xvfb_window.sh GAS_BINARY}
[ -x "$gas" ] || fail "$gas is not an executable program"
gas=$(cd "$(dirname "$gas")" && pwd)/$(basename "$gas")
for picture in Pictures/background.bmp Pictures/r.bmp; do
    # Without them the program stops at a message box before its first frame.
    [ -f "$picture" ] || fail "$PWD/$picture is missing; run in the build folder"
done
for tool in Xvfb xdpyinfo xdotool xwininfo xprop import python3; do
    command -v "$tool" >/dev/null ||
        fail "$tool is not installed (Debian: xvfb, x11-utils, xdotool, imagemagick, python3)"
done

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_scratch

# What xdotool cannot do. "close WINDOW" sends WM_DELETE_WINDOW to a window, as
# a window manager's close button does (xdotool's windowclose destroys the
# window instead, which no window manager does). "intern NAME" makes an atom
# exist, as a window manager does when it starts.
cat >"$work/x_helper.py" <<'PYTHON'
import ctypes, ctypes.util, sys

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

library = ctypes.util.find_library("X11")
if not library:
    sys.exit("libX11 not found")
x = ctypes.CDLL(library)
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
command, argument = sys.argv[1], sys.argv[2]
if command == "intern":
    x.XInternAtom(display, argument.encode(), 0)
elif command == "close":
    window = int(argument, 0)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
else:
    sys.exit("unknown command " + command)
x.XSync(display, 0)
x.XCloseDisplay(display)
PYTHON


show_stderr() {
    if [ -s "$work/stderr" ]; then
        echo "the program's standard error:"
        sed 's/^/  | /' "$work/stderr"
    fi
}

# The colour of one screen pixel, as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p' | head -n 1
}

# Starts the program and waits for its window and for a frame with the close cross.
start_gas() {
    # The cross must come from this run, not from the window of the one before.
    [ "$(pixel 1895 12)" != "255,0,0" ] || fail "the close cross is on the screen before the program starts"
    "$gas" >"$work/stdout" 2>"$work/stderr" </dev/null &
    gas_pid=$!
    window=$(timeout 15 xdotool search --sync --onlyvisible --name '^gas$' | head -n 1) || true
    [ -n "$window" ] || { show_stderr; fail "no window named \"gas\" appeared within 15 s"; }
    # The left edge of the red close cross: x = 1920 - 25, 3 pixels wide.
    local colour=""
    for _ in $(seq 1 40); do
        colour=$(pixel 1895 12)
        [ "$colour" = "255,0,0" ] && return 0
        kill -0 "$gas_pid" 2>/dev/null || { show_stderr; fail "the program ended before its first frame"; }
        sleep 0.25
    done
    show_stderr
    fail "no frame with the red close cross within 10 s (pixel 1895,12 is $colour)"
}

# Waits up to 10 s for the program to end and checks that its status is 0.
expect_exit_0() {
    local what=$1 status=0
    for _ in $(seq 1 100); do
        kill -0 "$gas_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$gas_pid" 2>/dev/null && { show_stderr; fail "$what: the program still runs 10 s later"; }
    wait "$gas_pid" || status=$?
    gas_pid=""
    show_stderr
    [ "$status" -eq 0 ] || fail "$what: the program ended with status $status, not 0"
    echo "ok: $what ends the program with status 0"
}

# One line of xwininfo's report of the window.
window_field() {
    echo "$geometry" | sed -n "s/^ *$1: *//p"
}

start_xvfb 1920x1080x24
# SDL asks window managers for no decorations through the Motif hints only when
# their atom exists, as it does wherever a window manager runs.
python3 "$work/x_helper.py" intern _MOTIF_WM_HINTS || fail "could not make the atom _MOTIF_WM_HINTS"

echo "--- run 1: the window, then Escape"
start_gas
geometry=$(xwininfo -id "$window")
x=$(window_field "Absolute upper-left X")
y=$(window_field "Absolute upper-left Y")
width=$(window_field "Width")
height=$(window_field "Height")
border=$(window_field "Border width")
echo "window $window: ${width}x$height at $x,$y, border width $border"
[ "$x,$y" = "0,0" ] || fail "the window is at $x,$y, not 0,0"
[ "${width}x$height" = "1920x1080" ] || fail "the window is ${width}x$height, not 1920x1080"
[ "$border" = "0" ] || fail "the window has a border $border pixels wide"
xwininfo -id "$window" -tree | grep -q "Parent window id: .*(the root window)" ||
    fail "the window is not a child of the root window"
# Motif hints: flags 0x2 (decorations given), decorations 0 (none).
hints=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$hints"
echo "$hints" | grep -q "= 0x2, 0x0, 0x0" || fail "the window does not ask for no decorations"
focus=$(xdotool getwindowfocus)
[ "$focus" = "$window" ] || fail "the window does not have the keyboard focus (focus: $focus)"
sleep 1  # a second of frames
kill -0 "$gas_pid" 2>/dev/null || { show_stderr; fail "the program ended by itself"; }
import -window root "$work/screenshot.png"
cp "$work/screenshot.png" "$PWD/xvfb_screenshot.png"
echo "screenshot: $PWD/xvfb_screenshot.png"
xdotool keydown Escape
sleep 0.2
xdotool keyup Escape
expect_exit_0 "Escape"

echo "--- run 2: closed from outside (WM_DELETE_WINDOW)"
start_gas
python3 "$work/x_helper.py" close "$window" || fail "could not send WM_DELETE_WINDOW"
expect_exit_0 "WM_DELETE_WINDOW"

echo "--- run 3: a click on the close cross"
start_gas
# Held for a few frames: the program looks at the button once per frame.
xdotool mousemove 1907 12
sleep 0.1
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
expect_exit_0 "the close cross"

echo "PASS: the window is right, and Escape, a close from outside and the close cross each end the program with status 0"
