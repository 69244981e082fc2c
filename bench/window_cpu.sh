#!/usr/bin/env bash
# The processor time the real window costs per frame shown, against the same
# frames without a window (gas_bench's FramePaced: the frame's own work, paced
# 60 times a second on the headless backend), taken in the same run.
#
#   bench/window_cpu.sh [--build DIR] [--runs N] [--seconds S] [--core C] [--xcore C]
#                       [--balls "400 2000 10000"] [--window WxH]
#
# For each population: FramePaced/N, then gas_tempo (the shipped frame loop
# on the window backend, in DIR/bench) in a WxH window (1280x720 unless given)
# and covering the screen, on a 1920 x 1080 Xvfb of its own, for S seconds
# (20 unless given) once the population has settled as gas_bench's has (600
# frames after the last key). The program and gas_bench run on core C (1
# unless given; both of the window's threads share it), the X server on core
# XC (2 unless given). Each figure is the median of N runs (1 unless given):
# gas_tempo's processor time (the whole process, user and system, from
# getrusage) over the measured seconds divided by the frames it showed, and
# its ratio to FramePaced/N's time a frame.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-release
runs=1
seconds=20
core=1
xcore=2
populations="400 2000 10000"
window=1280x720
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --core) core=$2; shift 2 ;;
        --xcore) xcore=$2; shift 2 ;;
        --balls) populations=$2; shift 2 ;;
        --window) window=$2; shift 2 ;;
        *) echo "usage: bench/window_cpu.sh [--build DIR] [--runs N] [--seconds S] [--core C] [--xcore C] [--balls \"N ...\"] [--window WxH]" >&2; exit 2 ;;
    esac
done

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for program in bench/gas_tempo bench/gas_bench; do
    [ -x "$build/$program" ] || fail "$build/$program is not built"
done
for tool in Xvfb xdpyinfo taskset python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (Debian: xvfb, x11-utils, util-linux, python3)"
done

source "$here/tests/xvfb_lib.sh"
xvfb_scratch
start_xvfb 1920x1080x24 >/dev/null
taskset -pc "$xcore" "$xvfb_pid" >/dev/null

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $build (gas_tempo built $(date -u -r "$build/bench/gas_tempo" '+%Y-%m-%d %H:%M UTC'))"
echo "# program and gas_bench on core $core, Xvfb on core $xcore; $runs run(s) of $seconds s; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$build"
for balls in $populations; do
    for run in $(seq "$runs"); do
        taskset -c "$core" bench/gas_bench --benchmark_filter="^FramePaced/$balls/" \
            --benchmark_out="$work/paced.csv" --benchmark_out_format=csv >/dev/null 2>&1 ||
            fail "gas_bench FramePaced/$balls failed"
        sed -n '/^name,/,$p' "$work/paced.csv" | grep -v '^name,' |
            awk -F, -v b="$balls" '{ print b ",paced," $3 }' >>"$work/figures.csv"
        for mode in window full; do
            if [ "$mode" = window ]; then what="--window $window"; else what=--full-screen; fi
            # shellcheck disable=SC2086
            taskset -c "$core" bench/gas_tempo --balls "$balls" --seconds "$seconds" --settle 600 $what \
                2>"$work/tempo.txt" || fail "gas_tempo $what at $balls balls failed: $(tail -3 "$work/tempo.txt")"
            sed -n 's/^ *cpu: \([0-9.]*\) ms a frame shown (\([0-9]*\) frames), of it the program thread \([0-9.]*\) ms.*/\1,\2,\3/p' \
                "$work/tempo.txt" | awk -F, -v b="$balls" -v m="$mode" -v s="$seconds" \
                '{ print b "," m "," $1 "," $2 / s "," $3 }' >>"$work/figures.csv"
        done
    done
done
echo "# load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work/figures.csv" "$window" <<'PY'
import collections, statistics, sys
rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    balls, mode, *values = line.strip().split(",")
    rows[(int(balls), mode)].append([float(v) for v in values])
def median(key, k):
    return statistics.median(r[k] for r in rows[key]) if rows[key] else float("nan")
print("%-6s %-22s %10s %12s %12s %14s %8s" % ("balls", "where", "frames/s", "cpu ms/frame", "of it program",
                                            "FramePaced ms", "ratio"))
for balls in sorted({b for b, _ in rows}):
    paced = median((balls, "paced"), 0)
    for mode, name in (("window", "window " + sys.argv[2]), ("full", "full screen 1920x1080")):
        if not rows[(balls, mode)]:
            continue
        cpu = median((balls, mode), 0)
        print("%-6d %-22s %10.1f %12.3f %12.3f %14.3f %8.2f" % (balls, name, median((balls, mode), 1), cpu,
                                                               median((balls, mode), 2), paced, cpu / paced))
PY
