#!/usr/bin/env bash
# The debugger on a real X server, driven by its shipped keys: a small Python program is opened,
# F9 sets a breakpoint at the caret's line, F5 runs to it (the yellow arrow stands on the
# breakpoint's line while the status bar shows the paused state), F10 steps one line down and F5
# runs on to the end (the program's last line writes a file; the arrow goes). Then the same with
# a small C program compiled with gcc -g, handed to the running editor and debugged through gdb;
# its paused screen, with the Python tab showing the program's output, is kept as
# build/debugger.bmp.
# Usage: debugger.sh <scrivlet> <send_close_request> <picture.bmp>
set -u
scrivlet=$1
send_close=$2
picture=$3
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    exit 1
}
command -v gdb >/dev/null && command -v gcc >/dev/null || { echo "SKIP: no gdb or gcc"; exit 77; }

start_session debugger
# The Python tab in front, so the programs' output shows.
echo 'OutputWindowForegroundWidgetIndex = 1' >>"$home/widget_history.txt"

cat >"$work/prog.py" <<PY
a = 1
b = 2
print("middle")
c = a + b
print("sum", c)
open("$work/python-done", "w").write("done")
PY
cat >"$work/prog.c" <<C
#include <stdio.h>
int main(void) {
    setvbuf(stdout, NULL, _IONBF, 0);
    printf("counting to three\n");
    int total = 0;
    for (int i = 1; i <= 3; ++i)
        total += i;
    printf("total %d\n", total);
    fclose(fopen("$work/c-done", "w"));
    return 0;
}
C
gcc -g -O0 -o "$work/prog" "$work/prog.c" || fail "gcc could not build the C program"

window=""
start_editor() {
    rm -f "$work/trace"
    SCRIVLET_TRACE_LATENCY="$work/trace" "$scrivlet" "$@" >"$work/editor.out" 2>"$work/editor.err" &
    editor=$!
    window=$(timeout 20 xdotool search --sync --name '^Scrivlet( - |$)' | head -n 1)
    [ -n "$window" ] || fail "no window titled Scrivlet appeared"
    for _ in $(seq 100); do
        grep -q "first-frame" "$work/trace" 2>/dev/null && break
        sleep 0.1
    done
    grep -q "first-frame" "$work/trace" || fail "no frame was shown"
    sleep 0.5
}
width=0
screenshot() {
    import -window "$window" "$work/shot.png" || fail "no screenshot"
    width=$(identify -format '%w' "$work/shot.png")
    convert "$work/shot.png" -depth 8 "rgb:$work/shot.rgb" || fail "no screenshot"
}
# rows_of R,G,B X0 X1: the middle row of the pixels of that colour between columns X0 and X1
# (the document view's gutter), or -1 when there are none.
rows_of() {
    python3 -c '
import sys
want = bytes(int(c) for c in sys.argv[2].split(","))
x0, x1, w = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
data = open(sys.argv[1], "rb").read()
rows = [y for y in range(len(data) // (3 * w))
        if any(data[(y * w + x) * 3:(y * w + x) * 3 + 3] == want for x in range(x0, x1))]
print((rows[0] + rows[-1]) // 2 if rows else -1)' "$work/shot.rgb" "$1" "$2" "$3" "$width"
}
arrow="250,220,40"
breakpoint="200,30,30"
# The gutter: the columns of the breakpoint's icon once it is set.
gutter_from=0
gutter_to=0
find_gutter() {
    gutter_from=$(python3 -c '
import sys
want = bytes(int(c) for c in sys.argv[2].split(","))
w = int(sys.argv[3])
data = open(sys.argv[1], "rb").read()
xs = [i // 3 % w for i in range(0, len(data), 3) if data[i:i + 3] == want]
print(min(xs) if xs else -1)' "$work/shot.rgb" "$breakpoint" "$width")
    [ "$gutter_from" -ge 0 ] || fail "no breakpoint mark on the screen"
    gutter_to=$((gutter_from + 14))
}
# wait_for_arrow OFFSET: waits until the arrow's row is OFFSET pixels below the breakpoint's
# (within 3); "none" waits until there is no arrow.
wait_for_arrow() {
    local got=""
    for _ in $(seq 60); do
        sleep 0.25
        screenshot
        local a b
        a=$(rows_of "$arrow" "$gutter_from" "$gutter_to")
        b=$(rows_of "$breakpoint" "$gutter_from" "$gutter_to")
        got="arrow $a, breakpoint $b"
        if [ "$1" = none ]; then
            [ "$a" -lt 0 ] && return 0
        elif [ "$a" -ge 0 ] && [ "$b" -ge 0 ]; then
            local d=$((a - b - $1))
            [ "${d#-}" -le 3 ] && return 0
        fi
    done
    fail "$2 ($got)"
}
# The status bar's strip (the bottom 22 rows) as text of bytes, to compare states.
status_strip() {
    python3 -c '
import hashlib, sys
w = int(sys.argv[2])
data = open(sys.argv[1], "rb").read()
h = len(data) // (3 * w)
print(hashlib.sha1(data[(h - 22) * w * 3:]).hexdigest())' "$work/shot.rgb" "$width"
}
line_height=0

# debug_program FILE BREAK_LINE DONE_FILE: caret to the 1-based line, F9, F5 to it, F10, F5.
debug_program() {
    xdotool key --window "$window" ctrl+g
    sleep 0.3
    xdotool type --window "$window" "$2"
    xdotool key --window "$window" Return
    sleep 0.3
    xdotool key --window "$window" F9
    sleep 0.5
    screenshot
    find_gutter
    local idle
    idle=$(status_strip)
    xdotool key --window "$window" F5
    wait_for_arrow 0 "F5 did not stop at the breakpoint of $1"
    [ "$(status_strip)" != "$idle" ] || fail "the status bar did not change while $1 is paused"
    xdotool key --window "$window" F10
    # One line further down: the main font's height (found from the first step).
    if [ "$line_height" -eq 0 ]; then
        for _ in $(seq 60); do
            sleep 0.25
            screenshot
            local a b
            a=$(rows_of "$arrow" "$gutter_from" "$gutter_to")
            b=$(rows_of "$breakpoint" "$gutter_from" "$gutter_to")
            if [ "$a" -gt $((b + 5)) ]; then
                line_height=$((a - b))
                break
            fi
        done
        [ "$line_height" -gt 5 ] && [ "$line_height" -lt 40 ] ||
            fail "F10 did not move the arrow one line down in $1"
    else
        wait_for_arrow "$line_height" "F10 did not move the arrow one line down in $1"
    fi
}
finish_program() {
    xdotool key --window "$window" F5
    for _ in $(seq 80); do
        [ -e "$work/$1" ] && break
        sleep 0.25
    done
    [ -e "$work/$1" ] || fail "F5 did not run the program to its end ($1 missing)"
    wait_for_arrow none "the arrow stayed after the program ended"
}

start_editor "$work/prog.py"
debug_program prog.py 4
finish_program python-done

# The C program, handed to the running editor.
"$scrivlet" "$work/prog.c" >/dev/null 2>&1 || fail "the C program was not handed over"
sleep 1.5
debug_program prog.c 6
sleep 1.2 # the console shows what the program printed
screenshot
convert "$work/shot.png" "$picture" || fail "could not keep the picture"
finish_program c-done
echo "PASS"
