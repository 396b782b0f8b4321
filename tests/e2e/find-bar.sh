#!/usr/bin/env bash
# The find bar on a real X server: Ctrl+F, a word typed into the find box and Enter twice select
# its second match (the caret read back through a start-up script's "GetCursorY" and
# "GetCursorX"); Ctrl+H, Tab, the replacement typed and Alt+A replace every match, Ctrl+S saves,
# and the saved file is what Python's own replacement of the same text gives.
# Usage: find-bar.sh <scrivlet> <send_close_request>   (KEEP_SHOT=file.png keeps the last
# screenshot for a look)
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- carets:"
    cat "$work/carets" 2>/dev/null
    exit 1
}

start_session findbar

document="$work/notes.txt"
printf 'alpha beta\ngamma beta delta\nbeta end\nbetamax beta.\n' >"$document"
cp "$document" "$work/original.txt"

# The caret as the document reports it, appended to a file by a key bound to a script function.
cat >"$home/user_startup.py" <<PY
import editor

def ReportCaret():
    y = editor.send_command("CurrentDoc", "GetCursorY")
    x = editor.send_command("CurrentDoc", "GetCursorX")
    open("$work/carets", "a").write("%s %s\n" % (y, x))
PY
echo 'key=Ctrl+Shift+F12 object=Script command=ReportCaret focus=global' >"$home/user_keys_config.txt"

# caret_after N: waits for the Nth report and prints it ("line column").
report_caret() {
    xdotool key --delay 80 ctrl+shift+F12
    for _ in $(seq 50); do
        [ "$(wc -l <"$work/carets" 2>/dev/null || echo 0)" -ge "$1" ] && break
        sleep 0.1
    done
    sed -n "${1}p" "$work/carets"
}

start_editor "$document"
xdotool windowfocus --sync "$window"
xdotool key --delay 80 ctrl+f
sleep 0.3
xdotool type --delay 60 "beta"
xdotool key --delay 120 Return
[ "$(report_caret 1)" = "0 10" ] || fail "the first Enter left the caret at $(report_caret 1), not 0 10"
xdotool key --delay 120 Return
[ "$(report_caret 2)" = "1 10" ] || fail "the second Enter left the caret at $(report_caret 2), not 1 10"

# Replace mode takes the selected match into the find box; Tab goes to the replacement.
xdotool key --delay 80 ctrl+h
sleep 0.3
xdotool key --delay 80 Tab
xdotool type --delay 60 "BETA-2"
xdotool key --delay 120 alt+a
sleep 0.3
[ -n "${KEEP_SHOT:-}" ] && import -window "$window" "$work/shot.png"
xdotool key --delay 80 ctrl+s
for _ in $(seq 50); do
    cmp -s "$document" "$work/original.txt" || break
    sleep 0.1
done
python3 - "$work/original.txt" "$work/expected.txt" <<'PY'
import sys
text = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(text.replace(b"beta", b"BETA-2"))
PY
cmp -s "$document" "$work/expected.txt" ||
    fail "the saved file differs from the reference: $(diff "$document" "$work/expected.txt")"
close_editor
echo "PASS"
