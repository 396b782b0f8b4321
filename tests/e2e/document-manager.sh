#!/usr/bin/env bash
# The document manager on its own Xvfb display, with a fake zenity first on PATH: two files chosen
# in the open dialog (multiple selection) are edited, switched with Ctrl+Tab and one is saved with
# Ctrl+S; a file changed on disk and handed over by a second launch brings the reload question;
# closing the window asks about the modified file (Cancel keeps the editor, Yes saves and ends
# it); a restart finds the same files open at the same lines.
# Usage: document-manager.sh <scrivlet> <send_close_request>
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- dialogs:"
    cat "$work/zenity.log" 2>/dev/null
    exit 1
}

start_session docs
mkdir -p "$work/bin" "$work/docs"
printf 'MainWindowWidth = 800\nMainWindowHeight = 600\nMainWindowMaximised = 0\n' \
    >"$home/widget_history.txt"

one="$work/docs/one.txt"
two="$work/docs/two.txt"
printf 'first\n' >"$one"
printf 'a\nb\nc\n' >"$two"
# The desktop's dialog program, faked: the open dialog answers with both files, one a line; every
# call is logged.
cat >"$work/bin/zenity" <<SCRIPT
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$work/zenity.log"
printf '%s\n%s\n' "$one" "$two"
SCRIPT
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

title() { xdotool getwindowname "$window"; }
wait_title() {
    for _ in $(seq 100); do
        [ "$(title)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the title is '$(title)', not '$1'"
}
# Asks the editor to close without waiting for it: the questions come first.
request_close() {
    "$send_close" "$window" || fail "could not send the close request"
}

start_editor
xdotool windowfocus --sync "$window"
wait_title "Scrivlet - [*** Untitled ***/001]"
xdotool key --delay 80 ctrl+o
wait_title "Scrivlet - [$two]"
grep -q -- "--file-selection --multiple" "$work/zenity.log" ||
    fail "the open dialog was not asked for several files: $(cat "$work/zenity.log")"
xdotool type --delay 60 "hello "
wait_title "Scrivlet - [$two *]"
xdotool keydown ctrl key --delay 80 Tab keyup ctrl
wait_title "Scrivlet - [$one]"
xdotool type --delay 60 "world "
wait_title "Scrivlet - [$one *]"
xdotool key --delay 80 ctrl+s
wait_title "Scrivlet - [$one]"
[ "$(cat "$one")" = "world first" ] || fail "Ctrl+S wrote '$(cat "$one")'"

# One.txt is edited again, then changed by another program and handed over by a second launch:
# the reload question comes; OK takes the file from the disk.
xdotool type --delay 60 "again "
xdotool keydown ctrl key --delay 80 Tab keyup ctrl
wait_title "Scrivlet - [$two *]"
xdotool key --delay 80 Down Down
sleep 0.3
printf 'changed outside\n' >"$one"
touch -d '+2 seconds' "$one"
timeout 30 "$scrivlet" "$one" >"$work/second.out" 2>"$work/second.err" &
second=$!
answer_box Return "the reload question"
wait "$second" || fail "the second launch did not get the running editor's reply"
wait_title "Scrivlet - [$one]"

# Closing: Cancel keeps the editor and the changes, Yes saves two.txt and ends the editor.
request_close
answer_box Escape "the save question, cancelled"
sleep 0.5
kill -0 "$editor" 2>/dev/null || fail "Cancel did not keep the editor open"
wait_title "Scrivlet - [$two *]"
request_close
answer_box Return "the save question, answered Yes"
wait_for_exit
[ "$(cat "$two")" = "$(printf 'hello a\nb\nc')" ] || fail "two.txt holds '$(cat "$two")'"
[ "$(cat "$one")" = "changed outside" ] || fail "one.txt holds '$(cat "$one")'"
grep -qxF "$one, 0" "$home/opened_files.prj" && grep -qxF "$two, 2" "$home/opened_files.prj" ||
    fail "opened_files.prj: $(cat "$home/opened_files.prj")"

# The restart shows the most recently used file; closing at once keeps the lines as they were.
cp "$home/opened_files.prj" "$work/opened.before"
start_editor
xdotool windowfocus --sync "$window"
wait_title "Scrivlet - [$two]"
close_editor
cmp -s "$home/opened_files.prj" "$work/opened.before" ||
    fail "after the restart opened_files.prj is $(cat "$home/opened_files.prj")"
echo "PASS: dialog, edits, switching, Ctrl+S, reload question, exit questions, restart"
