#!/usr/bin/env bash
# Unsaved work on a real X server. Typed into two files and a new untitled document, the editor is
# killed with SIGKILL three seconds later: the next start brings all three back modified, with
# their text and carets, and saving them writes what was typed. With HotExit on, closing asks
# nothing and the next start restores the documents. A SIGTERM shortly after typing (the snapshot
# delay set far longer) keeps everything typed; the file changed on disk meanwhile is shown as
# changed on disk, left alone, and written only after the user's Yes. With HotExit off, closing
# asks about a modified document.
# Usage: recovery.sh <scrivlet> <send_close_request>   (KEEP_SHOT=file.png keeps the last
# screenshot)
set -u
scrivlet=$1
send_close=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    echo "--- recovery folder:"
    find "$home/recovery" 2>/dev/null
    echo "--- dialogs:"
    cat "$work/zenity.log" 2>/dev/null
    exit 1
}

start_session recovery
mkdir -p "$work/bin" "$work/docs"
one="$work/docs/one.txt"
two="$work/docs/two.txt"
three="$work/docs/three.txt"
printf 'one\n' >"$one"
printf 'two\n' >"$two"
# The save dialog, faked: it answers with three.txt and logs every call.
cat >"$work/bin/zenity" <<SCRIPT
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$work/zenity.log"
printf '%s\n' "$three"
SCRIPT
chmod +x "$work/bin/zenity"
export PATH="$work/bin:$PATH"

window=""
title() { xdotool getwindowname "$window" 2>/dev/null; }
wait_title() {
    for _ in $(seq 100); do
        [ "$(title)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the title is '$(title)', not '$1'"
}
start_editor() {
    "$scrivlet" "$@" >>"$work/editor.out" 2>"$work/editor.err" &
    editor=$!
    window=$(timeout 20 xdotool search --sync --name '^Scrivlet - ' | head -n 1)
    [ -n "$window" ] || fail "no editor window appeared"
    for _ in $(seq 100); do
        grep -q "StartTime was" "$work/editor.err" && break
        sleep 0.1
    done
    xdotool windowfocus --sync "$window"
    sleep 0.3
}
wait_for_exit() {
    for _ in $(seq 100); do
        kill -0 "$editor" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$editor" 2>/dev/null && fail "the editor did not end ($1)"
    wait "$editor"
    editor=""
}
no_message_box() {
    xwininfo -root -tree | grep -q '"Scrivlet": ' && fail "a message box appeared ($1)"
    return 0
}
# A message box of the editor is a window titled "Scrivlet"; Return presses its first button
# (OK, Yes).
answer_box() {
    local box=""
    for _ in $(seq 50); do
        box=$(xwininfo -root -tree | awk '/"Scrivlet": / {print $1; exit}')
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box appeared ($1)"
    sleep 0.3
    xdotool key --window "$box" Return
}
# A key with Ctrl held around it for a while: a whole press and release of Ctrl within one frame
# of a busy machine would reach the editor as the key alone.
ctrl_key() {
    xdotool keydown ctrl
    sleep 0.2
    xdotool key --delay 80 "$@"
    sleep 0.2
    xdotool keyup ctrl
}
snapshots() { find "$home/recovery" -name '*.snapshot' 2>/dev/null | wc -l; }
wait_file() {
    for _ in $(seq 100); do
        [ "$(cat "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$1 holds '$(cat "$1" 2>/dev/null)', not '$2'"
}
shot() { import -window root "$work/shot.png" 2>/dev/null; }

# --- Killed: typed into one.txt, two.txt and a new untitled document --------------------------
start_editor "$one"
wait_title "Scrivlet - [$one]"
xdotool key End
xdotool type --delay 40 " alpha"
wait_title "Scrivlet - [$one *]"
timeout 30 "$scrivlet" "$two" >"$work/second.out" 2>&1 || fail "the hand-over of two.txt failed"
wait_title "Scrivlet - [$two]"
xdotool type --delay 40 "beta "
wait_title "Scrivlet - [$two *]"
ctrl_key n
wait_title "Scrivlet - [*** Untitled ***/001]"
xdotool type --delay 40 "gamma"
wait_title "Scrivlet - [*** Untitled ***/001 *]"
sleep 3
[ "$(snapshots)" -eq 3 ] || fail "$(snapshots) snapshots after three seconds, not 3"
kill -9 "$editor"
wait "$editor" 2>/dev/null
editor=""

start_editor
# The untitled document comes back last, current; every caret is where the typing left it, so
# a character typed into each lands after what was typed before.
wait_title "Scrivlet - [*** Untitled ***/001 *]"
shot
xdotool type --delay 40 "!"
ctrl_key s
wait_title "Scrivlet - [$three]"
wait_file "$three" "gamma!"
grep -q -- "--save" "$work/zenity.log" || fail "no save dialog for the untitled document"
ctrl_key Tab
wait_title "Scrivlet - [$two *]"
xdotool type --delay 40 "+"
ctrl_key s
wait_title "Scrivlet - [$two]"
wait_file "$two" "beta +two"
ctrl_key Tab Tab
wait_title "Scrivlet - [$one *]"
xdotool type --delay 40 "+"
ctrl_key s
wait_title "Scrivlet - [$one]"
wait_file "$one" "one alpha+"
# Saved: no snapshot is left, and an ordinary close leaves no set behind.
sleep 0.5
[ "$(snapshots)" -eq 0 ] || fail "$(snapshots) snapshots left after saving"
"$send_close" "$window" || fail "could not send the close request"
wait_for_exit "ordinary close"
[ -z "$(ls -A "$home/recovery")" ] || fail "an ordinary close left $(ls -A "$home/recovery")"

# --- Hot exit: closing asks nothing, the next start restores the documents ----------------------
printf 'HotExit = 1\n' >"$home/local_settings.txt"
start_editor "$one"
wait_title "Scrivlet - [$one]"
ctrl_key Home
xdotool key End
xdotool type --delay 40 " hot"
wait_title "Scrivlet - [$one *]"
"$send_close" "$window" || fail "could not send the close request"
wait_for_exit "hot exit"
no_message_box "hot exit"
[ "$(cat "$one")" = "one alpha+" ] || fail "the hot exit wrote one.txt"
[ "$(snapshots)" -eq 1 ] || fail "$(snapshots) snapshots after the hot exit, not 1"
start_editor
wait_title "Scrivlet - [$one *]"
ctrl_key s
wait_file "$one" "one alpha+ hot"
"$send_close" "$window" || fail "could not send the close request"
wait_for_exit "close after the hot exit"

# --- SIGTERM while typing, and the file changed on disk meanwhile -------------------------------
printf 'HotExit = 0\nRecoverySnapshotDelay = 60\n' >"$home/local_settings.txt"
start_editor "$two"
wait_title "Scrivlet - [$two]"
ctrl_key Home
xdotool key End
xdotool type --delay 30 " typed before the signal"
sleep 0.3
kill -TERM "$editor"
wait_for_exit "SIGTERM"
[ "$(snapshots)" -eq 1 ] || fail "$(snapshots) snapshots after SIGTERM, not 1"
printf 'changed outside\n' >"$two"
touch -d '+2 seconds' "$two"
start_editor
wait_title "Scrivlet - [$two *!]"
[ "$(cat "$two")" = "changed outside" ] || fail "two.txt was written over at the start"
ctrl_key s
# The question about the file changed on disk: Return answers Yes.
answer_box "the question about the file changed on disk"
wait_file "$two" "beta +two typed before the signal"

# HotExit off: closing with a modified document asks about it (Return answers Yes, which saves),
# and the ordinary exit leaves no snapshot behind.
xdotool type --delay 40 "!"
wait_title "Scrivlet - [$two *]"
"$send_close" "$window" || fail "could not send the close request"
answer_box "the save question at exit"
wait_for_exit "last close"
wait_file "$two" "beta +two typed before the signal!"
[ -z "$(ls -A "$home/recovery")" ] || fail "the last close left $(ls -A "$home/recovery")"
echo "PASS"
