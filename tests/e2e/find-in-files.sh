#!/usr/bin/env bash
# Find in files on a real X server: Ctrl+Shift+F opens the bar's find-in-files mode; a word, a
# folder and a filter typed into its boxes and Enter list every match of the folder's text files
# in the "Search results" tab (copied out with Ctrl+A and Ctrl+C and read back with xclip); F4
# opens the first result's file with the caret on its line, F4 again the next one, and a double
# click on a result line opens that one.
# Usage: find-in-files.sh <scrivlet> <send_close_request>
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- results:"
    cat "$work/results" 2>/dev/null
    echo "--- carets:"
    cat "$work/carets" 2>/dev/null
    exit 1
}

start_session findinfiles
tree="$work/tree"
mkdir -p "$tree/sub"
printf 'one\ntwo\nthe needle here\nfour\n' >"$tree/a.txt"
printf 'x\nneedle at the start\ny\nz\nlast needle' >"$tree/sub/b.txt"
printf 'needle\0binary\n' >"$tree/c.txt"
printf 'a needle in a file the filter leaves out\n' >"$tree/skip.log"
printf 'scratch\n' >"$work/start.txt"

# Ctrl+Shift+F12 appends the current document's caret line; Ctrl+Shift+F11 copies every result
# line to the clipboard.
cat >"$home/user_startup.py" <<PY
import editor

def ReportCaret():
    y = editor.send_command("CurrentDoc", "GetCursorY")
    open("$work/carets", "a").write("%s\n" % y)

def CopyResults():
    editor.send_command("SearchResultsView", "SelectAll")
    editor.send_command("SearchResultsView", "Copy")
PY
cat >"$home/user_keys_config.txt" <<KEYS
key=Ctrl+Shift+F12 object=Script command=ReportCaret focus=global
key=Ctrl+Shift+F11 object=Script command=CopyResults focus=global
KEYS

# caret_report N: the Nth caret line reported (waits for it).
caret_report() {
    chord ctrl shift F12
    for _ in $(seq 50); do
        [ "$(grep -c . "$work/carets" 2>/dev/null)" -ge "$1" ] && break
        sleep 0.1
    done
    sed -n "${1}p" "$work/carets"
}
title() { xdotool getwindowname "$window"; }

start_editor "$work/start.txt"
xdotool windowfocus --sync "$window"
chord ctrl shift f
sleep 0.4
xdotool type --delay 40 "needle"
xdotool key --delay 80 Tab
xdotool type --delay 20 "$tree"
xdotool key --delay 80 Tab
xdotool type --delay 40 "*.txt"
xdotool key --delay 120 Return
sleep 1.5

chord ctrl shift F11
for _ in $(seq 50); do
    xclip -o -selection clipboard >"$work/results" 2>/dev/null
    grep -q "Total of" "$work/results" && break
    sleep 0.1
done
tr -d '\r' <"$work/results" >"$work/results.lf"
grep -q "^Searching in $tree/\.\.\.$" "$work/results.lf" || fail "no header line for the folder"
for line in "a.txt:" " 3: the needle here" "sub/b.txt:" " 2: needle at the start" \
    " 5: last needle" "Total of 3 matches found"; do
    grep -qxF -- "$line" "$work/results.lf" || fail "the results lack the line '$line'"
done
grep -q "skip.log" "$work/results.lf" && fail "the filter let skip.log through"
grep -q "c.txt" "$work/results.lf" && fail "the binary file was searched"
grep -qxF "Skipped 1 binary files" "$work/results.lf" || fail "the binary file was not counted"

# F4 opens the first result, then the next.
xdotool key --delay 120 F4
sleep 0.6
title | grep -q "a.txt" || fail "F4 did not open a.txt (title: $(title))"
[ "$(caret_report 1)" = 2 ] || fail "F4 put the caret on line $(caret_report 1), not 2 (0-based)"
xdotool key --delay 120 F4
sleep 0.6
title | grep -q "b.txt" || fail "the second F4 did not open b.txt (title: $(title))"
[ "$(caret_report 2)" = 1 ] || fail "the second F4 put the caret on line $(caret_report 2), not 1"

# A double click on the first match line (" 3: the needle here", two rows below the header): the
# results view's rows are the bands of text in the output window, the lowest quarter of the
# window above the tabs and the status bar.
screenshot
header_and_rows=$(python3 - "$work/shot.rgb" "$width" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
w = int(sys.argv[2]); h = len(data) // (3 * w)
def busy(y):
    row = data[y * w * 3:(y + 1) * w * 3]
    base = row[3 * 8:3 * 9]
    return any(row[3 * x:3 * x + 3] != base for x in range(10, 300))
bands, inside = [], False
for y in range(h * 3 // 4, h - 40):
    b = busy(y)
    if b and not inside:
        start = y
    if not b and inside:
        bands.append((start + y) // 2)
    inside = b
print(" ".join(map(str, bands)))
PY
)
read -r -a bands <<<"$header_and_rows"
[ "${#bands[@]}" -ge 3 ] || fail "no result rows found on screen (bands: $header_and_rows)"
# Each press and release a frame or two apart, so that the editor sees both of each click; one
# xdotool run sends all four, since starting it four times on a busy machine can take longer than
# a double click may.
xdotool mousemove --window "$window" 120 "${bands[2]}"
xdotool mousedown 1 sleep 0.06 mouseup 1 sleep 0.06 mousedown 1 sleep 0.06 mouseup 1
sleep 0.6
title | grep -q "a.txt" || fail "the double click did not open a.txt (title: $(title))"
[ "$(caret_report 3)" = 2 ] || fail "the double click put the caret on line $(caret_report 3), not 2"
close_editor
echo "PASS"
