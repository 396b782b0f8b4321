#!/usr/bin/env bash
# The settings tab and the profiler's overlay on a real X server. The settings file has a cleared
# main font name ("null"), which must start with the default face. F6 shows the profile window
# (its white panel covers the layout) and F6 again hides it. The start-up script selects the
# "TabSize" row; the keys reach the "Settings" tab as a user would without the mouse (Alt+Down
# into the output window, Alt+Right along its tabs), Return opens the edit box on the row, "7" and
# Return store it, and local_settings.txt holds "TabSize = 7" after closing, with the user's
# comment kept. A document of the run shows the new tab size at once (read back by a script).
# Usage: settings-and-profiler.sh <scrivlet> <send_close_request>   (KEEP_SHOT=file.png keeps the
# last screenshot)
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- settings:"
    cat "$home/local_settings.txt" 2>/dev/null
    exit 1
}

start_session settings
printf 'OutputWindowHeight = 300\n' >>"$home/widget_history.txt"
printf '# kept by the user\nMainFontName = null\nTabSize = 4\n' >"$home/local_settings.txt"
# The start-up script selects "TabSize" in the settings view; Ctrl+Shift+F12 writes the current
# document's tab size to $work/tabsize.
cat >"$home/user_startup.py" <<PY
import editor
editor.send_command("SettingsView", "Select", "TabSize")

def ReportTabSize():
    open("$work/tabsize", "w").write(editor.send_command("CurrentDoc", "GetTabSize"))
PY
echo 'key=Ctrl+Shift+F12 object=Script command=ReportTabSize focus=global' >"$home/user_keys_config.txt"

# count COLOUR X0 Y0 X1 Y1: pixels of that colour in the rectangle of the last screenshot.
count() {
    python3 -c '
import sys
want = bytes(int(c) for c in sys.argv[2].split(","))
x0, y0, x1, y1, w = (int(v) for v in sys.argv[3:8])
data = open(sys.argv[1], "rb").read()
print(sum(data[(y * w + x) * 3:(y * w + x) * 3 + 3] == want
          for y in range(y0, y1) for x in range(x0, x1)))' "$work/shot.rgb" "$1" "$2" "$3" "$4" "$5" "$width"
}
tab_size() {
    rm -f "$work/tabsize"
    chord ctrl shift F12
    for _ in $(seq 50); do
        [ -s "$work/tabsize" ] && break
        sleep 0.1
    done
    cat "$work/tabsize" 2>/dev/null
}

start_editor
xdotool windowfocus --sync "$window"

# The overlay sits at (300, 100), 330 wide.
screenshot
before=$(count 255,255,255 300 100 630 130)
[ "$before" -lt 200 ] || fail "the profile window is shown before F6 ($before white pixels)"
xdotool key --window "$window" F6
sleep 0.5
screenshot
shown=$(count 255,255,255 300 100 630 130)
[ "$shown" -gt 5000 ] || fail "F6 did not show the profile window ($shown white pixels)"
xdotool key --window "$window" F6
sleep 0.5
screenshot
hidden=$(count 255,255,255 300 100 630 130)
[ "$hidden" -lt 200 ] || fail "F6 again did not hide the profile window ($hidden white pixels)"

[ "$(tab_size)" = 4 ] || fail "the document does not start with the tab size of the file"
# From the document down into the output window's first tab, then right to the third, "Settings".
chord alt Down
sleep 0.3
chord alt Right
sleep 0.3
chord alt Right
sleep 0.3
xdotool key --delay 80 Return
sleep 0.3
xdotool type --delay 60 7
sleep 0.2
xdotool key --delay 80 Return
sleep 0.5
screenshot
[ "$(tab_size)" = 7 ] || fail "the document's tab size did not become 7 at once"

close_editor
grep -qx "TabSize = 7" "$home/local_settings.txt" || fail "TabSize = 7 is not in local_settings.txt"
grep -qx "# kept by the user" "$home/local_settings.txt" || fail "the user's comment was lost"
echo "PASS: null font name started, F6 showed and hid the profiler, TabSize edited by keys and saved"
