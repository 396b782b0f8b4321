#!/usr/bin/env bash
# Printing a 10,000-line source file (goal: laid out and sent in at most 2 s): our Print command
# to a PDF file and to a print server of our own (a queue whose device is a file), beside lp
# handing the same finished PDF to that server.
# Usage: bench/run-print.sh BENCH_DIR   (BENCH_DIR holds bench_print)
set -euo pipefail
bench=$(cd "${1:-build/bench}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-5}
work=$(mktemp -d)
cleanup() {
    if [ -s "$work/cups/cupsd.pid" ]; then
        pid=$(cat "$work/cups/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        # The server tidies its spool as it stops; remove the folder once it has gone.
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Real C source: the kernel's headers, in a fixed order, cut at 10,000 lines.
find /usr/include/linux -name '*.h' | LC_ALL=C sort | xargs cat | awk 'NR <= 10000' > "$work/source.c"

echo "printing 10,000 lines of C ($(stat -c %s "$work/source.c") bytes), median of $runs runs" \
     "(goal: at most 2000 ms; load average $(cut -d' ' -f1 /proc/loadavg))"
to_file=$(SCRIVLET_PRINT_TO_FILE="$work/out.pdf" "$bench/bench_print" "$work/source.c" "$runs")
printf '  %-44s %s\n' "ours: Print to a PDF file" "$to_file"

if socket=$(bash "$root/tests/auxiliary/private-cupsd.sh" "$work/cups" 2>/dev/null); then
    to_server=$(CUPS_SERVER=$socket HOME=$work "$bench/bench_print" "$work/source.c" "$runs")
    printf '  %-44s %s\n' "ours: Print to a CUPS queue (file device)" "$to_server"
    start=$(date +%s%N)
    CUPS_SERVER=$socket lp -d Scrivlet_A4 "$work/out.pdf" > /dev/null
    printf '  %-44s %.1f ms\n' "peer: lp sending the finished PDF" \
        "$(echo "($(date +%s%N) - $start) / 1000000" | bc -l)"
else
    echo "  (no cupsd on this machine: the print server is not measured)"
fi
