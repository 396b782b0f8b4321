#!/usr/bin/env bash
# Document view: a full-window render anywhere in the large-document test file (about 100 MB,
# over 3 million lines) with C colouring. Usage: bench/run-views.sh <bench folder>
set -euo pipefail
bench=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(realpath -m "$bench/../bench-data")
mkdir -p "$data"
file="$data/document-100mb.txt"
"$here/make-document-testfile.sh" "$file" 100
echo "goal: render median at most 1.5 ms, worst at most 4 ms"
"$bench/bench_docview" "$file"
echo "goals: 1,000 files reopened at start in at most 1 s; switching in at most one frame; the"
echo "list of 1,000 entries drawn in at most 0.5 ms"
"$bench/bench_docmanager"
