#!/usr/bin/env bash
# Widget toolkit figures: laying out a 201-widget tree (time and allocations per frame) and
# drawing a full 1920x1080 window of widgets.
# Usage: bench/run-widgets.sh <bench folder>
set -euo pipefail
bench=${1:-build/bench}

"$bench/bench_gui_layout"
"$bench/bench_gui_render"
