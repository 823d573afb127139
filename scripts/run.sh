#!/usr/bin/env bash
# Installs the dependencies, builds and starts Vintrel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -x build/bin/vintrel ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Vintrel is a desktop program and needs a display: no DISPLAY or WAYLAND_DISPLAY is set." >&2
    echo "Start it from a desktop session (or under xvfb-run for a headless try)." >&2
    exit 1
  fi
  # As root the browser's sandbox cannot start, and the program will not go without it unless
  # told: running this script as root is that word. An ordinary user keeps the sandbox.
  if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
    echo "run.sh: running as root: the browser's sandbox is off (QTWEBENGINE_DISABLE_SANDBOX=1); run as an ordinary user to keep it" >&2
  fi
  exec build/bin/vintrel "$@"
fi
exec build/bin/vintrel-extract --help
