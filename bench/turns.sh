#!/usr/bin/env bash
# Times two builds' gas_bench against each other in turns, on one core, so
# that a drift in the machine's speed falls on both alike: ROUNDS rounds, each
# running the one and then the other, and the median of each benchmark's real
# time per build.
#   bench/turns.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [ROUNDS] [FILTER]
# (ROUNDS 3 unless given; FILTER a --benchmark_filter, the whole frames unless
# given; each build's bench/gas_bench runs in its own folder, beside its Pictures/.)
set -eu
before="$(cd "$1" && pwd)"
after="$(cd "$2" && pwd)"
rounds="${3:-3}"
filter="${4:-^(Frame|FramePaced)/}"
core="${GAS_BENCH_CORE:-1}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
    for side in before after; do
        dir=${!side}
        (cd "$dir" && taskset -c "$core" bench/gas_bench --benchmark_filter="$filter" \
            --benchmark_out="$out/run.csv" --benchmark_out_format=csv >/dev/null 2>&1)
        sed -n '/^name,/,$p' "$out/run.csv" | grep -v '^name,' >>"$out/$side.csv"
    done
done
python3 - "$out" <<'PY'
import csv, statistics, sys, os
out = sys.argv[1]
times = {}
for side in ("before", "after"):
    for row in csv.reader(open(os.path.join(out, side + ".csv"))):
        name, real, unit = row[0], float(row[2]), row[4]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
        times.setdefault(name, {}).setdefault(side, []).append(real * scale)
print("%-44s %12s %12s %8s" % ("benchmark (real time, median, ms)", "before", "after", "after/before"))
for name, sides in times.items():
    b, a = statistics.median(sides.get("before", [float("nan")])), statistics.median(sides.get("after", [float("nan")]))
    print("%-44s %12.4f %12.4f %8.3f" % (name, b, a, a / b))
PY
