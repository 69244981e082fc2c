#!/usr/bin/env bash
# Writes that fail, through the recorder: a full disk, a read-only folder, a
# missing folder, a device, and F5 pressed twice within a second. Every time
# no part of a file and no temporary file is left, a file that was there stays
# as it was, and the reason is told: for the recorder's own files, status 1
# and one line naming the path and the reason; for F5, the program's message
# box (which the recorder prints), while the run goes on.
#
# A full or a read-only disk is a small tmpfs, mounted in a mount namespace of
# this script's own, so that nothing stays mounted however it ends (root
# only). Where none can be had, those rows are skipped with a line that says
# so, and /dev/full still stands for a full disk.
#
#   write_faults.sh GAS_RECORD     (run in the folder that holds Pictures/)
set -eu

fail() {
    echo "FAIL: $*"
    exit 1
}

record=${1:?usage: write_faults.sh GAS_RECORD}
[ -x "$record" ] || fail "$record is not an executable program"
record=$(cd "$(dirname "$record")" && pwd)/$(basename "$record")
pictures=$PWD/Pictures
[ -f "$pictures/background.bmp" ] || fail "$pictures/background.bmp is missing; run in the build folder"

# Mounts made from here on vanish with the namespace.
if [ -z "${GAS_WRITE_FAULTS_NS:-}" ] && [ "$(id -u)" -eq 0 ] &&
    unshare --mount --propagation private true 2>/dev/null; then
    GAS_WRITE_FAULTS_NS=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
    local folder
    for folder in "$work"/*; do
        if mountpoint -q "$folder"; then umount "$folder" || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
mounts=yes
[ -n "${GAS_WRITE_FAULTS_NS:-}" ] || mounts=no

# A folder for a run, beside the pictures: tmpfs with OPTIONS, or a plain one.
# Its contents are left as they are, for `folder_is` to compare with.
make_folder() {
    local name=$1 options=${2:-}
    mkdir -p "$work/$name"
    if [ -n "$options" ]; then
        mount -t tmpfs -o "size=$options" tmpfs "$work/$name" || return 1
    fi
    ln -s "$pictures" "$work/$name/Pictures"
}

# The names in a folder, hidden ones too, on one line.
listing() {
    (cd "$1" && ls -A | tr '\n' ' ')
}

# Runs the recorder in a folder; sets `status`, keeps its standard error.
run() {
    local folder=$1
    shift
    status=0
    (cd "$folder" && "$record" "$@") >"$work/stdout" 2>"$work/stderr" || status=$?
}

expect_status() {
    [ "$status" -eq "$1" ] || { cat "$work/stderr"; fail "$2: status $status, expected $1"; }
}

# The files of a good run, to compare with.
make_folder reference
run "$work/reference" --frames 40 --input "0-2:Right 20-24:PageUp" --state state.json --csv samples.csv \
    --png frame.png
expect_status 0 "a run that writes everything"
for n in 540 543; do
    run "$work/reference" --frames "$n" --csv "f5-$n.csv"
    expect_status 0 "a run of $n frames"
done

# ---- The recorder's own files ----
# FOLDER | tmpfs options (empty: a plain folder) | the reason told
folders=(
    "full|12k|No space left on device"
    "readonly|64k,ro|Read-only file system"
    "missing/below||No such file or directory"
)
for row in "${folders[@]}"; do
    IFS='|' read -r name options reason <<<"$row"
    if [ -n "$options" ] && [ "$mounts" = no ]; then
        echo "SKIP: $name: no tmpfs can be mounted here (not root, or no mount namespace)"
        continue
    fi
    folder=$work/$name
    if [ "$name" != "${name%/below}" ]; then
        folder=$work/$name  # the folder is never made
    else
        make_folder "$name" "${options%,ro}" || {
            echo "SKIP: $name: mount -t tmpfs failed"
            continue
        }
        # A file of each name that is there already (on "full", a page each,
        # all it has room for): a failed write keeps it.
        [ "$name" = readonly ] || for file in state.json samples.csv frame.png; do echo old >"$folder/$file"; done
        [ "$name" != readonly ] || mount -o remount,ro "$folder"
        before=$(listing "$folder")
    fi
    for option in --state:state.json --csv:samples.csv --png:frame.png; do
        flag=${option%%:*} file=$folder/${option#*:}
        run "$work/reference" --frames 40 --input "0-2:Right 20-24:PageUp" "$flag" "$file"
        expect_status 1 "$name $flag"
        [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$name $flag: not one line: $(cat "$work/stderr")"
        # The temporary file beside the target is what failed, and the line names it too.
        [[ "$(cat "$work/stderr")" == "gas-record: cannot write $file: no temporary file could be written beside it ($(dirname "$file")/.$(basename "$file")."*".part): $reason" ]] ||
            fail "$name $flag: the line does not name the path, the file that failed and the reason: $(cat "$work/stderr")"
        if [ -d "$folder" ]; then
            [ "$(listing "$folder")" = "$before" ] || fail "$name $flag: the folder now holds: $(listing "$folder")"
            [ "$name" = readonly ] || [ "$(cat "$file")" = old ] || fail "$name $flag: the file that was there changed"
        fi
    done
    echo "ok   --state, --csv and --png into $name: status 1, \"$reason\", nothing left, nothing lost"
done

# A device is written in place: /dev/full is a full disk that is never
# replaced; a link to a pipe (standard output) gets the whole file.
run "$work/reference" --frames 40 --input "0-2:Right 20-24:PageUp" --state /dev/full
expect_status 1 "/dev/full"
grep -qxF "gas-record: cannot write /dev/full: No space left on device" "$work/stderr" ||
    fail "/dev/full: $(cat "$work/stderr")"
[ -c /dev/full ] || fail "/dev/full is no longer a device"
(cd "$work/reference" && "$record" --frames 40 --input "0-2:Right 20-24:PageUp" --state /dev/stdout | cat >"$work/piped.json")
cmp -s "$work/piped.json" "$work/reference/state.json" || fail "the state written to a pipe differs"
echo "ok   devices and pipes are written in place"

# ---- F5 ----
# Twice within a second: two files, neither replacing the other.
make_folder twice
run "$work/twice" --frames 545 --input "540:F5 542:F5"
expect_status 0 "F5 twice"
set -- "$work"/twice/gas-*.csv
[ $# -eq 2 ] || fail "F5 twice: $# files: $(listing "$work/twice")"
cmp -s "$1" "$work/reference/f5-540.csv" || cmp -s "$2" "$work/reference/f5-540.csv" || fail "F5 twice: the first export is lost"
cmp -s "$1" "$work/reference/f5-543.csv" || cmp -s "$2" "$work/reference/f5-543.csv" || fail "F5 twice: the second export is lost"
[ "$(listing "$work/twice")" = "Pictures $(basename "$1") $(basename "$2") " ] || fail "F5 twice: $(listing "$work/twice")"
echo "ok   F5 twice within a second: $(basename "$1") and $(basename "$2")"

# A disk with room for the first export only, and a read-only folder: the
# first file stays whole, the second write leaves nothing, the box says why.
pages=$(( ($(wc -c <"$work/reference/f5-540.csv") + 4095) / 4096 ))
# FOLDER | tmpfs options | exports kept | the reason told
rows=(
    "nearly-full|$((pages * 4))k|1|No space left on device"
    "readonly-f5|64k,ro|0|Read-only file system"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name options kept reason <<<"$row"
    if [ "$mounts" = no ]; then
        echo "SKIP: F5 in $name: no tmpfs can be mounted here (not root, or no mount namespace)"
        continue
    fi
    make_folder "$name" "${options%,ro}" || { echo "SKIP: F5 in $name: mount -t tmpfs failed"; continue; }
    [ "$options" = "${options%,ro}" ] || mount -o remount,ro "$work/$name"
    run "$work/$name" --frames 545 --input "540:F5 542:F5"
    expect_status 0 "F5 in $name"
    set -- $(cd "$work/$name" && ls -A | grep -v '^Pictures$' || true)
    [ $# -eq "$kept" ] || fail "F5 in $name: the folder holds $*"
    [ "$kept" -eq 0 ] || cmp -s "$work/$name/$1" "$work/reference/f5-540.csv" || fail "F5 in $name: the first export changed"
    told=$(grep -cF "message box: Не удалось записать отсчёты в папку $work/$name ($reason). Отсчёты не потеряны" \
        "$work/stderr" || true)
    [ "$told" -eq $((2 - kept)) ] || fail "F5 in $name: $told boxes say \"$reason\": $(cat "$work/stderr")"
    echo "ok   F5 in $name: $kept export(s) whole, nothing else left, the box says \"$reason\""
done
echo "PASS: writes that fail lose nothing and say why"
