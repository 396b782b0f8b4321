#!/usr/bin/env bash
# The settings tab and the profiler's overlay on a real X server. The settings file has a cleared
# main font name ("null"), which must start with the default face. F6 shows the profile window
# (its white panel covers the layout) and F6 again hides it. In the "Settings" tab, a click on the
# selected "TabSize" row opens the edit box; "7" and Return store it, and local_settings.txt holds
# "TabSize = 7" after closing, with the user's comment kept.
# Usage: settings-and-profiler.sh <scrivlet> <send_close_request>   (KEEP_SHOT=file.png keeps the
# last screenshot)
set -u
scrivlet=$1
send_close=$2
work=$(mktemp -d /tmp/scrivlet-settings-XXXXXX)
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_pid=""
editor=""
cleanup() {
    [ -n "$editor" ] && kill -9 "$editor" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${KEEP_SHOT:-}" ] && cp "$work/shot.png" "$KEEP_SHOT"
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- settings:"
    cat "$home/local_settings.txt" 2>/dev/null
    exit 1
}

start_xvfb 1280x1024x24 "$work/xvfb.log" || fail "Xvfb did not start"
export DISPLAY="$xvfb_display"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
home="$XDG_CONFIG_HOME/Scrivlet"
mkdir -p "$home" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'MainWindowLeft = 10\nMainWindowTop = 10\nMainWindowWidth = 1000\nMainWindowHeight = 700\nMainWindowMaximised = 0\nOutputWindowHeight = 300\n' \
    >"$home/widget_history.txt"
printf '# kept by the user\nMainFontName = null\nTabSize = 4\n' >"$home/local_settings.txt"
# The start-up script selects "TabSize" in the settings view.
echo 'import editor
editor.send_command("SettingsView", "Select", "TabSize")' >"$home/user_startup.py"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
cd "$work"

window=""
SCRIVLET_TRACE_LATENCY="$work/trace" "$scrivlet" >"$work/editor.out" 2>"$work/editor.err" &
editor=$!
window=$(timeout 20 xdotool search --sync --name '^Scrivlet( - |$)' | head -n 1)
[ -n "$window" ] || fail "no window titled Scrivlet appeared (a null font name must not end it)"
for _ in $(seq 100); do
    grep -q "first-frame" "$work/trace" 2>/dev/null && break
    sleep 0.1
done
grep -q "first-frame" "$work/trace" || fail "no frame was shown"
sleep 0.5

width=0
screenshot() {
    import -window "$window" "$work/shot.png" || fail "no screenshot"
    width=$(identify -format '%w' "$work/shot.png")
    convert "$work/shot.png" -depth 8 "rgb:$work/shot.rgb" || fail "no screenshot"
}
# count COLOUR X0 Y0 X1 Y1: pixels of that colour in the rectangle.
count() {
    python3 -c '
import sys
want = bytes(int(c) for c in sys.argv[2].split(","))
x0, y0, x1, y1, w = (int(v) for v in sys.argv[3:8])
data = open(sys.argv[1], "rb").read()
print(sum(data[(y * w + x) * 3:(y * w + x) * 3 + 3] == want
          for y in range(y0, y1) for x in range(x0, x1)))' "$work/shot.rgb" "$1" "$2" "$3" "$4" "$5" "$width"
}
# selected_row X Y0 Y1: the middle row of the first run of selection fill in column X.
selected_row() {
    python3 -c '
import sys
x, y0, y1, w = (int(v) for v in sys.argv[2:6])
data = open(sys.argv[1], "rb").read()
rows = [y for y in range(y0, y1) if data[(y * w + x) * 3:(y * w + x) * 3 + 3] != bytes((50, 50, 50))]
print(rows[len(rows) // 2] if rows else -1)' "$work/shot.rgb" "$1" "$2" "$3" "$width"
}

# click_at X Y: a press and a release in separate frames, as a user clicks.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
}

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

# A click on the "Settings" label of the output window's tab strip brings the view to the front.
click_at 192 668
sleep 0.3
screenshot
# The selected row is the only fill between the names and the values of the settings view.
row=$(selected_row 280 380 690)
[ "$row" -gt 0 ] || fail "no selected row in the settings view"
click_at 100 "$row"
xdotool type --window "$window" 7
sleep 0.2
xdotool key --window "$window" Return
sleep 0.5

"$send_close" "$window" || fail "could not send the close request"
for _ in $(seq 100); do
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$editor" 2>/dev/null && fail "the editor did not end after the close request"
wait "$editor"
code=$?
editor=""
[ "$code" -eq 18 ] || fail "the editor exited with $code, not 18"
grep -qx "TabSize = 7" "$home/local_settings.txt" || fail "TabSize = 7 is not in local_settings.txt"
grep -qx "# kept by the user" "$home/local_settings.txt" || fail "the user's comment was lost"
echo "PASS: null font name started, F6 showed and hid the profiler, TabSize edited and saved"
