#!/usr/bin/env bash
# The cost of one profiler section with the overlay hidden (goal: at most 20 ns) and shown (goal:
# at most 200 ns), beside two plain readings of the monotonic clock.
# $1: the folder holding the benchmark programs (build/bench).
set -euo pipefail
bench="${1:-build/bench}"
"$bench/bench_profiler"
