#!/usr/bin/env bash
# Fuzzes the kit's picture reader for a bounded time under AddressSanitizer and
# UndefinedBehaviorSanitizer, seeded with the program's two pictures and with
# sound and spoiled bitmaps of every kind. Fails on any crash, leak or
# sanitizer report; the input that caused it is left in build-fuzz/.
#
#   fuzz/run.sh [SECONDS]     (60 by default; the pictures come from build/Pictures)
set -eu
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds=${1:-60}
pictures=build/Pictures

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGAS_WERROR="${GAS_WERROR:-OFF}" >/dev/null
cmake --build build-fuzz -j2

rm -rf build-fuzz/seeds build-fuzz/corpus
mkdir -p build-fuzz/seeds build-fuzz/corpus
build-fuzz/picture_seeds build-fuzz/seeds
for p in "$pictures"/background.bmp "$pictures"/r.bmp; do
    [ -f "$p" ] || { echo "fuzz/run.sh: $p is missing; build the program first" >&2; exit 1; }
    cp "$p" build-fuzz/seeds/
done

# The reader's refusals go to stderr once per kind; the fuzzer's own report is what counts.
cd build-fuzz
status=0
# First the two pictures, read whole; then the fuzzing, where the inputs stay
# below 64 KiB so that it runs thousands of them a second (the pictures seed it
# with their headers and first rows).
./picture_fuzz seeds/background.bmp seeds/r.bmp >whole.log 2>&1 || status=$?
grep -E -v '^gas: ' whole.log | tail -n 5
if [ "$status" -eq 0 ]; then
    ./picture_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix=./ corpus seeds >fuzz.log 2>&1 || status=$?
    grep -E -v '^(gas: |#[0-9]+.*(NEW|REDUCE|pulse))' fuzz.log | tail -n 60
fi
echo "fuzz/run.sh: picture_fuzz ended with status $status"
exit "$status"
