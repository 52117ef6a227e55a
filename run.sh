#!/usr/bin/env bash
# Builds Tessaro and starts it from its program folder (build/bin).
source "$(dirname "$0")/scripts/common.sh"
tessaro_install_missing
tessaro_build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Tessaro needs a display, and none is available (DISPLAY is not set)."
    echo "Start it under a virtual display with:"
    echo "    xvfb-run -s \"-screen 0 1280x1024x24\" ./run.sh"
    echo "(package xvfb: apt-get install xvfb xauth)"
    exit 1
fi
cd "$TESSARO_BUILD/bin"
exec ./tessaro "$@"
