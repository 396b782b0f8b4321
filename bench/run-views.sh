#!/usr/bin/env bash
# Document view: a full-window render anywhere in the large-document test file (about 100 MB,
# over 3 million lines) with C colouring, PageDown held through it, and the time from opening it
# to the first frame with its text beside vim opening it and quitting.
# Usage: bench/run-views.sh <bench folder>
set -euo pipefail
bench=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(realpath -m "$bench/../bench-data")
mkdir -p "$data"
file="$data/document-100mb.txt"
"$here/make-document-testfile.sh" "$file" 100
cat "$file" >/dev/null # both read it from the page cache
echo "goals: render median at most 1.5 ms, worst at most 4 ms; PageDown frames at most 8 ms;"
echo "       first frame at most 0.5 x vim's open-and-quit"
out=$("$bench/bench_docview" "$file")
echo "$out" | grep -v '^first_frame_s=\|^first_screen_s='
ours=$(echo "$out" | sed -n 's/^first_screen_s=//p')
complete=$(echo "$out" | sed -n 's/^first_frame_s=//p')
if command -v vim >/dev/null; then
    vim_s=()
    for i in 1 2 3; do
        start=$(date +%s.%N)
        vim -u NONE -N -es -c q! "$file" </dev/null >/dev/null 2>&1 || true
        vim_s+=("$(echo "$(date +%s.%N) - $start" | bc -l)")
    done
    vim_median=$(printf '%s\n' "${vim_s[@]}" | sort -n | sed -n 2p)
    printf 'open to first frame: ours %.3f s, vim -u NONE %.3f s (median of 3), ratio %.2f (limit 0.5)\n' \
        "$ours" "$vim_median" "$(echo "$ours / $vim_median" | bc -l)"
    printf 'open to first frame of the complete document: %.3f s, ratio %.2f\n' \
        "$complete" "$(echo "$complete / $vim_median" | bc -l)"
else
    printf 'open to first frame: ours %.3f s (vim not installed)\n' "$ours"
fi
echo "goals: 1,000 files reopened at start in at most 1 s; switching in at most one frame; the"
echo "list of 1,000 entries drawn in at most 0.5 ms"
"$bench/bench_docmanager"
