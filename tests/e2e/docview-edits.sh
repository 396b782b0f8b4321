#!/usr/bin/env bash
# The document view on a real X server: the editor opens a copy of a real source file; a click
# at a computed place, typing, a selection made with Shift+arrows, cut and paste, text put on the
# X clipboard with xclip and pasted, a selection copied and read back with xclip (bytes 128..255
# survive the round trip), then Ctrl+S. The file on disk must be exactly what a small Python
# reference of the same edits makes of the original; after undoing everything and saving again it
# must be the original.
# Usage: docview-edits.sh <scrivlet> <send_close_request> <source file>
set -u
scrivlet=$1
send_close=$2
source_file=$3
source "$(dirname "$0")/session.sh"
fail() {
    echo "FAIL: $*"
    echo "--- editor's standard error:"
    cat "$work/editor.err" 2>/dev/null
    exit 1
}

start_session docview-edits
command -v xclip >/dev/null || fail "xclip is not installed"
file="$work/edited.cpp"
cp "$source_file" "$file"
cp "$source_file" "$work/original"

# The pure-ASCII source opens in the 8-bit mode, whose clipboard carries bytes 128..255 as they
# are (UTF-8 documents have their own test).
printf 'DefaultEncoding = 8-bit\n' >"$home/local_settings.txt"

start_editor --new-instance "$file"
xdotool windowfocus --sync "$window"
# geometry: the focused view's left and top edge (inside the focus marker) and the height of a
# text line (the current line's box), as "X Y LH".
geometry() {
    python3 -c '
import sys
data, w = open(sys.argv[1], "rb").read(), int(sys.argv[2])
px = lambda x, y: data[(y * w + x) * 3:(y * w + x) * 3 + 3]
marker = bytes((255, 120, 120))
left = next(x for x in range(w // 5, w) if px(x, 300) == marker) + 1
top = next(y for y in range(0, 300) if px(600, y) == marker) + 1
# The current line (the first, at the top) is outlined from top + 1 for one line height.
outline = px(600, top + 1)
bottom = next(y for y in range(top + 2, top + 60) if px(600, y) == outline)
print(left, top, bottom - top)' "$work/shot.rgb" "$width"
}
press() { # press KEY [COUNT]: one key at a time, a few frames apart
    for _ in $(seq "${2:-1}"); do
        xdotool key --clearmodifiers "$1"
        sleep 0.06
    done
}
# with_held MODIFIER KEY COUNT: the modifier held down around COUNT presses of KEY.
with_held() {
    xdotool keydown "$1"
    sleep 0.1
    for _ in $(seq "$3"); do
        xdotool key "$2"
        sleep 0.05
    done
    sleep 0.1
    xdotool keyup "$1"
    sleep 0.1
}
chord() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool key "$2"
    sleep 0.1
    xdotool keyup "$1"
    sleep 0.2
}

sleep 0.4
screenshot
read -r view_x view_y line_height <<<"$(geometry)" || fail "no focused document view found"
[ "$line_height" -ge 10 ] && [ "$line_height" -le 30 ] || fail "no current line found ($line_height)"
char_width=8 # the default monospace face at 10 points
gutter=15

# The place to click: the first line from the fifth on with at least 12 characters and no tab in
# its first 12 (the columns are then characters), column 6.
read -r line column <<<"$(python3 -c '
import sys
lines = open(sys.argv[1], "rb").read().split(b"\n")
line = next(i for i in range(4, len(lines)) if len(lines[i]) >= 12 and b"\t" not in lines[i][:12])
print(line, 6)' "$file")"
xdotool mousemove --window "$window" $((view_x + gutter + column * char_width + 4)) \
    $((view_y + line * line_height + line_height / 2))
sleep 0.2
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 0.3

# The high half of the 8-bit set as the X clipboard holds it (UTF-8 of Windows-1252, the five
# unassigned bytes as the code points of the same number).
high=$(python3 -c '
import sys
text = "".join(chr(b) if b in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else bytes([b]).decode("cp1252")
               for b in range(128, 256))
sys.stdout.buffer.write(text.encode("utf-8"))')

xdotool type --delay 80 "Hello"
sleep 0.3
with_held shift Left 3 # selects "llo"
chord ctrl x          # cut it
press Down
press End
chord ctrl v          # pasted at the end of the next line
printf '%s' "$high" | xclip -selection clipboard -i
sleep 0.3
chord ctrl v          # the high bytes after it
with_held shift Left 128
chord ctrl c
sleep 0.3
copied=$(xclip -selection clipboard -o)
[ "$copied" = "$high" ] || fail "the copied bytes 128..255 did not come back through the X clipboard"
chord ctrl s
sleep 1

python3 - "$work/original" "$work/expected" "$line" "$column" <<'PY' || fail "no reference"
import sys
original, expected, line, column = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
lines = open(original, "rb").read().split(b"\n")
# The click puts the caret at (line, column); "Hello" is typed there and its last three letters
# are selected back and cut.
text = lines[line]
lines[line] = text[:column] + b"He" + text[column:]
clipboard = b"llo"
# Down, End: the end of the next line, where the cut text and then bytes 128..255 are pasted.
lines[line + 1] += clipboard + bytes(range(128, 256))
open(expected, "wb").write(b"\n".join(lines))
PY
cmp -s "$file" "$work/expected" || {
    diff <(xxd "$work/expected") <(xxd "$file") | head -20
    fail "the saved file differs from the reference of the edits"
}

# Undo every edit, then save: the original again.
press ctrl+z 12
chord ctrl s
sleep 1
cmp -s "$file" "$work/original" || fail "undoing everything did not give back the original"

close_editor
echo "PASS"
