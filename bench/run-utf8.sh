#!/usr/bin/env bash
# UTF-8 documents: a 100 MB file with a fifth of its characters beyond ASCII opened as UTF-8
# beside the same bytes opened as 8-bit, and a full 1920x1080 render of it, with the load
# average of the machine beside the figures. The files are made under build/ and removed after.
# Usage: bench/run-utf8.sh <bench folder>
set -euo pipefail
bench=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(realpath -m "$bench/../bench-data")
mkdir -p "$data"
file="$data/utf8-100mb.txt"
twin="$data/utf8-100mb-8bit.txt"
trap 'rm -f "$file" "$twin"' EXIT
python3 "$here/make-utf8-testfile.py" "$file" "$twin" 100
cat "$file" "$twin" >/dev/null # both are read from the page cache
echo "goals: open at most 1.1 x the same file in 8-bit mode; render median and worst at most 1.5 ms"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bench/bench_utf8" "$file" "$twin"
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
