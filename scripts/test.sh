#!/usr/bin/env bash
# Installs the dependencies, builds everything, gives each fuzz target a short run, runs every
# test (headless, under Xvfb), then builds the Debian package, installs it, checks it and
# removes it again (scripts/package-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
scripts/fuzz.sh 20

# Keep the tests out of the user's home and settings.
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CACHE_HOME="$sandbox/cache" \
       XDG_CONFIG_HOME="$sandbox/config" XDG_RUNTIME_DIR="$sandbox/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# As root the browser's sandbox cannot start, and the programs refuse to go on without it
# unless told (the tests that check that refusal unset it again).
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --disable-component-update"

# Several at a time: most tests wait on pages, timers and other processes more than they work.
# Those that need a display to themselves take their own (tests/support/owndisplay.sh).
cd build
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 300 -j "$(( $(nproc) + 1 ))"
cd ..
scripts/package-check.sh
