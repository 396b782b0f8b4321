#!/usr/bin/env bash
# The find bar on a large file of real source text (about 100 MB): find next of absent texts and
# replace all of a literal with 100,000 matches (and one Undo), beside grep searching the same
# file for the same absent texts, in one run.
# With FIND_BENCH_1GB=1 it then does the same finds over a file of about 1 GB (made under the
# build folder and deleted afterwards), beside grep, against the goal of 2 GB/s.
# Usage: bench/run-search.sh BENCH_DIR   (BENCH_DIR holds find_bench)
set -euo pipefail
bench=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(realpath -m "$bench/../bench-data")
mkdir -p "$data"
file="$data/document-100mb.txt"
"$here/make-document-testfile.sh" "$file" 100
# The same text with a mark at the end of 100,000 lines spread evenly over the file.
marked="$data/search-100mb-marked.txt"
if [ ! -s "$marked" ] || [ "$marked" -ot "$file" ]; then
    lines=$(wc -l <"$file")
    awk -v every=$((lines / 100000)) '{ if (NR % every == 0 && n < 100000) { print $0 " FINDMARK"; n++ } else print }' \
        "$file" >"$marked.part"
    mv "$marked.part" "$marked"
fi
cat "$marked" >/dev/null # from the page cache for everyone

peer() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null || true
    end=$(date +%s.%N)
    echo "$(echo "$end - $start" | bc -l)"
}
mb=$(echo "$(stat -c %s "$marked") / 1000000" | bc -l)
rate() { echo "$mb / $1" | bc -l | xargs printf '%.0f'; }

echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "marks: $(grep -c FINDMARK "$marked") lines hold FINDMARK"
echo "machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
"$bench/find_bench" "$marked" FINDMARK
echo "machine after: $(uptime | sed 's/.*load average/load average/')"
echo "peers on the same file:"
printf '  %-42s %8s MB/s\n' "grep -F (absent literal)" "$(rate "$(peer grep -F qzx_not_in_this_file "$marked")")"
printf '  %-42s %8s MB/s\n' "grep -F -i (absent literal, case-blind)" "$(rate "$(peer grep -F -i qzx_not_in_this_file "$marked")")"
printf '  %-42s %8s MB/s\n' "grep -E -i (absent regex, case-blind)" "$(rate "$(peer grep -E -i 'qzx_[0-9]+_not_here' "$marked")")"

if [ "${FIND_BENCH_1GB:-0}" = 1 ]; then
    large="$data/search-1gb.txt"
    trap 'rm -f "$large" "$large.part"' EXIT
    "$here/make-document-testfile.sh" "$large" 1000
    cat "$large" >/dev/null
    echo "about 1 GB (load average: $(cut -d ' ' -f 1-3 /proc/loadavg)):"
    FIND_BENCH_GOAL_MBS=2000 "$bench/find_bench" "$large"
    mb=$(echo "$(stat -c %s "$large") / 1000000" | bc -l)
    echo "peers on the same file:"
    printf '  %-42s %8s MB/s\n' "grep -F (absent literal)" "$(rate "$(peer grep -F qzx_not_in_this_file "$large")")"
    printf '  %-42s %8s MB/s\n' "grep -F -i (absent literal, case-blind)" "$(rate "$(peer grep -F -i qzx_not_in_this_file "$large")")"
    rm -f "$large"
fi
