#!/usr/bin/env bash
# The editor under a Wayland compositor with no X server of its own (SDL_VIDEODRIVER=wayland,
# DISPLAY unset):
# 1. weston's headless back end offers no seat (no keyboard or pointer), on which SDL 2.26
#    crashes while starting its Wayland driver: the editor must refuse it in one line, exit 1.
# 2. weston on a private Xvfb (its X11 back end, which has a seat): the main window shows its
#    picture through SDL's window surface (read back from the screen) and a character typed with
#    xdotool into the compositor reaches it; the editor itself starts there and ends on SIGTERM.
# Skipped (exit 77) when weston is missing or cannot run here.
# Usage: wayland-weston.sh <scrivlet> <wayland_window_check>
set -u
scrivlet=$1
check=$2
work=$(mktemp -d /tmp/scrivlet-wayland-XXXXXX)
source "$(dirname "$0")/../../scripts/xvfb.sh"
# SDL's Wayland driver, libdecor and the plugins they load keep allocations until the process
# ends, some from libraries without symbols: under the sanitizer build leaks are not looked for
# here (the other tests cover the editor's own code).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb_pid=""
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for f in "$work"/*.log "$work"/*.err "$work"/*.out; do
        [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }
    done
    exit 1
}
skip() {
    echo "SKIP: $*"
    exit 77
}

command -v weston >/dev/null || skip "weston is not installed (scripts/install-deps installs it)"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=wayland

# Starts weston with the given back end on socket $1 and waits for the socket.
start_weston() {
    local socket=$1
    shift
    weston --socket="$socket" --idle-time=0 "$@" >"$work/weston-$socket.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && return 0
        sleep 0.1
    done
    return 1
}

# 1. Headless: refused in one line, no crash.
start_weston headless --backend=headless-backend.so ||
    skip "weston's headless back end does not start here"
WAYLAND_DISPLAY=headless timeout 20 "$scrivlet" --new-instance >"$work/headless.out" 2>"$work/headless.err"
code=$?
[ "$code" -eq 1 ] || fail "under headless weston the editor exited with $code, not 1"
grep -q "^Couldn't open the window: wayland: the compositor offers no seat" "$work/headless.err" ||
    fail "the editor did not say why it cannot run under headless weston"
[ -e "$XDG_CONFIG_HOME/Scrivlet/scrivlet.dmp" ] && fail "the editor crashed under headless weston"

# 2. Weston with a seat, nested in a private Xvfb that only the compositor talks to.
start_xvfb 1024x768x24 "$work/xvfb.log" || fail "Xvfb did not start"
DISPLAY="$xvfb_display" start_weston nested --backend=x11-backend.so --use-pixman \
    --width=800 --height=600 || skip "weston's X11 back end does not start here"
export WAYLAND_DISPLAY=nested

"$check" >"$work/check.out" 2>"$work/check.err" &
check_pid=$!
pids+=($check_pid)
for _ in $(seq 100); do
    grep -q "^shown" "$work/check.out" && break
    sleep 0.1
done
grep -q "^shown" "$work/check.out" || fail "the window did not open under weston"
sleep 1

# The compositor's own window on the X display holds everything it shows.
compositor=$(DISPLAY="$xvfb_display" timeout 10 xdotool search --sync --class 'weston' | head -n 1)
[ -n "$compositor" ] || fail "no weston window on the X display"
DISPLAY="$xvfb_display" import -window root "$work/screen.png" || fail "could not read the screen"
share=$(convert "$work/screen.png" -fill white -opaque '#336699' -fill black +opaque white \
    -format '%[fx:mean]' info:)
awk -v s="$share" 'BEGIN { exit !(s > 0.1) }' ||
    fail "the window's picture is not on the screen (share of its colour: $share)"
convert "$work/screen.png" "$(dirname "$check")/wayland-window.png" 2>/dev/null

# Keyboard focus: the compositor's window takes it from the X server, and a click on the window's
# picture makes weston give it to the window (a window mapped on a busy machine may not have it
# yet). The character is sent again until it arrives, then Escape.
read -r width height left top < <(convert "$work/screen.png" -fill black +opaque '#336699' \
    -trim -format '%w %h %X %Y' info:)
DISPLAY="$xvfb_display" xdotool windowfocus --sync "$compositor"
DISPLAY="$xvfb_display" xdotool mousemove $((left + width / 2)) $((top + height / 2)) click 1
for _ in $(seq 20); do
    DISPLAY="$xvfb_display" xdotool key a
    sleep 0.5
    grep -q "^typed 97" "$work/check.out" && break
done
DISPLAY="$xvfb_display" xdotool key Escape
wait "$check_pid"
code=$?
grep -q "^typed 97" "$work/check.out" || fail "the character a did not arrive"
[ "$code" -eq 0 ] || fail "the window check exited with $code"

# The editor itself starts under this compositor and ends in order on SIGTERM.
"$scrivlet" --new-instance >"$work/editor.out" 2>"$work/editor.err" &
editor=$!
pids+=($editor)
for _ in $(seq 200); do
    grep -q "StartTime was" "$work/editor.err" && break
    sleep 0.1
done
grep -q "StartTime was" "$work/editor.err" || fail "the editor did not start under weston"
kill -TERM "$editor"
wait "$editor"
code=$?
[ "$code" -eq 18 ] || fail "the editor exited with $code after SIGTERM, not 18"
echo "PASS: refused headless weston in one line; shown, typed into and ended under weston"
