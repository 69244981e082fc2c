#!/usr/bin/env bash
# gas --script in a real X server (Xvfb): the script's keys reach the window
# program from its first frame, as the recorder's reach it. The script adds
# balls, pushes the partition, presses F5 after frame 61 (the samples of
# frames 0, 30 and 60) and Escape later; the program writes the CSV file and
# ends by itself, and the file is the one the recorder writes of the same
# input over the same frames. The window program is started from an empty
# folder, so it also finds its pictures beside itself.
#   window_script.sh GAS GAS_RECORD   (run in the folder that holds Pictures/)
set -eu
fail() {
    echo "FAIL: $*"
    exit 1
}
gas=${1:?usage: window_script.sh GAS GAS_RECORD}
record=${2:?usage: window_script.sh GAS GAS_RECORD}
gas=$(cd "$(dirname "$gas")" && pwd)/$(basename "$gas")
record=$(cd "$(dirname "$record")" && pwd)/$(basename "$record")
for tool in Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (Debian: xvfb, x11-utils)"
done

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
xvfb_scratch
start_xvfb 1920x1080x24

script="0-2:Right 10-15:PageUp 40:O+Up 62:F5 70:Escape"
mkdir "$work/window" "$work/recorder"
status=0
(cd "$work/window" && exec timeout 60 "$gas" --lang en --script "$script") \
    >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
[ "$status" -eq 0 ] || fail "gas --script: status $status: $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "gas --script wrote on standard error (its pictures not found?): $(cat "$work/stderr")"
set -- "$work"/window/gas-*.csv
[ -f "$1" ] || fail "F5 of the script wrote no file: $(ls -A "$work/window")"
(cd "$work/recorder" && "$record" --lang en --frames 62 --input "$script" --csv same.csv) ||
    fail "the recorder's run failed"
cmp -s "$1" "$work/recorder/same.csv" || fail "the window's F5 file differs from the recorder's samples:
$(diff "$1" "$work/recorder/same.csv" | head -5)"
[ "$(wc -l <"$1")" -eq 4 ] || fail "expected a header and 3 samples: $(cat "$1")"
echo "PASS: gas --script played its keys from the first frame and ended by its Escape, in $(basename "$1")"
