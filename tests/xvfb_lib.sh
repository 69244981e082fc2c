# Shared by the scripts that run the program under Xvfb. The caller defines
# `fail`, and calls xvfb_scratch before it starts anything.

# xvfb_scratch: the scratch folder `work`, and a clean-up at the script's exit
# that ends the program (`gas_pid`, with the signal `gas_signal`, TERM unless
# set) and the server (`xvfb_pid`), and removes the folder.
xvfb_scratch() {
    work=$(mktemp -d)
    xvfb_pid=""
    gas_pid=""
    trap xvfb_cleanup EXIT
}
xvfb_cleanup() {
    if [ -n "$gas_pid" ]; then
        kill -"${gas_signal:-TERM}" "$gas_pid" 2>/dev/null || true
        wait "$gas_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}

# start_xvfb GEOMETRY: an X server of that screen (e.g. 1920x1080x24) on a
# display that the server itself finds free and tells (-displayfd), so that
# scripts run side by side never share one; DISPLAY is set to it.
# -noreset: atoms made before the program starts stay when their maker leaves.
# -br: a black root, so that nothing but the program's window shows.
start_xvfb() {
    local geometry=$1 n=""
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset -br 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        n=$(tr -d '[:space:]' <"$work/display")
        if [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=":$n"
            echo "Xvfb runs on :$n at $geometry"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    cat "$work/xvfb.log"
    fail "could not start Xvfb"
}
