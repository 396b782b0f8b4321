#!/usr/bin/env bash
# The main layout on a real X server: the window shows the frames and panes where the layout puts
# them (a screenshot read by regions), a drag of the splitter between the document list and the
# documents moves it and the new width is in widget_history.txt after closing, and "toggleHide"
# sent to the output window from a start-up script hides it, also in the next run without the
# script.
# Usage: main-layout.sh <scrivlet> <send_close_request>   (KEEP_SHOT=file.png keeps the last
# screenshot for a look)
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- widget history:"
    cat "$home/widget_history.txt" 2>/dev/null
    exit 1
}

start_session layout

# Colours of the default (dark) table.
background="50,50,50"
frame="142,142,142"
edge="120,120,120" # frame shade 1: the window's top and left lines, the tab strip's line

# last_row_of X COLOUR: the largest y in column X that has the colour, or -1.
last_row_of() {
    python3 -c '
import sys
x, want, w = int(sys.argv[2]), bytes(int(c) for c in sys.argv[3].split(",")), int(sys.argv[4])
data = open(sys.argv[1], "rb").read()
rows = [y for y in range(len(data) // (3 * w)) if data[(y * w + x) * 3:(y * w + x) * 3 + 3] == want]
print(rows[-1] if rows else -1)' "$work/shot.rgb" "$1" "$2" "$width"
}

# Run 1: the layout as built, then a drag of the splitter.
start_editor
screenshot
expect_pixel 500 0 "$edge" "the window's top line"
expect_pixel 0 300 "$edge" "the window's left line"
expect_pixel 2 600 "$frame" "the frame left of the output window"
expect_pixel 30 100 "$background" "the document list"
expect_pixel 600 100 "$background" "the document area"
expect_pixel 900 690 "$frame" "the status bar without a message"
expect_pixel 900 675 "$background" "the output window above the status bar"
# The tab strip's line runs across the output window, 18 pixels above its bottom.
strip=$(last_row_of 700 "$edge")
[ "$strip" -gt 400 ] && [ "$strip" -lt 670 ] || fail "no tab strip line in the lower part ($strip)"
expect_pixel 700 $((strip + 5)) "$background" "the tab strip"
expect_pixel 700 $((strip - 20)) "$background" "the output window's front tab"
# Between the document list and the documents: the list's own edge, the splitter's frame, then
# the focus marker of the focused document view.
split=$(first_change 100 10)
[ "$split" -gt 40 ] && [ "$split" -lt 500 ] || fail "no splitter found on row 100 ($split)"
expect_pixel "$split" 100 "59,59,59" "the document list's edge"
expect_pixel $((split + 1)) 100 "$frame" "the frame of the splitter"
expect_pixel $((split + 2)) 100 "$frame" "the frame of the splitter"
expect_pixel $((split + 4)) 100 "255,120,120" "the focus marker left of the document view"

target=$((split + 101))
xdotool mousemove --window "$window" $((split + 1)) 300
sleep 0.2
xdotool mousedown 1
sleep 0.2
for x in $(seq $((split + 11)) 10 "$target"); do
    xdotool mousemove --window "$window" "$x" 300
    sleep 0.03
done
sleep 0.2
xdotool mouseup 1
sleep 0.5
screenshot
moved=$(first_change 100 10)
# The list's edge follows the mouse from split + 1 to the target.
[ "$moved" -eq $((target - 1)) ] ||
    fail "the list ends at $moved after the drag, not at $((target - 1))"
close_editor
grep -qx "DocViewManagerWidth = $((target - 4))" "$home/widget_history.txt" ||
    fail "the dragged width $((target - 4)) is not in the widget history"

# Run 2: a start-up script hides the output window and says so in the status bar.
echo 'import editor
editor.send_command("OutputWindow", "toggleHide")
editor.send_command("StatusBar", "ShowMessage", "hidden")' >"$home/user_startup.py"
start_editor
screenshot
expect_pixel 900 690 "59,59,59" "the status bar showing a message"
[ "$(first_change 100 10)" -eq $((target - 1)) ] || fail "the splitter did not keep its dragged place"
[ "$(last_row_of 700 "$edge")" -lt 100 ] || fail "the output window is still shown"
expect_pixel 700 $((strip - 20)) "$background" "the documents where the output window was"
close_editor
grep -qx "OutputWindowHidden = 1" "$home/widget_history.txt" ||
    fail "the hidden output window is not in the widget history"

# Run 3: without the script it stays hidden.
rm "$home/user_startup.py"
start_editor
screenshot
[ "$(last_row_of 700 "$edge")" -lt 100 ] || fail "the output window came back after a restart"
close_editor
echo "PASS: layout shown, splitter dragged and remembered, output window hidden and remembered"
