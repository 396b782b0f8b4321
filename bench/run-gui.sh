#!/usr/bin/env bash
# The shortcut dispatch's cost per frame with the shipped key map, beside its limits (5 us for a
# frame without a key press, 20 us with one). Usage: bench/run-gui.sh <bench-folder>
set -euo pipefail
bench="${1:-build/bench}"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$bench/bench_key_dispatch" "$root/data/config_keys.txt"
