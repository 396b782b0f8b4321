#!/usr/bin/env bash
# A 200 MB file of source text on a real X server: opened from the command line, its first lines
# are on screen while the rest is read (the latency trace notes those frames; one is kept as a
# picture), then Ctrl+End, a few words typed at its end and Ctrl+S; the saved file must be the
# generated text with the words after it, byte for byte (compared by hash with what Python works
# out).
# Usage: large-file.sh <scrivlet> <send_close_request> [<picture.bmp>]
set -u
scrivlet=$1
send_close=$2
picture=${3:-}
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    exit 1
}

start_session large-file

file="$work/large.c"
typed="end of the large file"
source_folder=$(cd "$(dirname "$0")/../.." && pwd)/document
# The editor's own document sources, repeated to 200 MB, with a numbered line between copies so
# that no two copies are alike. The reference is worked out in Python before the editor starts:
# Ctrl+End goes past the last line feed, so the saved file must be the file with the words after
# it; only its SHA-256 is kept.
expected=$(python3 - "$source_folder" "$file" "$typed" <<'PY'
import hashlib, pathlib, sys
folder, out_path, typed = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
sources = b"".join(p.read_bytes() for p in sorted(folder.glob("*.cpp")))
digest = hashlib.sha256()
written, copy = 0, 0
with open(out_path, "wb") as out:
    while written < 200_000_000:
        piece = b"/* copy %d */\n" % copy + sources
        out.write(piece)
        digest.update(piece)
        written += len(piece)
        copy += 1
digest.update(typed.encode())
print(digest.hexdigest())
PY
) || fail "could not write the test file"
size=$(stat -c %s "$file")
[ "$size" -gt 190000000 ] || fail "the test file holds only $size bytes"
echo "$(date +%T) wrote $size bytes"

SCRIVLET_TRACE_LATENCY="$work/trace" "$scrivlet" "$file" >"$work/editor.out" 2>"$work/editor.err" &
editor=$!
started=$(date +%s.%N)
window=$(timeout 30 xdotool search --sync --name '^Scrivlet' | head -n 1)
[ -n "$window" ] || fail "no editor window appeared"

# While the file loads its first lines are on screen: the trace has frames drawn with them before
# the whole file was read, and a screenshot then shows text where the document goes.
for _ in $(seq 500); do
    grep -q '^loading-frame' "$work/trace" 2>/dev/null && break
    sleep 0.02
done
screenshot
first=$(grep -m 1 '^loading-frame' "$work/trace") || fail "no frame showed the first lines while the file loaded"
read -r _ percent shown_at <<<"$first"
[ "$percent" -lt 100 ] || fail "the first lines were shown only at $percent%"
echo "$(date +%T) first lines on screen $(echo "$shown_at - $started" | bc -l | xargs printf '%.3f') s after the start, $percent% read"
# Text is drawn in the document's part of the window (right of the list, below the menu bar).
# The commonest colour there is the background; text is whatever differs from it.
text_pixels=$(python3 -c '
import collections, sys
data, w = open(sys.argv[1], "rb").read(), int(sys.argv[2])
pixels = [data[(y * w + x) * 3:(y * w + x) * 3 + 3] for y in range(60, 300) for x in range(260, 900)]
background = collections.Counter(pixels).most_common(1)[0][0]
print(sum(1 for p in pixels if p != background))' "$work/shot.rgb" "$width")
[ "$text_pixels" -gt 2000 ] || fail "the window shows no text while the file loads ($text_pixels pixels)"
[ -z "$picture" ] || convert "$work/shot.png" "BMP3:$picture" || fail "could not keep the picture"
title() { xdotool getwindowname "$window"; }
wait_title() {
    for _ in $(seq 300); do
        [ "$(title)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the title is '$(title)', not '$1'"
}
wait_title "Scrivlet - [$file]"
echo "$(date +%T) opened"
xdotool windowfocus --sync "$window"
sleep 0.5

xdotool key --delay 80 ctrl+End
xdotool type --delay 40 "$typed"
wait_title "Scrivlet - [$file *]"
xdotool key --delay 80 ctrl+s
wait_title "Scrivlet - [$file]"
echo "$(date +%T) saved"

saved=$(sha256sum "$file" | cut -d' ' -f1)
[ "$saved" = "$expected" ] ||
    fail "the saved file ($(stat -c %s "$file") bytes, ends '$(tail -c 40 "$file")') is not the text with the words typed at its end"
"$send_close" "$window" || fail "could not send the close request"
for _ in $(seq 100); do
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$editor" 2>/dev/null && fail "the editor did not end after the close request"
wait "$editor"
editor=""
echo "PASS: 200 MB opened, Ctrl+End, typed, saved; the file is the reference byte for byte"
