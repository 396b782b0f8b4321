# Sourced by the scripts that need a private X server (end-to-end tests, platform benchmarks).
#
# start_xvfb SCREEN [LOG]: starts Xvfb with one screen of SCREEN (e.g. 1920x1080x24) on a display
# it picks itself, waits until it accepts connections, and sets xvfb_pid and xvfb_display (":N").
# Xvfb's output goes to LOG (default /dev/null). Returns 1 when no display was reported within ten
# seconds. The caller kills $xvfb_pid when done: set xvfb_pid="" and a trap before calling.
# XVFB_OPTIONS adds options of the server's own (for example -r: no key auto-repeat).
start_xvfb() {
    local screen=$1 log=${2:-/dev/null} number
    number=$(mktemp)
    # Xvfb writes the display number to fd 3 once it accepts connections.
    # shellcheck disable=SC2086 # the options are words of their own
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp ${XVFB_OPTIONS:-} 3>"$number" >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$number" ] && break
        sleep 0.1
    done
    xvfb_display=":$(cat "$number")"
    rm -f "$number"
    [ "$xvfb_display" != ":" ]
}
