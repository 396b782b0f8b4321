#!/usr/bin/env bash
# Index access and local edits in the core list, beside std::list and std::vector.
# $1: the folder holding the benchmark programs (build/bench).
set -euo pipefail
bench="${1:-build/bench}"
if [ ! -x "$bench/bench_linked_list" ]; then
    echo "bench_linked_list not built (Google Benchmark missing?)"
    exit 0
fi
echo "index access over 100,000 elements, items per second (higher is better)"
echo "ours: *LinkedList; peers: *StdList (std::list from the front), *Vector (std::vector)"
"$bench/bench_linked_list" --benchmark_min_time=0.2 2>/dev/null |
    awk '/^(Sequential|LocalEdits)/ { printf "%-24s %s\n", $1, $NF }'
