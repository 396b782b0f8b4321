#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb display of its own (1920x1080, 24 bits).
# Usage: with-xvfb.sh <command> [arguments...]
set -u
# Xvfb picks a free display itself and reports its number once it accepts connections.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 100); do
    [ -s "$number" ] && break
    sleep 0.1
done
display=$(cat "$number")
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$@"
