#!/usr/bin/env bash
# The samples of a run past the bound of memory, through a recorder built to
# keep only BOUND samples in memory (gas-record-small-log): every sample still
# reaches the CSV file, from --csv and from F5, in the very bytes that the
# recorder which keeps them all in memory writes, and no file of them is left
# behind. Where their temporary file cannot be made (TMPDIR names no folder)
# or fills up (TMPDIR a small tmpfs, root only), the samples kept are written
# and the loss is told, with the frame after which samples were not kept and
# how many: as the CSV file's last line, in F5's note (the readout shows it),
# and on standard error, with status 1.
#
#   samples_spill.sh GAS_RECORD GAS_RECORD_SMALL_LOG BOUND   (run in the folder that holds Pictures/)
set -eu

fail() {
    echo "FAIL: $*"
    exit 1
}

record=${1:?usage: samples_spill.sh GAS_RECORD GAS_RECORD_SMALL_LOG BOUND}
small=${2:?usage: samples_spill.sh GAS_RECORD GAS_RECORD_SMALL_LOG BOUND}
bound=${3:?usage: samples_spill.sh GAS_RECORD GAS_RECORD_SMALL_LOG BOUND}
for program in "$record" "$small"; do [ -x "$program" ] || fail "$program is not an executable program"; done
record=$(cd "$(dirname "$record")" && pwd)/$(basename "$record")
small=$(cd "$(dirname "$small")" && pwd)/$(basename "$small")
pictures=$PWD/Pictures
[ -f "$pictures/background.bmp" ] || fail "$pictures/background.bmp is missing; run in the build folder"

# Mounts made from here on vanish with the namespace.
if [ -z "${GAS_SPILL_NS:-}" ] && [ "$(id -u)" -eq 0 ] && unshare --mount --propagation private true 2>/dev/null; then
    GAS_SPILL_NS=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
    if mountpoint -q "$work/small-tmp" 2>/dev/null; then umount "$work/small-tmp" || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Three bounds' worth of samples and a few more, a sample every 30 frames
# from frame 0; F5 a little before the end, so that its note is still shown.
samples=$((3 * bound + 8))
frames=$((30 * (samples - 1) + 1))
script="0-5:Right 600-611:PageUp 1500-1530:L+H $((frames - 5)):F5"

# Runs a recorder in a folder of its own; sets `status`, keeps its standard error.
run() {
    local folder=$1
    shift
    mkdir -p "$folder"
    ln -sfn "$pictures" "$folder/Pictures"
    status=0
    (cd "$folder" && "$@" --lang en --frames "$frames" --input "$script" --csv samples.csv \
        --readout readout.json) >"$work/stdout" 2>"$work/stderr" || status=$?
}

# The F5 file of a run's folder.
exported() {
    set -- "$1"/gas-*.csv
    [ $# -eq 1 ] && [ -f "$1" ] || fail "not one F5 file in $(dirname "$1"): $*"
    echo "$1"
}

run "$work/all" "$record"
[ "$status" -eq 0 ] && [ ! -s "$work/stderr" ] || fail "the run that keeps all in memory: status $status: $(cat "$work/stderr")"
[ "$(wc -l <"$work/all/samples.csv")" -eq $((1 + samples)) ] ||
    fail "the run that keeps all in memory: $(wc -l <"$work/all/samples.csv") lines, not $((1 + samples))"

# ---- Past the bound, every sample ----
mkdir -p "$work/tmp"
TMPDIR=$work/tmp run "$work/spilled" "$small"
[ "$status" -eq 0 ] && [ ! -s "$work/stderr" ] || fail "past the bound: status $status: $(cat "$work/stderr")"
cmp -s "$work/spilled/samples.csv" "$work/all/samples.csv" || fail "past the bound, --csv differs"
cmp -s "$(exported "$work/spilled")" "$(exported "$work/all")" || fail "past the bound, F5's file differs"
[ -z "$(ls -A "$work/tmp")" ] || fail "the temporary file of the samples is left: $(ls -A "$work/tmp")"
echo "ok   $samples samples past a bound of $bound in memory: --csv and F5 write them all, nothing left behind"

# ---- A temporary file that cannot be had ----
# The lines the loss is told in, and the rows kept: the first ones of the whole run.
expect_loss() {
    local what=$1 kept=$2 reason=$3 folder=$4
    local after="The samples after frame $((30 * (kept - 1)))" words="were not kept: they could not be stored on the disk"
    local told="$after ($((samples - kept))) $words ($reason)"
    [ "$status" -eq 1 ] || fail "$what: status $status, not 1: $(cat "$work/stderr")"
    [ "$(cat "$work/stderr")" = "gas-record: $told" ] || fail "$what: standard error says: $(cat "$work/stderr")"
    [ "$(tail -n 1 "$folder/samples.csv" | tr -d '\r')" = "$told" ] ||
        fail "$what: the CSV file's last line is: $(tail -n 1 "$folder/samples.csv")"
    [ "$(wc -l <"$folder/samples.csv")" -eq $((1 + kept + 1)) ] ||
        fail "$what: $(wc -l <"$folder/samples.csv") lines, not the header, $kept samples and the loss"
    cmp -s <(head -n $((1 + kept)) "$folder/samples.csv") <(head -n $((1 + kept)) "$work/all/samples.csv") ||
        fail "$what: the samples kept are not the run's first ones"
    # F5's note: its file, then the loss as it stood (the last sample was still to come), nothing cut.
    grep -qF "\"note\": \"The samples ($kept) were written to the file $folder/gas-" "$folder/readout.json" &&
        grep -qF ". $after ($((samples - 1 - kept))) $words ($reason)\"" "$folder/readout.json" ||
        fail "$what: F5's note is not whole: $(cat "$folder/readout.json")"
    echo "ok   $what: $kept samples kept and written, the loss told in the CSV file, the note and standard error"
}

TMPDIR=$work/nowhere run "$work/nowhere-run" "$small"
expect_loss "TMPDIR a folder that is not there" "$bound" "No such file or directory" "$work/nowhere-run"

if [ -n "${GAS_SPILL_NS:-}" ] && mkdir -p "$work/small-tmp" &&
    mount -t tmpfs -o size=16k tmpfs "$work/small-tmp" 2>/dev/null; then
    TMPDIR=$work/small-tmp run "$work/full-run" "$small"
    # What the disk took: whole blocks of the bound, before the memory's own.
    kept=$(($(wc -l <"$work/full-run/samples.csv") - 2))
    [ "$kept" -gt "$bound" ] && [ $((kept % bound)) -eq 0 ] || fail "a full TMPDIR: $kept samples kept"
    expect_loss "a TMPDIR that fills up" "$kept" "No space left on device" "$work/full-run"
    [ -z "$(ls -A "$work/small-tmp")" ] || fail "the temporary file of the samples is left: $(ls -A "$work/small-tmp")"
else
    echo "SKIP: a TMPDIR that fills up: no tmpfs can be mounted here (not root, or no mount namespace)"
fi
echo "PASS: no sample is lost without a word"
