#!/usr/bin/env bash
# The command line and the macro keys on a real X server, with a file of twelve numbered lines.
# Ctrl+G, a line number and Enter put the caret on that line (read back by a start-up script's
# function through "GetCursorY"); Ctrl+Z in the command line takes back what was typed there and
# leaves the document alone. Ctrl+Shift+R records Home, a typed word and Down, Ctrl+Shift+R stops,
# Ctrl+Shift+P plays it five times, Ctrl+S saves: the word starts six lines in the saved file.
# Usage: command-line-macros.sh <scrivlet> <send_close_request>
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- caret lines reported:"
    cat "$work/caret" 2>/dev/null
    echo "--- the file:"
    cat "$doc" 2>/dev/null
    exit 1
}

start_session cmdline
doc="$work/numbers.txt"
for n in $(seq 12); do echo "line $n"; done >"$doc"

# Ctrl+Shift+F12 appends the caret's line (counted from 1) to $work/caret.
cat >"$home/user_startup.py" <<PY
import editor

def ReportCaret():
    y = int(editor.send_command("CurrentDoc", "GetCursorY"))
    open("$work/caret", "a").write("%d\n" % (y + 1))
PY
echo 'key=Ctrl+Shift+F12 object=Script command=ReportCaret focus=global' >"$home/user_keys_config.txt"

# caret_line: the line the caret is on, through the script.
caret_line() {
    local before
    before=$(grep -c . "$work/caret" 2>/dev/null)
    chord ctrl shift F12
    for _ in $(seq 50); do
        [ "$(grep -c . "$work/caret" 2>/dev/null)" -gt "${before:-0}" ] && break
        sleep 0.1
    done
    tail -n 1 "$work/caret"
}
goto_line() {
    chord ctrl g
    sleep 0.3
    xdotool type --delay 60 "$1"
    sleep 0.2
    xdotool key --delay 80 Return
    sleep 0.3
}

start_editor "$doc"
xdotool windowfocus --sync "$window"
[ "$(caret_line)" = 1 ] || fail "the caret does not start on line 1"

for line in 7 12 3; do
    goto_line "$line"
    got=$(caret_line)
    [ "$got" = "$line" ] || fail "Ctrl+G $line and Enter left the caret on line $got"
done

# Typing in the command line and Ctrl+Z there: the box is empty again, so Enter asks for no line
# and the caret stays; the document is unchanged.
chord ctrl g
sleep 0.3
xdotool type --delay 60 "9"
sleep 0.2
chord ctrl z
sleep 0.2
xdotool key --delay 80 Return
sleep 0.3
got=$(caret_line)
[ "$got" = 3 ] || fail "after Ctrl+Z in the command line Enter moved the caret to line $got"
grep -c . "$doc" | grep -qx 12 || fail "the file changed"

# The macro: from line 2, Home, "ab " and Down recorded, then played five times.
goto_line 2
chord ctrl shift r
sleep 0.3
xdotool key --delay 80 Home
xdotool type --delay 60 "ab "
xdotool key --delay 80 Down
sleep 0.2
chord ctrl shift r
sleep 0.3
for _ in $(seq 5); do
    chord ctrl shift p
    sleep 0.2
done
got=$(caret_line)
[ "$got" = 8 ] || fail "after recording and five plays the caret is on line $got, not 8"
chord ctrl s
sleep 0.5

expected=$(for n in $(seq 12); do
    if [ "$n" -ge 2 ] && [ "$n" -le 7 ]; then echo "ab line $n"; else echo "line $n"; fi
done)
[ "$(cat "$doc")" = "$expected" ] || fail "the saved file is not the expected one"
close_editor
echo "PASS: Ctrl+G moved the caret, Ctrl+Z undid the command line's text, the macro played five times and was saved"
