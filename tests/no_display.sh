#!/usr/bin/env bash
# The window program started where there is no display at all: it must say so
# in one line on standard error and end with a failing status, without hanging
# and without crashing.
#
# Usage: no_display.sh GAS_BINARY
set -eu

gas=${1:?usage: no_display.sh GAS_BINARY}
[ -x "$gas" ] || { echo "FAIL: $gas is not an executable program"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# No X11 or Wayland display, and no video driver forced by the caller's
# environment. XDG_RUNTIME_DIR points at an empty folder, so that a desktop
# session's Wayland socket cannot be found by a default name either.
mkdir -m 700 "$work/runtime"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
    timeout 20 "$gas" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?

echo "exit status: $status"
echo "standard error:"
sed 's/^/  | /' "$work/stderr"

fail() {
    echo "FAIL: $*"
    exit 1
}

[ "$status" -ne 124 ] || fail "the program hung: still running after 20 s"
[ "$status" -le 128 ] || fail "the program crashed (killed by signal $((status - 128)))"
[ "$status" -ne 0 ] || fail "the program ended with status 0; a failing status was expected"

lines=$(wc -l <"$work/stderr")
[ "$lines" -eq 1 ] || fail "expected exactly one line on standard error, got $lines"
grep -qi "display" "$work/stderr" || fail "the line on standard error does not mention the display"

echo "PASS: no display reported in one line, status $status"
