#!/usr/bin/env bash
# The menus on a real X server: Alt+F drops the File menu, Down and Enter choose the item a user
# menu file appended to it (its command calls a function of the user's start-up script, which
# records it), a key bound in the user's key file before the start sends its command, and a right
# click on the document shows its context menu, which a click elsewhere closes without moving the
# focus.
# Usage: menus.sh <scrivlet> <send_close_request> <data folder>   (KEEP_SHOT=file.png keeps the
# last screenshot for a look)
set -u
scrivlet=$1
send_close=$2
data=$3
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- recorded:"
    cat "$work/chosen" 2>/dev/null
    exit 1
}

start_session menus

# The test's receivers: two functions of the user's start-up script, called by commands to
# "Script", append a word to a file.
cat >"$home/user_startup.py" <<PY
def MenuProbe():
    open("$work/chosen", "a").write("menu\n")

def KeyProbe():
    open("$work/chosen", "a").write("key\n")
PY
echo 'menu=File label=Probe key=0 object=Script command=MenuProbe' >"$home/user_menus_config.txt"
echo 'key=Ctrl+Shift+F12 object=Script command=KeyProbe focus=global' >"$home/user_keys_config.txt"

background="50,50,50"
frame="142,142,142"
marker="255,120,120"

# A screenshot a frame after the input.
settled_screenshot() {
    sleep 0.4
    screenshot
}
click() {
    xdotool mousedown "$1"
    sleep 0.1
    xdotool mouseup "$1"
}
recorded() {
    for _ in $(seq 50); do
        grep -qx "$1" "$work/chosen" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

start_editor
xdotool windowfocus --sync "$window"
settled_screenshot
# Inside the File menu once it is dropped: on the document list now.
expect_pixel 100 60 "$background" "the document list before any menu"
split=$(first_change 100 10)
expect_pixel $((split + 4)) 100 "$marker" "the focus marker left of the document view"

# Alt+F, then Down to the last item of the File menu, which is the user's, and Enter.
chord alt f
settled_screenshot
expect_pixel 100 60 "$frame" "the File menu dropped by Alt+F"
items=$(grep -E '^menu=File ' "$data/config_menus.txt" | grep -vic 'label=separator')
for _ in $(seq "$items"); do
    xdotool key --delay 60 Down
done
xdotool key --delay 60 Return
recorded menu || fail "Down and Enter in the File menu did not send the user's item's command"
settled_screenshot
expect_pixel 100 60 "$background" "the File menu closed after the choice"
expect_pixel $((split + 4)) 100 "$marker" "the focus back on the document view"

# The key the user's key file binds.
chord ctrl shift F12
recorded key || fail "the key of user_keys_config.txt did not send its command"

# A right click on the document shows its context menu at the mouse.
xdotool mousemove --window "$window" 600 300
sleep 0.2
click 3
settled_screenshot
expect_pixel 596 330 "$frame" "the document's context menu"
# A click on the document list closes it, and the focus stays on the document.
xdotool mousemove --window "$window" 100 300
sleep 0.2
click 1
settled_screenshot
expect_pixel 596 330 "$background" "the context menu closed by the click outside"
[ "$(pixel "$split" 100)" != "$marker" ] || fail "the click outside the menu moved the focus"
expect_pixel $((split + 4)) 100 "$marker" "the focus still on the document after the click outside"

close_editor
[ "$(grep -c . "$work/chosen")" -eq 2 ] || fail "a command was recorded more than once"
echo "PASS: Alt+F, Down and Enter chose the item; the user's key worked; the context menu opened and closed"
