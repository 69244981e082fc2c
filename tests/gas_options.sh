#!/usr/bin/env bash
# The shipped program's command line: each option or size it does not take
# gets one line of usage on standard error and status 2, before any window
# (so also where there is no display).
#
# Usage: gas_options.sh GAS_BINARY
set -eu

gas=${1:?usage: gas_options.sh GAS_BINARY}
[ -x "$gas" ] || { echo "FAIL: $gas is not an executable program"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
while IFS= read -r line; do
    # shellcheck disable=SC2086  # the words of a case are its arguments
    set -- $line
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 timeout 10 "$gas" "$@" \
        >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
    lines=$(wc -l <"$work/stderr")
    if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -q "usage: gas \[--window \[WIDTHxHEIGHT\]\]" "$work/stderr"; then
        echo "FAIL: gas $line: status $status, $lines lines on standard error:"
        sed 's/^/  | /' "$work/stderr"
        failed=1
    else
        echo "ok: gas $line: $(cat "$work/stderr")"
    fi
done <<'CASES'
--bogus
-w
--window 800
--window 800x
--window x450
--window 800x450x2
--window 63x450
--window 800x16385
--window 0x0
--window -800x450
--window 800X450
--window 99999999999x450
--window 800x450 --window
--help-me
--lang
--lang xx
--lang EN
--window 800x450 --lang pt
--lang en --window 800x
CASES
# The usage line speaks the language asked for: by --lang, else by the environment.
for asked in "LANG=ru_RU.UTF-8|--bogus" "LC_ALL=ru_RU.UTF-8 LANG=en_GB.UTF-8|--window 1x1" "LANG=C|--lang ru --bogus"; do
    IFS='|' read -r environment arguments <<<"$asked"
    status=0
    # shellcheck disable=SC2086  # the words are the variables and the arguments
    env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES $environment timeout 10 "$gas" $arguments \
        >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
    if [ "$status" -ne 2 ] || [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -q "как запускать: gas" "$work/stderr"; then
        echo "FAIL: $environment gas $arguments: status $status, not the Russian usage:"
        sed 's/^/  | /' "$work/stderr"
        failed=1
    else
        echo "ok: $environment gas $arguments: $(cat "$work/stderr")"
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "PASS: every bad command line gets one line of usage and status 2"
