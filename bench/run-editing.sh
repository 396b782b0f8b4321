#!/usr/bin/env bash
# Editing commands on a large file of real source text (about 100 MB, 4 million lines): 10,000
# caret moves and typing in its middle, beside the goals of the issue.
# Usage: bench/run-editing.sh BENCH_DIR   (BENCH_DIR holds editing_bench)
set -euo pipefail
bench=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data="$bench/../bench-data"
mkdir -p "$data"
file="$data/document-100mb.txt"
"$here/make-document-testfile.sh" "$file" 100
bytes=$(stat -c %s "$file")

line=$("$bench/editing_bench" "$file")
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$line"; }
echo "file: $file, $(echo "$bytes / 1000000" | bc -l | xargs printf '%.1f') MB, $(field lines) lines (median of 7 runs)"
echo "editing_bench: $line"
printf '%-46s %10s %10s\n' "" "ours" "goal"
printf '%-46s %10s %10s\n' "10,000 Cursor moves in the middle (ms)" "$(field moves_10000_ms)" "<= 10"
printf '%-46s %10s %10s\n' "typing, per character (us)" "$(field typing_us_per_char)" "<= 1"
printf '%-46s %10s %10s\n' "typing with Enter every 40, per character (us)" "$(field typing_with_enter_us_per_char)" "<= 1"
printf '%-46s %10s %10s\n' "deleting a 1 MB selection (ms, one run)" "$(field delete_1mb_ms)" "-"
printf '%-46s %10s %10s\n' "inserting 1 MB of lines (ms, one run)" "$(field insert_1mb_ms)" "-"
