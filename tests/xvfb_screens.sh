#!/usr/bin/env bash
# The shipped program on screens of other sizes than its 1920 x 1080 canvas,
# and in a window of its own (Xvfb, no window manager):
#
#   xvfb_screens.sh GAS_BINARY WIDTHxHEIGHT
#     the window covers the screen and shows the whole scene scaled to fit:
#     pixels at the scaled places of the close cross, the table's frame, the
#     graph's two base lines, the vessel's walls and the partition, black
#     bars; with the balls taken away, a click held in the scaled lower
#     compartment with Up held brings balls below and none above; a click on
#     the scaled cross (held 100 ms) ends the program with status 0.
#   xvfb_screens.sh GAS_BINARY --window
#     on a 1920 x 1080 screen, `--window 800x450` opens an 800 x 450 window;
#     resized to 1200 x 900 it shows the scene letterboxed; F11 makes it cover
#     the screen and F11 again gives the window back; Escape ends it with 0.
#
# Run in the folder that holds Pictures/; the X server takes a display it
# finds free. The checks themselves are in xvfb_screens.py.
set -eu

fail() {
    echo "FAIL: $*"
    exit 1
}

gas=${1:?usage: xvfb_screens.sh GAS_BINARY WIDTHxHEIGHT|--window}
what=${2:?usage: xvfb_screens.sh GAS_BINARY WIDTHxHEIGHT|--window}
[ -x "$gas" ] || fail "$gas is not an executable program"
gas=$(cd "$(dirname "$gas")" && pwd)/$(basename "$gas")
here=$(cd "$(dirname "$0")" && pwd)
for picture in Pictures/background.bmp Pictures/r.bmp; do
    [ -f "$picture" ] || fail "$PWD/$picture is missing; run in the build folder"
done
for tool in Xvfb xdpyinfo xdotool xwininfo python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (Debian: xvfb, x11-utils, xdotool, python3)"
done

if [ "$what" = "--window" ]; then
    screen=1920x1080
else
    screen=$what
    echo "$screen" | grep -Eq '^[0-9]+x[0-9]+$' || fail "bad screen size $screen"
fi

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_scratch


start_xvfb "${screen}x24"
if [ "$what" = "--window" ]; then
    python3 "$here/xvfb_screens.py" window "$gas"
else
    python3 "$here/xvfb_screens.py" screen "$gas" "${screen%x*}" "${screen#*x}"
fi
