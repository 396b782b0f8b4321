#!/usr/bin/env bash
# The debugger's poll while the debugged program runs and prints a line every half millisecond:
# each poll must fit in a frame (goal: the editor's frames stay under 16 ms), figures for the
# Python back end and for gdb.
set -euo pipefail
bench_dir=${1:-build/bench}
root=$(cd "$(dirname "$0")/.." && pwd)
home=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$home" "$work"' EXIT

echo "debugger poll while the program runs (limit: 16 ms a frame; load average $(cut -d' ' -f1 /proc/loadavg))"
"$bench_dir/bench_debugger_poll" "$root/data" "$home" "$work" 2>/dev/null |
    awk '{printf "  %-7s", $1; for (i = 2; i <= NF; ++i) printf " %s", $i; printf "   (limit 16 ms)\n"}'
