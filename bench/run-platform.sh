#!/usr/bin/env bash
# Platform figures: text filling a 1920x1080 surface, and the flip of that surface under Xvfb.
# Usage: bench/run-platform.sh <bench folder>
set -euo pipefail
bench=${1:-build/bench}

echo "goal: text fill at most 3 ms per frame (warm glyph cache)"
"$bench/bench_platform_text"

# A private X server big enough for the surface.
source "$(dirname "$0")/../scripts/xvfb.sh"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null || true' EXIT
start_xvfb 1920x1080x24 || { echo "Xvfb did not start"; exit 1; }
echo "goal: flip at most 2 ms per frame (Xvfb $xvfb_display)"
DISPLAY="$xvfb_display" SDL_VIDEODRIVER=x11 "$bench/bench_platform_flip"
