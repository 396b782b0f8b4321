#!/usr/bin/env bash
# Platform figures: text filling a 1920x1080 surface, and the flip of that surface under Xvfb.
# Usage: bench/run-platform.sh <bench folder>
set -euo pipefail
bench=${1:-build/bench}

echo "goal: text fill at most 3 ms per frame (warm glyph cache)"
"$bench/bench_platform_text"

# A private X server big enough for the surface; Xvfb picks a free display and reports it.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do
    [ -s "$number" ] && break
    sleep 0.1
done
display=$(cat "$number")
echo "goal: flip at most 2 ms per frame (Xvfb :$display)"
DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$bench/bench_platform_flip"
