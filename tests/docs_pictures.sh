#!/usr/bin/env bash
# The README's pictures: each one that the README makes with the recorder
# (a line `gas-record ... --png docs/NAME.png`) is made again and must be
# the picture in docs/, byte for byte.
#   docs_pictures.sh SOURCE_DIR GAS_RECORD   (in the folder that holds Pictures/)
set -u
source_dir=$1
record=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
checked=0
while IFS= read -r line; do
    name=$(sed -n 's/.*--png docs\/\([a-z-]*\.png\).*/\1/p' <<<"$line")
    # The options between gas-record and --png, as the README gives them.
    options=$(sed -n 's/.*`gas-record \(.*\) --png docs\/.*/\1/p' <<<"$line")
    # Split as a shell would, without running anything of it.
    mapfile -d '' -t args < <(python3 -c 'import shlex, sys; sys.stdout.write("\0".join(shlex.split(sys.argv[1])))' "$options")
    if ! "$record" "${args[@]}" --png "$out/$name" 2>"$out/stderr"; then
        echo "FAILED: $name: the recorder failed: $(cat "$out/stderr")"
        status=1
    elif ! cmp -s "$out/$name" "$source_dir/docs/$name"; then
        echo "FAILED: docs/$name is not what its command in the README draws: gas-record $options"
        status=1
    else
        echo "ok   docs/$name"
    fi
    checked=$((checked + 1))
done < <(grep -o '`gas-record [^`]* --png docs/[a-z-]*\.png`' "$source_dir/README.md")
[ "$checked" -gt 0 ] || { echo "FAILED: no picture command found in the README"; status=1; }
exit $status
