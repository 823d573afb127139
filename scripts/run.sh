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
  [ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
  exec build/bin/vintrel "$@"
fi
exec build/bin/vintrel-extract --help
