#!/usr/bin/env bash
# The two programs' command lines as getopt_long reads them: --help on
# standard output with status 0, --version with the project's version,
# --opt=value as well as --opt value; and a table of command lines each
# refused with status 2 and one line on standard error that says why, its
# echoes with their control bytes escaped.
#   command_lines.sh GAS GAS_RECORD VERSION     (run in the folder that holds Pictures/)
set -eu
gas=${1:?usage: command_lines.sh GAS GAS_RECORD VERSION}
record=${2:?usage: command_lines.sh GAS GAS_RECORD VERSION}
version=${3:?usage: command_lines.sh GAS GAS_RECORD VERSION}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# Runs a program without a display, in English unless LANG says otherwise;
# sets `status`, keeps its two outputs.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES LANG="${LANG_FOR_RUN:-C.UTF-8}" \
        timeout 60 "$@" >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
}

# ---- --help and --version ----
for program in "$gas" "$record"; do
    name=$(basename "$program")
    for help in --help -h; do
        run "$program" "$help"
        [ "$status" -eq 0 ] || fail "$name $help: status $status"
        [ ! -s "$out/stderr" ] || fail "$name $help wrote on standard error: $(cat "$out/stderr")"
        head -1 "$out/stdout" | grep -q "^usage: $name " || fail "$name $help: no usage line first: $(head -1 "$out/stdout")"
        for option in $(head -1 "$out/stdout" | grep -o -- '--[a-z]*' | sort -u); do
            grep -q -- "^ *$option" "$out/stdout" || fail "$name $help: $option is in the usage but not explained"
        done
    done
    for asked in --version -V; do
        run "$program" "$asked"
        [ "$status" -eq 0 ] || fail "$name $asked: status $status"
        grep -qx "$name\( (gas)\)\? $version" "$out/stdout" || fail "$name $asked: $(cat "$out/stdout")"
    done
done
LANG_FOR_RUN=ru_RU.UTF-8 run "$gas" --help
[ "$status" -eq 0 ] && grep -q "^как запускать: gas " "$out/stdout" && grep -q "показать эту справку" "$out/stdout" ||
    fail "gas --help in Russian: $(head -3 "$out/stdout")"
echo "ok   --help and --version of both programs"

# ---- --opt=value is --opt value ----
script="0-3:Right 10-14:PageUp 20:F2"
run "$record" --frames 30 --input "$script" --lang en --state "$out/spaced.json" --csv "$out/spaced.csv"
[ "$status" -eq 0 ] || fail "a run with spaced values: $(cat "$out/stderr")"
run "$record" --frames=30 --input="$script" --lang=en --state="$out/joined.json" --csv="$out/joined.csv"
[ "$status" -eq 0 ] || fail "a run with --opt=value: $(cat "$out/stderr")"
cmp -s "$out/spaced.json" "$out/joined.json" && cmp -s "$out/spaced.csv" "$out/joined.csv" ||
    fail "--opt=value gives other files than --opt value"
grep -q '"frame": 30,' "$out/joined.json" || fail "--frames=30 did not run 30 frames"
head -1 "$out/joined.csv" | grep -q "frame,top: balls" || fail "--lang=en is not English"
# gas reads its options the same way: a value after '=' is refused for the same reason as a spaced one.
for pair in "--lang=pt|--lang pt" "--window=800|--window 800" "--script=9:Jump|--script 9:Jump"; do
    IFS='|' read -r joined spaced <<<"$pair"
    # shellcheck disable=SC2086  # the words are the arguments
    run "$gas" $joined
    cp "$out/stderr" "$out/joined.err"
    # shellcheck disable=SC2086
    run "$gas" $spaced
    [ "$status" -eq 2 ] && cmp -s "$out/stderr" "$out/joined.err" ||
        fail "gas $joined and gas $spaced differ: $(cat "$out/joined.err") / $(cat "$out/stderr")"
done
echo "ok   --opt=value reads as --opt value"

# ---- Refused command lines ----
# Each row: the program (record or gas) | the arguments, split at tabs ("\t")
# | words the one line on standard error must hold. Every row exits with 2.
bel=$'\a'
esc=$'\e'
rows=(
    "record|--frames\t 5|bad frame count in --frames \" 5\": not a number of plain digits"
    "record|--frames\t+5|bad frame count in --frames \"+5\": not a number of plain digits"
    "record|--frames\t-0|bad frame count in --frames \"-0\": not a number of plain digits"
    "record|--frames=5x|\"5x\": not a number of plain digits"
    "record|--frames\t0x10|\"0x10\": not a number of plain digits"
    "record|--frames\t100000001|\"100000001\": too large (at most 100000000)"
    "record|--frames\t99999999999999999999999|too large (at most 100000000)"
    "record|--frames=|bad frame count in --frames \"\": not a number of plain digits"
    "record|--input\t0:Bogus\t--input\t0:Up|option \"--input\" is given twice"
    "record|--lang\ten\t--lang=ru|option \"--lang\" is given twice"
    "record|--frames\t5\t--frames\t5|option \"--frames\" is given twice"
    "record|--input\t0:Bogus|in --input: bad script item 0:Bogus: unknown key \"Bogus\" (the nearest is"
    "record|--input\t0-x:Up|the frame number \"x\" is not a number of plain digits"
    "record|--input\t5:click@1920,5|the point 1920,5 is off the screen"
    "record|--color\tred|unknown option \"--color\""
    "record|--colours\tred|unknown colours in --colours \"red\" (only safe)"
    "record|-x|unknown option \"-x\""
    "record|--help=yes|option \"--help\" takes no value"
    "record|--png|option \"--png\" needs a value"
    "record|--state=|option \"--state\" needs a file name, not an empty one"
    "record|--lang=pt|unknown language in --lang \"pt\" (there are en, ru, de, es)"
    "record|shot.png|unexpected argument \"shot.png\" (every value follows its option)"
    "record|--frames\t5\t--\t--png|unexpected argument \"--png\""
    "record|--lang\tr${esc}[31mu|unknown language in --lang \"r\\x1B[31mu\""
    "record|--input\t0:Up${bel}|bad script item 0:Up\\x07: unknown key \"Up\\x07\""
    "record|--co${esc}|unknown option \"--co\\x1B\""
    "gas|--window\t800x450\t--window|option \"--window\" is given twice"
    "gas|--lang\ten\t--lang\tru|option \"--lang\" is given twice"
    "gas|--version=2|option \"--version\" takes no value"
    "gas|--script|option \"--script\" needs a value"
    "gas|--script\t0-3:Up+Jump|bad script in --script: bad script item 0-3:Up+Jump: unknown key \"Jump\""
    "gas|--script\t3-1:Up|bad script in --script: bad script item 3-1:Up: the range 3-1 ends before it begins"
    "gas|--window\t800x450\tstray|unexpected \"stray\""
    "gas|--window=1x1|bad window size \"1x1\" (each side 64 to 16384 pixels)"
    "gas|--lang\tx${bel}y|unknown language \"x\\x07y\""
)
for row in "${rows[@]}"; do
    IFS='|' read -r which arguments words <<<"$row"
    program=$record
    [ "$which" = record ] || program=$gas
    IFS=$'\t' read -r -a argv <<<"${arguments//\\t/$'\t'}"
    run "$program" "${argv[@]}"
    shown="$which ${arguments//\\t/ }"
    [ "$status" -eq 2 ] || fail "$shown: status $status, expected 2: $(cat "$out/stderr")"
    [ "$(wc -l <"$out/stderr")" -eq 1 ] || fail "$shown: not one line on standard error: $(cat "$out/stderr")"
    grep -qF -- "$words" "$out/stderr" || fail "$shown: the line does not say \"$words\": $(cat "$out/stderr")"
    grep -qF -- "; usage: $(basename "$program") " "$out/stderr" || fail "$shown: no usage: $(cat "$out/stderr")"
    LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$out/stderr" && fail "$shown: a control byte is echoed raw"
    [ ! -s "$out/stdout" ] || fail "$shown: wrote on standard output: $(cat "$out/stdout")"
done
echo "ok   ${#rows[@]} refused command lines, each with status 2 and its reason"

# The refusals speak the program's language: Russian by the environment.
LANG_FOR_RUN=ru_RU.UTF-8 run "$gas" --lang en --lang ru
grep -q "^gas: option \"--lang\" is given twice; usage: gas " "$out/stderr" || fail "after --lang en: $(cat "$out/stderr")"
LANG_FOR_RUN=ru_RU.UTF-8 run "$gas" --script "0:Jump"
[ "$status" -eq 2 ] && grep -q "^gas: неверный сценарий в --script: bad script item 0:Jump" "$out/stderr" ||
    fail "a bad script in Russian: $(cat "$out/stderr")"
echo "ok   gas refuses in its language"

# ---- A write that fails names the file that failed ----
# /proc takes no new file, though /proc/version itself is a regular file.
run "$record" --frames 1 --state /proc/version
[ "$status" -eq 1 ] || fail "--state /proc/version: status $status"
[[ "$(cat "$out/stderr")" == "gas-record: cannot write /proc/version: no temporary file could be written beside it (/proc/.version."*".part): No such file or directory" ]] ||
    fail "--state /proc/version does not name the temporary file: $(cat "$out/stderr")"
echo "ok   a failed write names the temporary file that could not be made"
echo "PASS: both command lines take what they say and refuse the rest with a reason"
