#!/usr/bin/env bash
# The editor on its own Xvfb display: it starts and shows its window at the size its widget
# history remembers, a key typed with xdotool reaches its input (traced on standard error), a
# second launch with a file hands the file over and exits with the running editor's reply, and
# the close button ends it cleanly (exit code 18) after saving its settings, history and bookmarks.
# Usage: window-keys-close.sh <scrivlet> <send_close_request>
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    exit 1
}

start_session window
printf 'MainWindowWidth = 700\nMainWindowHeight = 500\nMainWindowMaximised = 0\n' \
    >"$home/widget_history.txt"
# Bookmarks are read at start-up and written at shutdown: a path with a space and a "#" comes
# back as it was, a record untouched for more than a year does not.
fresh_bookmarks="/home/me/my notes/#1.txt $(date +%s) 3 7 "
printf '%s\n/old.txt %s 2 \n' "$fresh_bookmarks" "$(($(date +%s) - 31557600 - 60))" \
    >"$home/bookmarks.txt"
# The key typed below goes into the untitled document; the exit asks to save it, and the save
# dialog (a fake zenity) names the file.
mkdir -p "$work/bin"
printf '#!/usr/bin/env bash\necho "%s/typed.txt"\n' "$work" >"$work/bin/zenity"
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

SCRIVLET_TRACE_INPUT=1 start_editor
info=$(xwininfo -id "$window")
grep -q "Map State: IsViewable" <<<"$info" || fail "the window is not shown"
grep -q "Width: 700" <<<"$info" && grep -q "Height: 500" <<<"$info" ||
    fail "the window is not 700 x 500 as the widget history says: $info"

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
# The question about the typed-into untitled document: Yes.
answer_box Return "the question about the typed-into document"
wait_for_exit
[ "$(cat "$work/typed.txt")" = "a" ] || fail "the typed key was not saved: $(cat "$work/typed.txt")"
grep -q "MainWindowMaximised = 0" "$home/widget_history.txt" ||
    fail "the widget history was not saved"
[ -s "$home/local_settings.txt" ] || fail "the settings were not saved"
[ "$(cat "$home/bookmarks.txt")" = "$fresh_bookmarks" ] ||
    fail "bookmarks.txt was not kept as it was, less the year-old record: $(cat -A "$home/bookmarks.txt")"
echo "PASS: window shown, keys received, file handed over, closed cleanly"
