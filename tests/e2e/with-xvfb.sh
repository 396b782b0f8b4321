#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb display of its own (1920x1080, 24 bits).
# Usage: with-xvfb.sh <command> [arguments...]
set -u
source "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null' EXIT
start_xvfb 1920x1080x24 || { echo "Xvfb did not start"; exit 1; }
DISPLAY="$xvfb_display" SDL_VIDEODRIVER=x11 "$@"
