#!/usr/bin/env bash
# The editor on its own Xvfb display: it starts and shows its window at the size its widget
# history remembers, a key typed with xdotool reaches its input (traced on standard error), a
# second launch with a file hands the file over and exits with the running editor's reply, and
# the close button ends it cleanly (exit code 18) after saving its settings, history and bookmarks.
# Usage: window-keys-close.sh <scrivlet> <send_close_request>
set -u
scrivlet=$1
send_close=$2
work=$(mktemp -d /tmp/scrivlet-e2e-XXXXXX)
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_pid=""
editor=""
cleanup() {
    [ -n "$editor" ] && kill -9 "$editor" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    exit 1
}

start_xvfb 1280x1024x24 "$work/xvfb.log" || fail "Xvfb did not start"
export DISPLAY="$xvfb_display"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/Scrivlet" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'MainWindowWidth = 700\nMainWindowHeight = 500\nMainWindowMaximised = 0\n' \
    >"$XDG_CONFIG_HOME/Scrivlet/widget_history.txt"
# Bookmarks are read at start-up and written at shutdown: a path with a space and a "#" comes
# back as it was, a record untouched for more than a year does not.
fresh_bookmarks="/home/me/my notes/#1.txt $(date +%s) 3 7 "
printf '%s\n/old.txt %s 2 \n' "$fresh_bookmarks" "$(($(date +%s) - 31557600 - 60))" \
    >"$XDG_CONFIG_HOME/Scrivlet/bookmarks.txt"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

cd "$work"
SCRIVLET_TRACE_INPUT=1 "$scrivlet" >"$work/editor.out" 2>"$work/editor.err" &
editor=$!

window=$(timeout 20 xdotool search --sync --name '^Scrivlet$' | head -n 1)
[ -n "$window" ] || fail "no window titled Scrivlet appeared"
info=$(xwininfo -id "$window")
grep -q "Map State: IsViewable" <<<"$info" || fail "the window is not shown"
grep -q "Width: 700" <<<"$info" && grep -q "Height: 500" <<<"$info" ||
    fail "the window is not 700 x 500 as the widget history says: $info"
for _ in $(seq 100); do
    grep -q "StartTime was" "$work/editor.err" && break
    sleep 0.1
done

xdotool windowfocus --sync "$window"
xdotool key --delay 50 a Escape
for _ in $(seq 100); do
    grep -q "input: pressed Esc" "$work/editor.err" && break
    sleep 0.1
done
grep -q "input: pressed A" "$work/editor.err" || fail "the key A did not arrive"
grep -q "input: typed 97" "$work/editor.err" || fail "the character a was not typed"
grep -q "input: typed 27" "$work/editor.err" && fail "Escape was typed as a character"

# A second launch with a file hands it to the running editor and exits with its reply (0).
echo "text" >"$work/handed over.txt"
timeout 20 "$scrivlet" "handed over.txt" >"$work/second.out" 2>"$work/second.err"
second=$?
[ "$second" -eq 0 ] || fail "the second launch exited with $second, not the running editor's reply 0"
grep -q "StartTime was" "$work/second.err" && fail "the second launch started an editor of its own"
grep -qF "Opening '$work/handed over.txt' handed over" "$work/editor.err" ||
    fail "the running editor did not receive the file's absolute path"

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
grep -q "MainWindowMaximised = 0" "$XDG_CONFIG_HOME/Scrivlet/widget_history.txt" ||
    fail "the widget history was not saved"
[ -s "$XDG_CONFIG_HOME/Scrivlet/local_settings.txt" ] || fail "the settings were not saved"
[ "$(cat "$XDG_CONFIG_HOME/Scrivlet/bookmarks.txt")" = "$fresh_bookmarks" ] ||
    fail "bookmarks.txt was not kept as it was, less the year-old record: $(cat -A "$XDG_CONFIG_HOME/Scrivlet/bookmarks.txt")"
echo "PASS: window shown, keys received, file handed over, closed cleanly"
