#!/usr/bin/env bash
# Installs what Vintrel needs to build, run and test on Debian 12 (apt-get; run as root or with sudo).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-webengine-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-noto-cjk
  # the Debian package: icons rendered from the SVG, then built and checked
  librsvg2-bin dpkg-dev file lintian appstream desktop-file-utils man-db groff-base
  xdotool x11-utils openbox wmctrl
  # the documentation's pictures of the window (scripts/screenshot-suggest.sh)
  imagemagick
  # a reader that knows nothing of Vintrel (Python's csv module) reads its output in a test
  python3
  # SQLite output, and the sqlite3 shell that reads it back in the tests
  libsqlite3-dev sqlite3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
