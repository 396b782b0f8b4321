#!/usr/bin/env python3
"""Writes the large UTF-8 test file and its 8-bit twin for bench_utf8.

Lines of words in which about a fifth of the characters are beyond ASCII: accented Latin, Greek
and Cyrillic (two bytes each), CJK ideographs (three bytes, two cells) and a few emoji (four
bytes). The twin holds the same bytes but its first, a byte that starts no UTF-8 sequence, so it
opens as 8-bit. Usage: make-utf8-testfile.py OUT TWIN [MEGABYTES]
"""
import random
import sys

out, twin = sys.argv[1], sys.argv[2]
target = int(sys.argv[3] if len(sys.argv) > 3 else 100) * 1000 * 1000
rng = random.Random(25)
ascii_letters = "abcdefghijklmnopqrstuvwxyz"
beyond = "éèêàçñüöäßøåæœ" + "αβγδεζηθλμπσωΩΔ" + "жзийклмнпрстуфщ" + "中文字日本語漢言" + "😀🎉"

def word():
    return "".join(rng.choice(beyond) if rng.random() < 0.24 else rng.choice(ascii_letters)
                   for _ in range(rng.randint(2, 9)))

# A block of distinct lines, repeated: every page of the file looks alike to the view.
lines = []
for _ in range(20000):
    lines.append(" ".join(word() for _ in range(rng.randint(3, 14))))
block = ("\n".join(lines) + "\n").encode("utf-8")
count = sum(1 for c in block.decode("utf-8") if ord(c) > 127)
with open(out, "wb") as f:
    written = 0
    while written < target:
        f.write(block)
        written += len(block)
with open(out, "rb") as f:
    data = bytearray(f.read())
data[0] = 0xFF
with open(twin, "wb") as f:
    f.write(data)
chars = len(block.decode("utf-8"))
print(f"{written} bytes, {100.0 * count / chars:.1f} % of the characters beyond ASCII")
