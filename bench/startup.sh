#!/bin/sh
# The time from starting the program to its first frame on the screen, under a
# virtual screen of 1920 x 1080 of its own. Several programs are run in turn.
#
#   bench/startup.sh [--runs N] [--display :N] [PROGRAM ...]
#
# Without PROGRAM, build/gas. The programs are started in build/ (the folder
# with Pictures/); build/bench/gas_startup must be built.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
runs=11
display=:140
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --display) display=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || set -- "$build/gas"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=$display "$build/bench/gas_startup" --runs "$runs" --dir "$build" "$@"
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
