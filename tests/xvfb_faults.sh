#!/usr/bin/env bash
# The shipped program in a real X server (Xvfb) when things go wrong around it.
#
#   xvfb_faults.sh GAS_BINARY lost [RUNS]
#       The X server ends under the running program, at a random moment (during
#       start-up or among the frames; SIGTERM or SIGKILL), RUNS times (20 by
#       default). Every time the program must end by itself within 10 s, with
#       status 1 and exactly one line on standard error that names the display.
#   xvfb_faults.sh GAS_BINARY startup [RUNS]
#       The same, the X server ended within the first second after the program
#       starts, while it starts up, RUNS times (30): status 1 and one line every
#       time, never the signal of a write to the lost display's socket.
#   xvfb_faults.sh GAS_BINARY box [RUNS]
#       The same while the program's message box is up (its pictures are
#       missing; SDL shows the box from a process of its own), RUNS times (3):
#       status 1 and the line about the display once, beside the two lines that
#       say which pictures are missing.
#   xvfb_faults.sh GAS_BINARY click [RUNS]
#       One quick click (press and release at once, as `xdotool click` sends
#       them) on the close cross ends the program with status 0, RUNS times (3).
#   xvfb_faults.sh GAS_BINARY folder_box [RUNS]
#       On a laptop's screen (1366 x 768), the working folder removed under the
#       program, then F5: the message box that says so lies inside the screen,
#       its text broken into lines, RUNS times (1), in English and in Russian;
#       Return closes it and Escape ends the program with status 0.
#   xvfb_faults.sh GAS_BINARY destroyed [RUNS]
#       Another client destroys the program's window (`xdotool windowclose`) at
#       a random moment after it appears: the program ends with status 0 and
#       nothing on standard error, RUNS times (5).
#
# The random moments come from SEED (printed; set it to repeat a run). Run in
# the folder that holds Pictures/. Each X server takes a display it finds free.
set -eu

fail() {
    echo "FAIL: $*"
    exit 1
}

gas=${1:?usage: xvfb_faults.sh GAS_BINARY lost|startup|box|click|folder_box|destroyed [RUNS]}
mode=${2:?usage: xvfb_faults.sh GAS_BINARY lost|startup|box|click|folder_box|destroyed [RUNS]}
case "$mode" in
    lost) runs=${3:-20} ;;
    startup) runs=${3:-30} ;;
    box) runs=${3:-3} ;;
    click) runs=${3:-3} ;;
    folder_box) runs=${3:-1} ;;
    destroyed) runs=${3:-5} ;;
    *) fail "unknown mode $mode" ;;
esac
[ -x "$gas" ] || fail "$gas is not an executable program"
gas=$(cd "$(dirname "$gas")" && pwd)/$(basename "$gas")
for picture in Pictures/background.bmp Pictures/r.bmp; do
    [ -f "$picture" ] || fail "$PWD/$picture is missing; run in the build folder"
done
for tool in Xvfb xdpyinfo xdotool xwininfo import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (Debian: xvfb, x11-utils, xdotool, imagemagick)"
done

SEED=${SEED:-$(( $(date +%s) % 100000 ))}
echo "SEED=$SEED"
RANDOM=$SEED

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
gas_signal=KILL
xvfb_scratch


stop_xvfb() {
    local signal=${1:-TERM}
    kill -"$signal" "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    # A server killed outright leaves its files behind; the number is ours.
    rm -f "/tmp/.X${DISPLAY#:}-lock" "/tmp/.X11-unix/X${DISPLAY#:}"
}

show_stderr() {
    if [ -s "$work/stderr" ]; then
        echo "  the program's standard error:"
        sed 's/^/  | /' "$work/stderr"
    fi
}

# Starts the program, in FOLDER where one is given, with the options that follow.
start_gas() {
    local folder=${1:-.}
    shift || true
    (cd "$folder" && exec "$gas" "$@") >"$work/stdout" 2>"$work/stderr" </dev/null &
    gas_pid=$!
}

# Waits up to 10 s for the program to end; sets `status`.
wait_gas() {
    local what=$1
    for _ in $(seq 1 100); do
        kill -0 "$gas_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$gas_pid" 2>/dev/null; then
        show_stderr
        fail "$what: the program still runs 10 s later"
    fi
    status=0
    wait "$gas_pid" || status=$?
    gas_pid=""
}

# The colour of one screen pixel, as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p' | head -n 1
}

# Waits for the program's window and a frame with the close cross; sets `window`.
wait_first_frame() {
    window=$(timeout 15 xdotool search --sync --onlyvisible --name '^gas$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || { show_stderr; fail "no window named \"gas\" appeared within 15 s"; }
    for _ in $(seq 1 40); do
        [ "$(pixel 1895 12)" = "255,0,0" ] && return 0
        kill -0 "$gas_pid" 2>/dev/null || { show_stderr; fail "the program ended before its first frame"; }
        sleep 0.25
    done
    show_stderr
    fail "no frame with the red close cross within 10 s"
}

# A random number of milliseconds from 0 to $1, as seconds for sleep.
random_delay() {
    local ms=$(( RANDOM % ($1 + 1) ))
    printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

# Ends the X server by SIGTERM or SIGKILL at random and waits for the program;
# sets `signal`, `took` (ms until the end was seen), `status` and `lines`.
end_display() {
    signal=TERM
    [ $((RANDOM % 2)) -eq 0 ] || signal=KILL
    local killed
    killed=$(date +%s%N)
    stop_xvfb "$signal"
    wait_gas "run $1"
    took=$(( ($(date +%s%N) - killed) / 1000000 ))
    lines=$(wc -l <"$work/stderr")
}

# The program ended with status 1 and said once that the display was lost;
# with `lines` lines on standard error in all.
expect_display_line() {
    local run=$1 expected=$2
    [ "$status" -eq 1 ] || { show_stderr; fail "run $run: status $status, not 1"; }
    [ "$lines" -eq "$expected" ] || { show_stderr; fail "run $run: $lines lines on standard error, not $expected"; }
    [ "$(grep -c "display" "$work/stderr")" -eq 1 ] || { show_stderr; fail "run $run: not one line names the display"; }
}

case "$mode" in
startup)
    # A write to the socket of a display that is gone raises SIGPIPE, which
    # would end the program without a word: the running program ignores it.
    start_xvfb 1920x1080x24
    start_gas
    wait_first_frame
    ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$gas_pid/status")
    (( (16#$ignored >> 12) & 1 )) || fail "the program does not ignore SIGPIPE (SigIgn $ignored)"
    echo "the running program ignores SIGPIPE (SigIgn $ignored)"
    end_display 0
    expect_display_line 0 1
    for run in $(seq 1 "$runs"); do
        start_xvfb 1920x1080x24
        start_gas
        delay=$(random_delay 1000)
        sleep "$delay"
        end_display "$run"
        echo "run $run: X server ended by SIG$signal ${delay}s after start; the program ended ${took} ms later:" \
            "status $status, $lines line(s): $(head -c 200 "$work/stderr")"
        expect_display_line "$run" 1
    done
    echo "PASS: $runs runs ended during start-up: status 1 and one line each time"
    ;;
box)
    mkdir "$work/no_pictures" "$work/alone"
    # A copy of the program with no pictures beside it either: the build's has the build folder's.
    cp "$gas" "$work/alone/gas"
    gas=$work/alone/gas
    for run in $(seq 1 "$runs"); do
        start_xvfb 1920x1080x24
        start_gas "$work/no_pictures"
        for _ in $(seq 1 100); do
            xwininfo -root -children 2>/dev/null | grep -q '"Windows"' && break
            sleep 0.1
        done
        xwininfo -root -children 2>/dev/null | grep -q '"Windows"' || { show_stderr; fail "run $run: no message box"; }
        delay=$(random_delay 500)
        sleep "$delay"
        end_display "$run"
        echo "run $run: X server ended by SIG$signal ${delay}s after the message box appeared; the program ended" \
            "${took} ms later: status $status, $lines line(s)"
        # The two lines that name the missing pictures, and the display's.
        expect_display_line "$run" 3
    done
    echo "PASS: $runs runs ended with the message box up: status 1, the display named once"
    ;;
lost)
    during_frames=0
    for run in $(seq 1 "$runs"); do
        start_xvfb 1920x1080x24
        start_gas
        # Odd runs: somewhere in start-up. Even runs: among the frames.
        if [ $((run % 2)) -eq 1 ]; then
            delay=$(random_delay 1500)
            sleep "$delay"
            moment="${delay}s after start"
        else
            wait_first_frame
            delay=$(random_delay 1000)
            sleep "$delay"
            moment="${delay}s after the first frame"
            during_frames=$((during_frames + 1))
        fi
        signal=TERM
        [ $((RANDOM % 2)) -eq 0 ] || signal=KILL
        killed=$(date +%s%N)
        stop_xvfb "$signal"
        wait_gas "run $run"
        took=$(( ($(date +%s%N) - killed) / 1000000 ))
        lines=$(wc -l <"$work/stderr")
        echo "run $run: X server ended by SIG$signal ${moment}; the program ended ${took} ms later (as seen" \
            "by polling every 0.1 s): status $status, $lines line(s): $(head -c 200 "$work/stderr")"
        [ "$status" -eq 1 ] || { show_stderr; fail "run $run: status $status, not 1"; }
        [ "$lines" -eq 1 ] || { show_stderr; fail "run $run: $lines lines on standard error, not 1"; }
        grep -q "display" "$work/stderr" || fail "run $run: the line does not name the display"
    done
    echo "PASS: $runs runs ($during_frames among the frames): the program ended each time, status 1, one line"
    ;;
click)
    start_xvfb 1920x1080x24
    for run in $(seq 1 "$runs"); do
        start_gas
        wait_first_frame
        xdotool mousemove 1907 12
        sleep "$(random_delay 300)"
        xdotool click 1
        wait_gas "run $run"
        show_stderr
        [ "$status" -eq 0 ] || fail "run $run: a quick click on the cross: status $status, not 0"
        echo "run $run: one quick click on the cross ended the program, status 0"
    done
    echo "PASS: $runs runs: one quick click on the cross ends the program with status 0"
    ;;
folder_box)
    start_xvfb 1366x768x24
    for run in $(seq 1 "$runs"); do
        for lang in en ru; do
            mkdir -p "$work/lesson-folder-with-a-long-name/of-the-second-group"
            ln -sfn "$PWD/Pictures" "$work/lesson-folder-with-a-long-name/of-the-second-group/Pictures"
            start_gas "$work/lesson-folder-with-a-long-name/of-the-second-group" --lang "$lang"
            window=$(timeout 15 xdotool search --sync --onlyvisible --name '^gas$' 2>/dev/null | head -n 1) || true
            [ -n "$window" ] || { show_stderr; fail "run $run ($lang): no window named \"gas\" appeared within 15 s"; }
            sleep 1
            rm -rf "$work/lesson-folder-with-a-long-name"
            xdotool key --window "$window" F5
            # The box: the other window named "gas" (xwininfo names windows in hex).
            box=""
            main=$(printf '0x%x' "$window")
            for _ in $(seq 1 100); do
                box=$(xwininfo -root -children 2>/dev/null | awk -v main="$main" '/"gas"/ && $1 != main {print $1; exit}')
                [ -z "$box" ] || break
                sleep 0.1
            done
            [ -n "$box" ] || { show_stderr; fail "run $run ($lang): no message box after F5"; }
            sleep 0.5  # the box is placed once it is mapped
            geometry=$(xwininfo -id "$box")
            x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
            y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
            w=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
            h=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
            echo "run $run ($lang): the box after the working folder was removed: ${w}x${h} at +$x+$y on 1366x768"
            [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1366 ] && [ $((y + h)) -le 768 ] ||
                fail "run $run ($lang): the box ${w}x${h}+$x+$y does not lie inside the 1366x768 screen"
            # More than one line: the text was broken, not merely short.
            [ "$h" -gt 100 ] || fail "run $run ($lang): the box is ${h} pixels high: one line of text"
            xdotool key --window "$box" Return
            sleep 0.5
            xdotool key --window "$window" Escape
            wait_gas "run $run ($lang)"
            [ "$status" -eq 0 ] || { show_stderr; fail "run $run ($lang): status $status, not 0"; }
        done
    done
    echo "PASS: $runs runs: the box of F5 in a removed folder fits a 1366x768 screen, in English and Russian"
    ;;
destroyed)
    start_xvfb 1920x1080x24
    for run in $(seq 1 "$runs"); do
        start_gas
        wait_first_frame
        delay=$(random_delay 1000)
        sleep "$delay"
        xdotool windowclose "$window" 2>/dev/null || true
        wait_gas "run $run"
        lines=$(wc -l <"$work/stderr")
        echo "run $run: window destroyed ${delay}s after the first frame: status $status, $lines line(s) on standard error"
        [ "$status" -eq 0 ] || { show_stderr; fail "run $run: status $status, not 0"; }
        [ "$lines" -eq 0 ] && [ ! -s "$work/stderr" ] || { show_stderr; fail "run $run: something on standard error"; }
    done
    echo "PASS: $runs runs: a window destroyed by another client ends the program with status 0, silently"
    ;;
esac
