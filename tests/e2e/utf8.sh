#!/usr/bin/env bash
# UTF-8 documents on a real X server: a UTF-8 file of accented Latin, Greek, Cyrillic, CJK and an
# emoji opens as UTF-8; the caret moves and selects by characters, the copy read back with xclip
# is the same UTF-8; "é" and "€", and "ж", "中" and an emoji beyond the 8-bit table, typed through
# xdotool are saved as UTF-8, and the saved bytes equal the ones Python makes from the same edits;
# a Cyrillic word typed into the find bar finds its match, and a filter command typed on the
# command line in Cyrillic (Tools > Filter Selection...) reaches the shell as typed. An 8-bit file of every byte from 128
# to 255 opens as 8-bit, takes a typed "é" as its one byte, refuses a typed "ж" (it has no byte
# there) and keeps every other byte. Find in files of a typed "é" lists the "é" of an 8-bit file
# and the "é" and "É" of a UTF-8 file in the same folder, each at its line, and a line of CJK and
# an emoji as it is in its file: the results view's copy read back with xclip is the same UTF-8.
# The Python console takes a statement typed with CJK and an emoji and prints them; its copy reads
# back as the same UTF-8.
# Usage: utf8.sh <scrivlet> <picture.bmp>   (the sample file on screen is written to the picture;
# the results tab and the console beside it, as utf8-results.bmp and utf8-console.bmp)
set -u
scrivlet=$1
picture=$2
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    exit 1
}

start_session utf8

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
lines = ["Latin: café naïve Grüße", "Greek: Ωμέγα αβγ", "Cyrillic: Жизнь щука",
         "CJK: 中文字 日本語", "Emoji: 😀 ok", ""]
open(work + "/sample.txt", "wb").write("\n".join(lines).encode("utf-8"))
open(work + "/eightbit.txt", "wb").write(bytes(range(128, 256)) + b"\nend")
# What the edits below make of the UTF-8 file: the emoji deleted, "é€" typed at the start and
# "€" at the end of the first line, "ж中😀" at the end of the Cyrillic line, whose "щука" the
# filter then turns into "ёжик".
lines[4] = lines[4].replace("😀", "", 1)
lines[0] = "é€" + lines[0] + "€"
lines[2] = (lines[2] + "ж中😀").replace("щука", "ёжик", 1)
open(work + "/sample.expected", "wb").write("\n".join(lines).encode("utf-8"))
PY

mkdir -p "$work/fif"
printf 'x\ncaf\xe9\n' >"$work/fif/latin.txt"
printf '\xc3\x89cole\nnothing\ncaf\xc3\xa9\n' >"$work/fif/utf8.txt"
printf 'first\n\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9 \xf0\x9f\x98\x80 end\n' >"$work/fif/cjk.txt"
# Ctrl+Shift+F11 copies every line of the search results to the clipboard, Ctrl+Shift+F12 every
# line of the Python console, each through the viewer's own "Copy".
cat >"$home/user_startup.py" <<PY
import editor

def CopyResults():
    editor.send_command("SearchResultsView", "SelectAll")
    editor.send_command("SearchResultsView", "Copy")

def CopyConsole():
    editor.send_command("PythonOutput", "SelectAll")
    editor.send_command("PythonOutput", "Copy")
PY
cat >"$home/user_keys_config.txt" <<KEYS
key=Ctrl+Shift+F11 object=Script command=CopyResults focus=global
key=Ctrl+Shift+F12 object=Script command=CopyConsole focus=global
KEYS

window=""
start_editor() {
    rm -f "$work/trace"
    SCRIVLET_TRACE_LATENCY="$work/trace" "$scrivlet" "$1" >"$work/editor.out" \
        2>"$work/editor.err" &
    editor=$!
    window=$(timeout 20 xdotool search --sync --name "^Scrivlet - \[$1\]" | head -n 1)
    [ -n "$window" ] || fail "no window for $1 appeared"
    for _ in $(seq 100); do
        grep -q "first-frame" "$work/trace" 2>/dev/null && break
        sleep 0.1
    done
    grep -q "first-frame" "$work/trace" || fail "no frame was shown"
    xdotool windowfocus --sync "$window"
    sleep 0.5
}
stop_editor() {
    kill "$editor" 2>/dev/null
    wait "$editor" 2>/dev/null
    editor=""
}
keys() {
    xdotool key --delay 60 "$@"
    sleep 0.2
}
clipboard() {
    xclip -o -selection clipboard 2>/dev/null
}
# Waits for the copy to reach the clipboard (the editor answers within a frame or two).
expect_clipboard() {
    for _ in $(seq 30); do
        [ "$(clipboard)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "copied '$(clipboard)', not $2"
}
wait_saved() {
    for _ in $(seq 50); do
        cmp -s "$1" "$2" && return 0
        sleep 0.1
    done
    fail "the saved $1 differs from the reference: $(cat "$1") /// $(cat "$2")"
}

# --- The UTF-8 file -------------------------------------------------------------------------
start_editor "$work/sample.txt"
import -window "$window" "$work/shot.png" || fail "no screenshot"
convert "$work/shot.png" "BMP3:$picture" || fail "could not write $picture"

# Line 2, "Greek: Ωμέγα αβγ": seven characters right, then five selected: the Greek word.
keys ctrl+Home Down Home
for _ in $(seq 7); do keys Right; done
for _ in $(seq 5); do keys shift+Right; done
keys ctrl+c
expect_clipboard "Ωμέγα" "the Greek word"

# Line 4, "CJK: 中文字 日本語": the end, three characters back selected: 日本語.
keys Down Down End shift+Left shift+Left shift+Left ctrl+c
expect_clipboard "日本語" "the three ideographs"

# Line 5, "Emoji: 😀 ok": two word moves reach the emoji, then a selection to the end.
keys Down Home ctrl+Right ctrl+Right shift+End ctrl+c
expect_clipboard "😀 ok" "the emoji and its word"

# Backspace over the emoji takes all four bytes; then "é€" typed at the start of line 1 and
# after "café".
keys Home ctrl+Right ctrl+Right Right BackSpace
keys ctrl+Home
xdotool type --delay 120 "é€"
keys End
xdotool type --delay 120 "€"
# Characters beyond the 8-bit table: xdotool maps each to a spare key code for the moment, so
# each goes alone with time around it for the editor to take the new key map. Those characters
# go 400 ms apart: xdotool takes the spare key code back soon after the key, and an
# editor that reads the key after that finds no character on it (seen on a busy machine).
keys Down Down End
for character in ж 中 😀; do
    sleep 0.5
    xdotool type --delay 400 "$character"
done
sleep 0.5
# The find bar's box takes Cyrillic too, and finds it in the document; Escape closes the bar and
# leaves the match selected.
keys ctrl+f
sleep 0.5
xdotool type --delay 400 "щука"
sleep 0.5
keys Return
sleep 0.5
keys Escape
sleep 0.5
keys ctrl+c
expect_clipboard "щука" "the Cyrillic word found through the find bar"
# Tools > Filter Selection... asks on the command line; the typed answer is UTF-8 and the shipped
# script hands it to the shell as typed, so sed finds the word and the filter's output replaces it.
keys alt+t
sleep 0.3
keys f
sleep 0.5
xdotool type --delay 400 "sed s/щука/ёжик/"
sleep 0.5
keys Return
sleep 1
keys ctrl+s
wait_saved "$work/sample.txt" "$work/sample.expected"
stop_editor

# --- The 8-bit file -------------------------------------------------------------------------
start_editor "$work/eightbit.txt"
keys ctrl+End
xdotool type --delay 120 "é"
# No byte of the 8-bit table is "ж": it is refused, and nothing else takes its place.
xdotool type --delay 400 "ж"
sleep 0.3
keys ctrl+Home shift+Right shift+Right ctrl+c
# The 8-bit table makes the bytes 0x80 0x81 the euro sign and U+0081.
expect_clipboard "$(printf '\xe2\x82\xac\xc2\x81')" "the first two bytes of the 8-bit file"
keys ctrl+s
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
open(work + "/eightbit.expected", "wb").write(bytes(range(128, 256)) + b"\nend\xe9")
PY
wait_saved "$work/eightbit.txt" "$work/eightbit.expected"
stop_editor

# --- Find in files --------------------------------------------------------------------------
start_editor "$work/fif/latin.txt"
keys ctrl+shift+f
sleep 0.4
xdotool type --delay 400 "é"
keys Tab
xdotool type --delay 20 "$work/fif"
keys Tab
xdotool type --delay 40 "*.txt"
keys Return
sleep 1.5
import -window "$window" "$work/results.png" || fail "no screenshot of the results"
convert "$work/results.png" "BMP3:$(dirname "$picture")/utf8-results.bmp" ||
    fail "could not write utf8-results.bmp"
keys ctrl+shift+F11
for _ in $(seq 50); do
    clipboard | tr -d '\r' >"$work/results"
    grep -q "Total of" "$work/results" && break
    sleep 0.1
done
for line in "latin.txt:" " 2: café" "utf8.txt:" " 1: École" " 3: café" "cjk.txt:" \
    " 2: 中文 café 😀 end" "Total of 4 matches found"; do
    grep -qxF -- "$line" "$work/results" || fail "the results lack '$line': $(cat "$work/results")"
done

# --- The Python console ---------------------------------------------------------------------
# Escape gives the document the focus; a move down reaches the output window's front tab, a move
# right the next tab: the console. The statement is typed with its characters as they are.
keys Escape
keys alt+Down
keys alt+Right
sleep 0.3
xdotool type --delay 120 "print('"
for character in 中 😀; do
    sleep 0.5
    xdotool type --delay 400 "$character"
done
sleep 0.5
xdotool type --delay 120 "')"
keys Return
sleep 0.8
import -window "$window" "$work/console.png" || fail "no screenshot of the console"
convert "$work/console.png" "BMP3:$(dirname "$picture")/utf8-console.bmp" ||
    fail "could not write utf8-console.bmp"
keys ctrl+shift+F12
for _ in $(seq 50); do
    clipboard | tr -d '\r' >"$work/console"
    grep -qxF -- "中😀" "$work/console" && break
    sleep 0.1
done
for line in ">>> print('中😀')" "中😀"; do
    grep -qxF -- "$line" "$work/console" || fail "the console lacks '$line': $(cat "$work/console")"
done
stop_editor
echo "PASS"
