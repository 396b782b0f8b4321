#!/usr/bin/env bash
# Start-up time of the scripting bridge with both start-up scripts (goal: under 50 ms), median
# and best of several fresh processes, beside the bare start of the same system interpreter.
set -euo pipefail
bench_dir=${1:-build/bench}
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${SCRIVLET_BENCH_RUNS:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# The first start creates user_startup.py; give it something to run, as a user would.
"$bench_dir/bench_scripting_startup" "$root/data" "$home" > /dev/null 2>&1
printf 'def Greeting():\n    return "hello"\n' >> "$home/user_startup.py"

interpreter=() total=() peer=()
for _ in $(seq "$runs"); do
    line=$("$bench_dir/bench_scripting_startup" "$root/data" "$home" 2>/dev/null)
    interpreter+=("$(sed -E 's/.*interpreter_ms=([0-9.]+).*/\1/' <<< "$line")")
    total+=("$(sed -E 's/.*total_ms=([0-9.]+).*/\1/' <<< "$line")")
    begin=$(date +%s%N)
    /usr/bin/python3 -I -S -c pass
    peer+=("$(( ($(date +%s%N) - begin) / 1000 ))")
done

# median and minimum of the arguments
stats() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "median %7.2f ms  best %7.2f ms", v[int((NR+1)/2)], v[1]}'; }
peer_ms=()
for us in "${peer[@]}"; do peer_ms+=("$(awk -v us="$us" 'BEGIN {printf "%.2f", us / 1000}')"); done

echo "scripting start-up, $runs fresh processes (goal: under 50 ms; load average $(cut -d' ' -f1 /proc/loadavg))"
printf '  %-52s %s\n' "ours: interpreter, module editor, redirection" "$(stats "${interpreter[@]}")"
printf '  %-52s %s\n' "ours: ... plus startup.py and user_startup.py" "$(stats "${total[@]}")"
printf '  %-52s %s\n' "peer: /usr/bin/python3 -I -S -c pass (whole process)" "$(stats "${peer_ms[@]}")"
