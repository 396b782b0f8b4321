#!/usr/bin/env bash
# The editor's frame loop on a private Xvfb display:
#   idle:          CPU time of the whole editor over 10 s with its window open and nothing
#                  happening (from /proc/<pid>/task/*/schedstat);
#   key to screen: 1,000 keys sent by xdotool at 1920x1080, each measured by the editor's opt-in
#                  latency trace from the moment the key was read to the end of the flip showing it:
#                  a sentence typed and taken back with Backspace, over and over, so that the line
#                  stays inside the window as a typed line mostly does;
#   typing at line 1,500,000 of the 100 MB test file: the same figures for the same 1,000 keys;
#   start-up:      from starting the program to its first shown frame, with the whole main layout
#                  and Python, over 10 starts.
# Usage: bench/run-frameloop.sh <bench folder>
set -euo pipefail
bench=${1:-build/bench}
scrivlet=$(cd "$bench/.." && pwd)/scrivlet
[ -x "$scrivlet" ] || { echo "no editor at $scrivlet"; exit 1; }
# The large-document test file of bench/run-views.sh, when it has been made.
big=$(realpath -m "$bench/../bench-data/document-100mb.txt")

source "$(dirname "$0")/../scripts/xvfb.sh"
xvfb_pid=""
editor=""
work=$(mktemp -d /tmp/scrivlet-bench-gui-XXXXXX)
bus_pid=""
cleanup() {
    [ -n "$editor" ] && kill -9 "$editor" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb 1920x1080x24 || { echo "Xvfb did not start"; exit 1; }
export DISPLAY="$xvfb_display" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
home="$XDG_CONFIG_HOME/Scrivlet"
mkdir -p "$home" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"
# A desktop session always has a session bus, which the window system's input-method probe
# talks to; without one, that probe would launch a bus of its own at every start.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus-address" \
        4>"$work/bus-pid"
    bus_pid=$(cat "$work/bus-pid")
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
    export DBUS_SESSION_BUS_ADDRESS
    echo "(no session bus in this environment: started one as a desktop session has, $DBUS_SESSION_BUS_ADDRESS)"
fi

# start_editor WIDTH HEIGHT [FILE]: starts the editor with the latency trace and waits for its
# first frame.
start_editor() {
    printf 'MainWindowLeft = 0\nMainWindowTop = 0\nMainWindowWidth = %d\nMainWindowHeight = %d\nMainWindowMaximised = 0\n' \
        "$1" "$2" >"$home/widget_history.txt"
    rm -f "$work/trace"
    SCRIVLET_TRACE_LATENCY="$work/trace" "$scrivlet" --new-instance ${3:+"$3"} >/dev/null \
        2>"$work/editor.err" &
    editor=$!
    for _ in $(seq 3000); do
        grep -q "first-frame" "$work/trace" 2>/dev/null && return 0
        sleep 0.01
    done
    echo "the editor showed no frame"; cat "$work/editor.err"; exit 1
}
stop_editor() {
    kill -TERM "$editor" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$editor" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$editor" 2>/dev/null || true
    wait "$editor" 2>/dev/null || true
    editor=""
}
cpu_ns() {
    local total=0 run rest
    for stat in /proc/"$editor"/task/*/schedstat; do
        read -r run rest <"$stat" || continue
        total=$((total + run))
    done
    echo "$total"
}
# typing_keys N: xdotool key names of N keys: a sentence, then as many Backspaces, repeated.
typing_keys() {
    local sentence="the quick brown fox jumps over the lazy dog" keys=() i c
    while [ "${#keys[@]}" -lt "$1" ]; do
        for ((i = 0; i < ${#sentence}; i++)); do
            c=${sentence:i:1}
            [ "$c" = " " ] && c=space
            keys+=("$c")
        done
        for ((i = 0; i < ${#sentence}; i++)); do keys+=(BackSpace); done
    done
    echo "${keys[@]:0:$1}"
}

# percentile P < numbers: the value at rank ceil(P/100 * n).
percentile() {
    sort -g | awk -v p="$1" '{ v[NR] = $1 } END { r = int(p / 100 * NR); if (r < p / 100 * NR) r++; if (r < 1) r = 1; printf "%.3f", v[r] }'
}

echo "== idle: window 1280x800 open, nothing happening, 10 s"
start_editor 1280 800
sleep 2
cpu0=$(cpu_ns); t0=$(date +%s%N)
sleep 10
cpu1=$(cpu_ns); t1=$(date +%s%N)
stop_editor
awk -v c=$((cpu1 - cpu0)) -v t=$((t1 - t0)) 'BEGIN {
    printf "idle CPU: %.2f %% of one core (goal <= 0.5 %%; the 1 ms polling loop it replaces: about 5 %%)\n", 100 * c / t }'

echo "== key to screen: 1,000 keys at 1920x1080"
start_editor 1920 1080
# The title names the current document ("Scrivlet - [...]").
window=$(timeout 20 xdotool search --sync --name '^Scrivlet( - |$)' | head -n 1)
[ -n "$window" ] || { echo "no window titled Scrivlet"; exit 1; }
sleep 0.5
cpu0=$(cpu_ns)
timeout 120 xdotool key --window "$window" --delay 8 $(typing_keys 1000) ||
    echo "xdotool did not finish sending the keys"
sleep 1
cpu1=$(cpu_ns)
stop_editor
grep '^key ' "$work/trace" | cut -d' ' -f2 >"$work/keys"
grep '^key ' "$work/trace" | cut -d' ' -f3 >"$work/key-cpu"
count=$(wc -l <"$work/keys")
echo "frames with keys traced: $count (1,000 sent)"
echo "key to screen: median $(percentile 50 <"$work/keys") ms (goal <= 1 ms), 99th percentile $(percentile 99 <"$work/keys") ms (goal <= 3 ms)"
echo "main thread's processor time from a key's frame to its flip: median $(percentile 50 <"$work/key-cpu") ms, 99th percentile $(percentile 99 <"$work/key-cpu") ms"
awk -v c=$((cpu1 - cpu0)) 'BEGIN { printf "whole editor while typing: %.3f ms of processor time a key\n", c / 1e6 / 1000 }'
echo "machine load while typing: $(cut -d' ' -f1-3 /proc/loadavg)"

# key_figures LABEL: the key-to-screen figures of the trace.
key_figures() {
    grep '^key ' "$work/trace" | cut -d' ' -f2 >"$work/keys"
    grep '^key ' "$work/trace" | cut -d' ' -f3 >"$work/key-cpu"
    echo "$1: median $(percentile 50 <"$work/keys") ms (goal <= 1 ms), 99th percentile $(percentile 99 <"$work/keys") ms (goal <= 3 ms); $(wc -l <"$work/keys") frames with keys"
    echo "  main thread's processor time from a key's frame to its flip: median $(percentile 50 <"$work/key-cpu") ms, 99th percentile $(percentile 99 <"$work/key-cpu") ms"
}

if [ -s "$big" ]; then
    echo "== key to screen at line 1,500,000 of $big: 1,000 keys at 1920x1080"
    start_editor 1920 1080 "$big"
    window=$(timeout 20 xdotool search --sync --name '^Scrivlet - ' | head -n 1)
    sleep 1
    # Ctrl+G asks for the line on the command line.
    xdotool keydown ctrl; sleep 0.1; xdotool key g; sleep 0.1; xdotool keyup ctrl; sleep 0.3
    xdotool type --delay 30 1500000
    xdotool key Return
    sleep 1
    : >"$work/trace"
    timeout 120 xdotool key --window "$window" --delay 8 $(typing_keys 1000) ||
        echo "xdotool did not finish sending the keys"
    sleep 1
    stop_editor
    key_figures "typing at line 1,500,000"
    echo "machine load while typing: $(cut -d' ' -f1-3 /proc/loadavg)"
else
    echo "(no $big: bench/run-views.sh makes it; typing at line 1,500,000 not measured)"
fi

echo "== start to first frame: 10 starts, main layout and Python"
: >"$work/starts"
: >"$work/start-cpu"
: >"$work/start-main-cpu"
: >"$work/start-main-wait"
# Each start is timed without polling for its first frame: the trace is a FIFO that this script
# reads from, blocked, until the editor writes its first line. A polling loop starts a grep and a
# sleep every 10 ms, and on a two-core machine those take a core from the start being measured.
mkfifo "$work/start-trace"
# Opened for reading and writing, the FIFO never blocks the open on either side.
exec 3<>"$work/start-trace"
for _ in $(seq 10); do
    while read -r -t 0.01 _ <&3; do :; done
    printf 'MainWindowLeft = 0\nMainWindowTop = 0\nMainWindowWidth = 1280\nMainWindowHeight = 800\nMainWindowMaximised = 0\n' \
        >"$home/widget_history.txt"
    begin=$(date +%s.%N)
    SCRIVLET_TRACE_LATENCY="$work/start-trace" "$scrivlet" --new-instance >/dev/null \
        2>"$work/editor.err" &
    editor=$!
    if ! IFS= read -r -t 30 first_line <&3; then
        echo "the editor showed no frame"
        cat "$work/editor.err"
        exit 1
    fi
    echo "$first_line" >"$work/trace"
    # The editor writes the processor time it used up to its first frame (all threads), a figure
    # that a busy machine inflates far less than the wall-clock one.
    awk '/^first-frame/ { print $3; exit }' "$work/trace" >>"$work/start-cpu"
    awk '/^first-frame/ { print $4; exit }' "$work/trace" >>"$work/start-main-cpu"
    awk '/^first-frame/ { print $5; exit }' "$work/trace" >>"$work/start-main-wait"
    first=$(awk '/^first-frame/ { print $2; exit }' "$work/trace")
    awk -v a="$begin" -v b="$first" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }' >>"$work/starts"
    stop_editor
done
echo "start to first frame: median $(percentile 50 <"$work/starts") ms, slowest $(percentile 100 <"$work/starts") ms (goal: median <= 150 ms; vim -u NONE starts in about 8 ms, for scale)"
echo "CPU time to the first frame: median $(percentile 50 <"$work/start-cpu") ms (all threads), $(percentile 50 <"$work/start-main-cpu") ms (the main thread)"
echo "the main thread's wait for a core (ready to run, the machine busy) before the first frame: median $(percentile 50 <"$work/start-main-wait") ms"
echo "shared libraries loaded at start (ldd): $(ldd "$scrivlet" | wc -l)"
echo "machine load while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"
