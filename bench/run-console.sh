#!/usr/bin/env bash
# The Python console: 100,000 lines printed by one statement shown (goal: within 1 s), and the
# frames while that output scrolls (goal: within 16 ms), beside the same statement run by the
# system interpreter into /dev/null.
set -euo pipefail
bench_dir=${1:-build/bench}
line=$("$bench_dir/bench_console" 2>/dev/null)
wide=$("$bench_dir/bench_console" wide 2>/dev/null)
begin=$(date +%s%N)
/usr/bin/python3 -I -S -c 'for i in range(100000): print(i)' > /dev/null
peer_ms=$(( ($(date +%s%N) - begin) / 1000000 ))
field() { sed -E "s/.*$1=([0-9.]+).*/\1/" <<< "${2:-$line}"; }
echo "Python console, one statement printing 100,000 lines (load average $(cut -d' ' -f1 /proc/loadavg))"
printf '  %-58s %8s ms  (goal: 1000 ms)\n' "ours: Return to the frame showing the last line" "$(field statement_ms)"
printf '  %-58s %8s ms\n' "peer: python3 -c (whole process) into /dev/null" "$peer_ms"
printf '  %-58s %8s ms  max %s ms  (goal: 16 ms)\n' "ours: frame while scrolling the output, median" \
    "$(field frame_median_ms)" "$(field frame_max_ms)"
printf '  %-58s %8s ms  max %s ms  (goal: 16 ms)\n' "ours: the same with CJK, an emoji and accents on every line" \
    "$(field frame_median_ms "$wide")" "$(field frame_max_ms "$wide")"
