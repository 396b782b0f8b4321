#!/usr/bin/env bash
# Writes the large-document test file for the document benchmarks: real source text (C++ and
# Linux headers, Perl modules) concatenated, in a fixed order, until it holds about 100 MB.
# Usage: make-document-testfile.sh OUT [MEGABYTES]
set -euo pipefail
out=$1
target=$(( ${2:-100} * 1000 * 1000 ))
if [ -s "$out" ] && [ "$(stat -c %s "$out")" -ge "$target" ]; then
    exit 0
fi
one_pass=$(mktemp)
trap 'rm -f "$one_pass"' EXIT
for d in /usr/include/c++ /usr/include/linux /usr/share/perl; do
    [ -d "$d" ] && find "$d" -type f \( -name '*.h' -o -name '*.pm' -o ! -name '*.*' \) -size -1000k
done | LC_ALL=C sort | xargs -d '\n' grep -lI '' | xargs -d '\n' cat >"$one_pass"
size=$(stat -c %s "$one_pass")
[ "$size" -gt 0 ] || { echo "no source text found" >&2; exit 1; }
: >"$out.part"
while [ "$(stat -c %s "$out.part")" -lt "$target" ]; do
    cat "$one_pass" >>"$out.part"
done
truncate -s "$target" "$out.part"
# End on a whole line.
printf '\n' >>"$out.part"
mv "$out.part" "$out"
