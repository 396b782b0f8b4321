#!/usr/bin/env bash
# Syntax colouring speed on a large C file made from the system's C headers (built once into
# the build folder, never committed). Usage: bench/run-syntax.sh <bench-folder>
set -euo pipefail
bench="${1:-build/bench}"
root="$(cd "$(dirname "$0")/.." && pwd)"
big="$bench/../syntax-bench.c"
# 3.1 million lines of real C (about 120 MB at the headers' average line length), enough for a
# view whose first line is line 3,000,000.
lines=3100000
if [ ! -s "$big" ] || [ "$(wc -l < "$big")" -lt "$lines" ]; then
    headers=(/usr/include/*.h /usr/include/*/*.h)
    { while :; do cat "${headers[@]}" || break; done; } | head -n "$lines" > "$big.part" || true
    mv "$big.part" "$big"
fi
"$bench/bench_syntax" "$root/data/syntax/c.syn" "$big" 3000000
