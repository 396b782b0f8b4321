#!/usr/bin/env bash
# The user edits the settings file and the widget history while the editor runs; closing the
# editor, which changed neither, leaves both files exactly as the user left them.
# Usage: state-files-kept.sh <scrivlet> <send_close_request>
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

start_session state
printf '# mine\nTabSize = 5\n' >"$home/local_settings.txt"
printf 'MainWindowWidth = 700\nMainWindowHeight = 500\nMainWindowMaximised = 0\n' \
    >"$home/widget_history.txt"

start_editor --new-instance

printf '# mine, edited while the editor ran\nTabSize = 8\n' >"$home/local_settings.txt"
printf 'MainWindowWidth = 700\nMainWindowHeight = 500\nMainWindowMaximised = 0\nFindBox = 2023-12-16\n' \
    >"$home/widget_history.txt"
cp "$home/local_settings.txt" "$work/settings.expected"
cp "$home/widget_history.txt" "$work/history.expected"

close_editor
cmp -s "$home/local_settings.txt" "$work/settings.expected" ||
    fail "the settings file was changed: $(cat "$home/local_settings.txt")"
cmp -s "$home/widget_history.txt" "$work/history.expected" ||
    fail "the widget history was changed: $(cat "$home/widget_history.txt")"
echo "PASS: the user's edits to the state files survived the editor's exit"
