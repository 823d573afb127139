#!/usr/bin/env bash
# Builds the Debian package build/vintrel_<version>_<arch>.deb: installs what the build needs,
# builds into build/ as scripts/build.sh does, then lets CPack install the programs and their
# files under /usr and wrap them (run-time dependencies from dpkg-shlibdeps).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
cpack -G DEB
