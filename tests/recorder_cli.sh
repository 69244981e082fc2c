#!/usr/bin/env bash
# The recorder's command line: bad options and script items exit 2 with one
# line naming them and giving the usage line; a good run writes the picture
# the window would show.
#   recorder_cli.sh [--no-text] GAS_RECORD
# --no-text: a recorder that draws no text (the one under node has no text
# engine of its own; the page's is the browser's). Its English and Russian
# pictures cannot differ, so they are checked to be the same instead.
set -eu
draws_text=1
if [ "${1:-}" = --no-text ]; then
    draws_text=0
    shift
fi
record="${1:?usage: recorder_cli.sh [--no-text] GAS_RECORD}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

expect_refused() {
    local what="$1"; shift
    set +e
    "$record" "$@" >"$out/stdout" 2>"$out/stderr"
    local status=$?
    set -e
    [ "$status" -eq 2 ] || fail "$what: status $status, expected 2"
    [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "$what: expected one line on stderr, got: $(cat "$out/stderr")"
    grep -qF -- "$what" "$out/stderr" || fail "$what: the message does not name it: $(cat "$out/stderr")"
    grep -qF -- "; usage: gas-record [--frames N] " "$out/stderr" || fail "$what: no usage line: $(cat "$out/stderr")"
}

expect_refused "9:Jump" --input "1:Up 9:Jump"
expect_refused "3-1:Up" --input "3-1:Up"
expect_refused "5:left@1,x" --input "5:left@1,x"
expect_refused "Up" --input "Up"
expect_refused "--color" --color red
expect_refused "--frames" --frames many
expect_refused "--png" --png
# An empty file name is no file name: nothing is run, nothing written.
for option in --png --state --csv; do expect_refused "$option" --frames 3 "$option" ""; done

"$record" --frames 3 --input "0-2:F1 1:move@100,100" --png "$out/frame.png" 2>"$out/stderr" \
    || fail "a good run failed: $(cat "$out/stderr")"
[ -s "$out/frame.png" ] || fail "no picture written"
head -c 8 "$out/frame.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || fail "not a PNG"
# Every level of the kit's pixel loops draws the same picture, to the bit: balls,
# the glow of a heated gas, the table, the analysis and the help over them.
script="0-6:Right 10-40:H 45:F2 50-55:F1"
"$record" --frames 55 --input "$script" --png "$out/widest.png" || fail "a run at the widest level failed"
for level in plain sse2 avx2 avx512; do
    GAS_PIXEL_LOOPS=$level "$record" --frames 55 --input "$script" --png "$out/$level.png" 2>/dev/null \
        || fail "a run at the $level level failed"
    cmp -s "$out/widest.png" "$out/$level.png" || fail "the $level level draws another picture"
done
# The program ending by itself before the frame count also ends the run well.
"$record" --frames 50 --input "2:Escape" || fail "a run ended by Escape failed"
# The state after the last frame: the same options give the same file, byte for byte.
script="0-5:Right 8:O+Up 10-12:PageUp 14:left@300,800+Right 16:Delete"
"$record" --frames 20 --input "$script" --state "$out/a.json" || fail "state run failed"
"$record" --frames 20 --input "$script" --state "$out/b.json" || fail "state run failed"
cmp -s "$out/a.json" "$out/b.json" || fail "two runs gave different states"
grep -q '"frame": 20,' "$out/a.json" || fail "the state does not say 20 frames"
grep -q '"count": 1801,' "$out/a.json" || fail "the state does not hold 1801 balls"
grep -q 'null' "$out/a.json" && fail "a number in the state is not finite"
expect_refused "--csv" --csv
# A pause leaves the state as if the paused frames were not there: frames 10 to
# 19 paused, with a step at 15, are 9 frames left out.
"$record" --frames 60 --input "0-2:Right 10:P 12:Up 15:Period 20:P 30-33:PageUp" --state "$out/paused.json" \
    --csv "$out/paused.csv" || fail "paused run failed"
"$record" --frames 51 --input "0-2:Right 21-24:PageUp" --state "$out/plain.json" --csv "$out/plain.csv" \
    || fail "plain run failed"
cmp -s "$out/paused.json" "$out/plain.json" || fail "a pause changed the state"
cmp -s "$out/paused.csv" "$out/plain.csv" || fail "a pause changed the samples"
# The samples: a header and one row per sample, 0, 30, ... of the 51 frames (in Russian, cells
# between semicolons).
[ "$(wc -l <"$out/plain.csv")" -eq 3 ] || fail "expected a header and 2 samples: $(cat "$out/plain.csv")"
sed -n 3p "$out/plain.csv" | awk -F';' '$1 == 30 && $2 + $14 == 1000 { ok = 1 } END { exit !ok }' \
    || fail "the second sample is not frame 30 with 1000 balls: $(sed -n 3p "$out/plain.csv")"
# The language: Russian unless --lang says otherwise; the pictures of the
# languages differ only where words are written, and the states not at all.
expect_refused "pt" --lang pt --frames 1
expect_refused "--lang" --frames 1 --lang
script="0-3:Right 20:F2 25:P 26-27:F1"
languages=(en ru de es)
for lang in default "${languages[@]}"; do
    options=(); [ "$lang" = default ] || options=(--lang "$lang")
    "$record" "${options[@]}" --frames 28 --input "$script" --png "$out/$lang.png" --state "$out/$lang.json" \
        --csv "$out/$lang.csv" || fail "a run in $lang failed"
done
cmp -s "$out/default.png" "$out/ru.png" || fail "the recorder's language is not Russian by default"
for lang in "${languages[@]}"; do
    cmp -s "$out/en.json" "$out/$lang.json" || fail "the language $lang changed the state"
    for other in "${languages[@]}"; do
        [ "$lang" \< "$other" ] || continue
        if [ "$draws_text" -eq 1 ]; then
            cmp -s "$out/$lang.png" "$out/$other.png" && fail "the $lang and the $other pictures are the same"
        else
            cmp -s "$out/$lang.png" "$out/$other.png" || fail "without text the $lang and $other pictures differ"
        fi
    done
done
[ "$draws_text" -eq 1 ] || echo "recorder command line: this recorder draws no text, so the languages'" \
    "pictures are not checked to differ, only to be the same"
# Each CSV header in its language, the English one between commas and the others between semicolons.
header_of() { head -1 "$out/$1.csv" | sed 's/^\xef\xbb\xbf//'; }
expect_header() {
    header_of "$1" | grep -q "^$2" || fail "the $1 CSV header: $(header_of "$1")"
}
expect_header en "frame,top: balls,"
expect_header ru "кадр;сверху: шариков;"
expect_header de "Bild;oben: Kugeln;"
expect_header es "paso;arriba: bolas;"
LC_ALL=C grep -q $'[\xd0\xd1]' <(header_of en) && fail "Cyrillic in the English CSV header"
# The colours safe for colour blindness change the picture, never the gas.
"$record" --colours safe --frames 28 --input "$script" --png "$out/safe.png" --state "$out/safe.json" \
    --csv "$out/safe.csv" || fail "a run in the safe colours failed"
cmp -s "$out/ru.png" "$out/safe.png" && fail "the safe colours drew the same picture"
cmp -s "$out/ru.json" "$out/safe.json" || fail "the safe colours changed the state"
cmp -s "$out/ru.csv" "$out/safe.csv" || fail "the safe colours changed the samples"
expect_refused "--colours" --colours pink --frames 1
echo "recorder command line: all passed"
