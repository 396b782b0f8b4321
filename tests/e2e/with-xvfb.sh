#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb display of its own (1920x1080, 24 bits).
# Usage: with-xvfb.sh <command> [arguments...]
set -u
display=80
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$@"
