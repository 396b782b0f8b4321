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

# PageDown held straight after opening, in fresh processes, so that every run meets the same
# first-time work (runs of text drawn for the first time, the colour scan of new lines). On a
# shared machine the processor time of a frame also holds whatever time the machine's other work
# took the processor away while it ran (a 1 ms loop of arithmetic shows frames of 100 ms under
# load), which strikes a different frame in every run; the view's own work costs the same in all
# of them. So beside each run's slowest frame stands the slowest frame when every frame counts
# its least processor time over the runs.
runs=3
echo "PageDown held straight after opening, $runs runs in fresh processes (load: $(cut -d' ' -f1-3 /proc/loadavg))"
for i in $(seq "$runs"); do
    "$bench/bench_docview" "$file" --page-down "$data/page-down-$i.txt" | grep 'slowest frame' |
        sed "s/^ *slowest frame */  run $i: slowest frame /"
done
awk -v runs="$runs" -v limit=8 '
    # Fields: frame, first line, processor ms, wall ms, minor faults, major faults.
    FNR == 1 { ++run }
    { if (run == 1 || $3 < least[$1]) { least[$1] = $3; line[$1] = $2; minor[$1] = $5; major[$1] = $6 } }
    FNR == 1 || $3 > slowest[run] { slowest[run] = $3 }
    END {
        worst = 0
        for (f in least) if (least[f] > least[worst]) worst = f
        n = run
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && slowest[j - 1] > slowest[j]; --j) { t = slowest[j]; slowest[j] = slowest[j - 1]; slowest[j - 1] = t }
        printf "  slowest frame of a run, median of %d runs: %.3f ms processor time (limit %d)\n", n, slowest[int((n + 1) / 2)], limit
        printf "  slowest frame by its least processor time over the runs: %.3f ms (limit %d; frame %d from line %d, page faults %d minor, %d major)\n", least[worst], limit, worst, line[worst], minor[worst], major[worst]
        printf "scroll goal by the view'"'"'s own work %s\n", least[worst] <= limit ? "met" : "NOT met"
    }' "$data"/page-down-*.txt
rm -f "$data"/page-down-*.txt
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
