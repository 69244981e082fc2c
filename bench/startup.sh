#!/bin/sh
# The time from starting the program to its first frame on the screen, under a
# virtual screen of 1920 x 1080 of its own. Several programs are run in turn.
#
#   bench/startup.sh [--runs N] [--display :N] [--first] [PROGRAM ...]
#
# Without PROGRAM, build/gas. The programs are started in build/ (the folder
# with Pictures/); build/bench/gas_startup must be built. --first (root only)
# puts the screen, the watcher and the programs in a session of their own
# whose share of the processors is raised to the most, so that other work on a
# shared machine does not decide the figures (threads still share the
# processors among themselves as usual).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
runs=11
display=:140
first=
while [ $# -gt 0 ]; do
    case $1 in
        --first) first=1; shift ;;
        --runs) runs=$2; shift 2 ;;
        --display) display=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || set -- "$build/gas"
if [ -n "$first" ] && [ -z "${STARTUP_FIRST:-}" ]; then
    # A session of its own: its processes form one group for the scheduler.
    exec env STARTUP_FIRST=1 setsid "$0" --runs "$runs" --display "$display" "$@"
fi
if [ -n "${STARTUP_FIRST:-}" ]; then
    echo -20 >/proc/self/autogroup
    renice -n -20 $$ >/dev/null
fi
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'); ${STARTUP_FIRST:+own session at nice -20; }load before: $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=$display "$build/bench/gas_startup" --runs "$runs" --dir "$build" "$@"
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
