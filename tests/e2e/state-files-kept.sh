#!/usr/bin/env bash
# The user edits the settings file and the widget history while the editor runs; closing the
# editor, which changed neither, leaves both files exactly as the user left them.
# Usage: state-files-kept.sh <scrivlet> <send_close_request>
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
home="$XDG_CONFIG_HOME/Scrivlet"
mkdir -p "$home" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '# mine\nTabSize = 5\n' >"$home/local_settings.txt"
printf 'MainWindowWidth = 700\nMainWindowHeight = 500\nMainWindowMaximised = 0\n' \
    >"$home/widget_history.txt"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

cd "$work"
"$scrivlet" --new-instance >"$work/editor.out" 2>"$work/editor.err" &
editor=$!
window=$(timeout 20 xdotool search --sync --name '^Scrivlet$' | head -n 1)
[ -n "$window" ] || fail "no window titled Scrivlet appeared"
for _ in $(seq 100); do
    grep -q "StartTime was" "$work/editor.err" && break
    sleep 0.1
done

printf '# mine, edited while the editor ran\nTabSize = 8\n' >"$home/local_settings.txt"
printf 'MainWindowWidth = 700\nMainWindowHeight = 500\nMainWindowMaximised = 0\nFindBox = 2023-12-16\n' \
    >"$home/widget_history.txt"
cp "$home/local_settings.txt" "$work/settings.expected"
cp "$home/widget_history.txt" "$work/history.expected"

"$send_close" "$window" || fail "could not send the close request"
for _ in $(seq 100); do
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$editor" 2>/dev/null && fail "the editor did not end after the close request"
wait "$editor"
editor=""
cmp -s "$home/local_settings.txt" "$work/settings.expected" ||
    fail "the settings file was changed: $(cat "$home/local_settings.txt")"
cmp -s "$home/widget_history.txt" "$work/history.expected" ||
    fail "the widget history was changed: $(cat "$home/widget_history.txt")"
echo "PASS: the user's edits to the state files survived the editor's exit"
