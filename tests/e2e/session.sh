# Shared set-up of the end-to-end scripts that drive the editor's window: sourced after the
# script has defined fail(). start_session NAME makes the work folder ($work), starts a private
# Xvfb at 1280x1024, points the editor's per-user and runtime folders into $work ($home is the
# settings folder), places the window at (10, 10), 1000 x 700, and kills the editor ($editor) and
# Xvfb at exit (KEEP_SHOT=file.png keeps the last screenshot). Below it: starting and closing the
# editor (the script sets $scrivlet and $send_close), key chords, screenshots read by pixel, and
# answering the editor's message boxes.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
xvfb_pid=""
editor=""
session_cleanup() {
    [ -n "$editor" ] && kill -9 "$editor" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "${KEEP_SHOT:-}" ] && cp "$work/shot.png" "$KEEP_SHOT"
    rm -rf "$work"
}

start_session() {
    work=$(mktemp -d "/tmp/scrivlet-$1-XXXXXX")
    trap session_cleanup EXIT
    # Without auto-repeat: on a loaded machine a chord's key may stay down longer than the repeat
    # delay, and a repeated Ctrl+Shift+R would start and stop a macro again.
    XVFB_OPTIONS="-r" start_xvfb 1280x1024x24 "$work/xvfb.log" || fail "Xvfb did not start"
    export DISPLAY="$xvfb_display"
    export XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/runtime"
    home="$XDG_CONFIG_HOME/Scrivlet"
    mkdir -p "$home" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    printf 'MainWindowLeft = 10\nMainWindowTop = 10\nMainWindowWidth = 1000\nMainWindowHeight = 700\nMainWindowMaximised = 0\n' \
        >"$home/widget_history.txt"
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY
    cd "$work" || fail "no work folder"
}

# The editor's window and the helpers that drive it. start_editor [ARGS...] starts $scrivlet with
# the latency trace and waits for its titled window ($window) and first frame; close_editor
# presses the close button through $send_close and waits for the editor to end with 18.
window=""
start_editor() {
    rm -f "$work/trace"
    SCRIVLET_TRACE_LATENCY="$work/trace" "$scrivlet" "$@" >>"$work/editor.out" 2>"$work/editor.err" &
    editor=$!
    window=$(timeout 20 xdotool search --sync --name '^Scrivlet( - |$)' | head -n 1)
    [ -n "$window" ] || fail "no window titled Scrivlet appeared"
    for _ in $(seq 100); do
        grep -q "first-frame" "$work/trace" 2>/dev/null && break
        sleep 0.1
    done
    grep -q "first-frame" "$work/trace" || fail "no frame was shown"
    sleep 0.5 # an idle frame after the layout settled
}
wait_for_exit() {
    for _ in $(seq 100); do
        kill -0 "$editor" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$editor" 2>/dev/null && fail "the editor did not end"
    wait "$editor"
    local code=$?
    editor=""
    [ "$code" -eq 18 ] || fail "the editor exited with $code, not 18"
}
close_editor() {
    "$send_close" "$window" || fail "could not send the close request"
    wait_for_exit
}
# chord KEY...: the keys pressed in order and released in reverse, a few frames apart, so that the
# editor sees the modifiers held when the last key goes down.
chord() {
    local key
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.05
    done
    sleep 0.1
    for ((i = $#; i >= 1; i--)); do
        xdotool keyup "${!i}"
        sleep 0.05
    done
}
# screenshot: the window's pixels in $work/shot.png and as raw RGB in $work/shot.rgb, $width
# pixels a row; pixel X Y: "r,g,b" of the last screenshot.
width=0
screenshot() {
    import -window "$window" "$work/shot.png" || fail "no screenshot"
    width=$(identify -format '%w' "$work/shot.png")
    convert "$work/shot.png" -depth 8 "rgb:$work/shot.rgb" || fail "no screenshot"
}
pixel() {
    python3 -c '
import sys
x, y = int(sys.argv[2]), int(sys.argv[3])
with open(sys.argv[1], "rb") as f:
    f.seek((y * int(sys.argv[4]) + x) * 3)
    print(",".join(str(b) for b in f.read(3)))' "$work/shot.rgb" "$1" "$2" "$width"
}
# expect_pixel X Y COLOUR WHAT: fails unless the pixel has the colour.
expect_pixel() {
    local got
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] || fail "$4: pixel ($1, $2) is $got, not $3"
}
# first_change Y FROM: the first x at or after FROM on row Y whose colour is not the dark table's
# window background (50, 50, 50).
first_change() {
    python3 -c '
import sys
y, x, w = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
data = open(sys.argv[1], "rb").read()
while x < w and data[(y * w + x) * 3:(y * w + x) * 3 + 3] == bytes((50, 50, 50)):
    x += 1
print(x)' "$work/shot.rgb" "$1" "$2" "$width"
}
# answer_box KEY WHAT: a message box of the editor is a real window titled "Scrivlet" (the main
# window's title names the document); the key answers it (Return presses its first button, OK or
# Yes; Escape its last, Cancel), and the box must go away. WHAT names the box in failures.
answer_box() {
    local box=""
    for _ in $(seq 100); do
        box=$(xwininfo -root -tree | awk '/"Scrivlet": / {print $1; exit}')
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box appeared ($2)"
    sleep 0.3
    xdotool key --window "$box" "$1"
    for _ in $(seq 50); do
        xwininfo -root -tree | grep -q '"Scrivlet": ' || return 0
        sleep 0.1
    done
    fail "the message box stayed open ($2)"
}
