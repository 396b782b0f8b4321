#!/usr/bin/env bash
# Recovery snapshots of a modified 100 MB document (the document benchmarks' test file): what
# handing a snapshot over costs the main thread, how long until it is on the disk, and typing while
# one is written; for the file as loaded and edited, and for the same text pasted into a new
# document (nothing shared with a loading block). The snapshots go to the build folder's disk.
# Usage: bench/run-recovery.sh BENCH_DIR   (BENCH_DIR holds recovery_bench)
set -euo pipefail
bench=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(realpath -m "$bench/../bench-data")
mkdir -p "$data"
file="$data/document-100mb.txt"
"$here/make-document-testfile.sh" "$file" 100
work=$(mktemp -d "$data/recovery-XXXXXX")
trap 'rm -rf "$work"' EXIT
cat "$file" >/dev/null

out=$("$bench/recovery_bench" "$file" "$work")
echo "file: $file, $(( $(stat -c %s "$file") / 1000000 )) MB"
echo "$out"
field() { sed -n "s/^$1: .*\b$2=\([0-9.]*\).*/\1/p" <<<"$out"; }
delay=2.0
for kind in loaded_then_edited pasted_whole; do
    hand=$(field "$kind" hand_over_max_ms)
    disk=$(field "$kind" to_disk_median_s)
    echo "$kind:"
    echo "  main thread per snapshot:        $(field "$kind" hand_over_median_ms) ms median, $hand ms max (wall), $(field "$kind" hand_over_cpu_max_ms) ms max (its CPU time)   (goal <= 5 ms)"
    echo "  hand-over -> on the disk:        $disk s   (goal <= 2 s)"
    echo "  last edit -> on the disk:        $(echo "$delay + $disk" | bc -l | xargs printf '%.3f') s with RecoverySnapshotDelay = $delay"
    echo "  typing, idle / during a write:   $(field "$kind" typing_idle_us_per_char) / $(field "$kind" typing_during_write_us_per_char) us a character"
done
