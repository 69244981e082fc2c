#!/usr/bin/env bash
# What was done in a real window (Xvfb), played again by the recorder, gives
# the same gas. A user's keys and mouse reach the window program through the
# X server (xdotool): balls added with Right held, the partition pushed, a
# click in the vessel, the gas heated with H held; then F5 writes the samples
# and Shift+F5 prints the script of what was done, and Escape ends. The
# recorder, given that script and stopped at F5's frame, writes the same
# samples, byte for byte.
#   window_share.sh GAS GAS_RECORD   (run in the folder that holds Pictures/)
set -eu
fail() {
    echo "FAIL: $*"
    exit 1
}
gas=${1:?usage: window_share.sh GAS GAS_RECORD}
record=${2:?usage: window_share.sh GAS GAS_RECORD}
gas=$(cd "$(dirname "$gas")" && pwd)/$(basename "$gas")
record=$(cd "$(dirname "$record")" && pwd)/$(basename "$record")
for tool in Xvfb xdpyinfo xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (Debian: xvfb, x11-utils, xdotool)"
done

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_scratch
start_xvfb 1920x1080x24

mkdir "$work/window" "$work/recorder"
(cd "$work/window" && exec timeout 60 "$gas" --lang en) >"$work/stdout" 2>"$work/stderr" </dev/null &
gas_pid=$!
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^gas$' 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no window named \"gas\" appeared within 15 s: $(cat "$work/stderr")"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
# The hands, through the X server as a user's come.
xdotool keydown Right sleep 0.4 keyup Right
xdotool key Prior sleep 0.2 key Prior
xdotool mousemove 500 400 click 1
xdotool mousemove 400 700 mousedown 1 sleep 0.2 mousemove 420 720 sleep 0.2 mouseup 1
xdotool keydown h sleep 0.5 keyup h
sleep 0.6
xdotool key F5
sleep 0.3
xdotool key shift+F5
sleep 0.3
xdotool key Escape
status=0
wait "$gas_pid" || status=$?
gas_pid=""
[ "$status" -eq 0 ] || fail "gas: status $status: $(cat "$work/stderr")"
set -- "$work"/window/gas-*.csv
[ -f "$1" ] || fail "F5 wrote no file: $(ls -A "$work/window"); standard error: $(cat "$work/stderr")"
csv=$1
grep -q "^What was done since the start" "$work/stderr" || fail "Shift+F5 printed no script: $(cat "$work/stderr")"
script=$(sed -n "s/^  gas --script '\(.*\)'$/\1/p" "$work/stderr")
link=$(sed -n 's/^  gas\.html#script=\(.*\)$/\1/p' "$work/stderr")
[ -n "$script" ] && [ -n "$link" ] || fail "no command line and link in: $(cat "$work/stderr")"
[ "$link" = "${script// /%20}" ] || fail "the link's script is not the command line's: $link"
for part in Right PageUp click@500,400 left@ H F5; do
    case " $script" in
    *[:+]"$part"*) ;;
    *) fail "the script lacks $part: $script" ;;
    esac
done
# F5's frame: the recorder stops at the top of that pass, before its keys are read.
frame=$(tr ' ' '\n' <<<"$script" | grep -E ':(.*\+)?F5(\+|$)' | grep -v Shift | head -n 1 | sed 's/[-:].*//')
[ -n "$frame" ] || fail "no frame of F5 alone in: $script"
(cd "$work/recorder" && "$record" --lang en --frames "$frame" --input "$script" --csv same.csv) ||
    fail "the recorder's run of the script failed"
cmp -s "$csv" "$work/recorder/same.csv" || fail "the recorder's samples of the script differ from the window's F5 file:
$(diff "$csv" "$work/recorder/same.csv" | head -6)
script: $script"
echo "PASS: the window's $frame frames, played again from the script Shift+F5 printed, wrote the same $(($(wc -l <"$csv") - 1)) samples"
echo "script: $script"
