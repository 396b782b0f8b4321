#!/usr/bin/env bash
# A 200 MB file of source-like text on a real X server: opened from the command line, Ctrl+End,
# a few words typed at its end and Ctrl+S; the saved file must be the generated text with the
# words after it, byte for byte (compared by hash with what Python generates again).
# Usage: large-file.sh <scrivlet> <send_close_request>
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

start_session large-file

file="$work/large.c"
# Writes the test text (about 200 MB, every line different) to argv[1], or prints the SHA-256 of
# that text followed by argv[2] when argv[1] is "-".
generate='
import hashlib, sys
def pieces():
    block = []
    for n in range(6_500_000):
        block.append("    total_%d += compute(%d, \"row %d\"); /* step */\n" % (n % 977, n, n * 7))
        if len(block) == 100_000:
            yield "".join(block).encode()
            block = []
    yield "".join(block).encode()
if sys.argv[1] == "-":
    digest = hashlib.sha256()
    for piece in pieces():
        digest.update(piece)
    digest.update(sys.argv[2].encode())
    print(digest.hexdigest())
else:
    with open(sys.argv[1], "wb") as out:
        for piece in pieces():
            out.write(piece)
'
python3 -c "$generate" "$file" || fail "could not write the test file"
size=$(stat -c %s "$file")
[ "$size" -gt 190000000 ] || fail "the test file holds only $size bytes"

"$scrivlet" "$file" >"$work/editor.out" 2>"$work/editor.err" &
editor=$!
window=$(timeout 30 xdotool search --sync --name '^Scrivlet - ' | head -n 1)
[ -n "$window" ] || fail "no editor window appeared"
title() { xdotool getwindowname "$window"; }
wait_title() {
    for _ in $(seq 300); do
        [ "$(title)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the title is '$(title)', not '$1'"
}
wait_title "Scrivlet - [$file]"
xdotool windowfocus --sync "$window"
sleep 0.5

typed="end of the large file"
xdotool key --delay 80 ctrl+End
xdotool type --delay 40 "$typed"
wait_title "Scrivlet - [$file *]"
xdotool key --delay 80 ctrl+s
wait_title "Scrivlet - [$file]"

saved=$(sha256sum "$file" | cut -d' ' -f1)
expected=$(python3 -c "$generate" - "$typed")
[ "$saved" = "$expected" ] ||
    fail "the saved file ($(stat -c %s "$file") bytes, ends '$(tail -c 40 "$file")') is not the text with the words typed at its end"
"$send_close" "$window" >/dev/null 2>&1
echo "PASS: 200 MB opened, Ctrl+End, typed, saved; the file is the reference byte for byte"
