#!/usr/bin/env bash
# Builds Tessaro with its tests and runs them all with ctest, offscreen.
source "$(dirname "$0")/scripts/common.sh"
tessaro_install_missing sqlite3  # the shell the tests check the archive with
tessaro_build
cd "$TESSARO_BUILD"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
