#!/usr/bin/env bash
# Drawing the settings view with 300 rows on screen (goal: at most 0.5 ms).
# $1: the folder holding the benchmark programs (build/bench).
set -euo pipefail
bench="${1:-build/bench}"
"$bench/bench_settings_view"
