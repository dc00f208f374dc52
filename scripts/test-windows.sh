#!/usr/bin/env bash
# The Windows build, after the Linux one (scripts/test.sh, which builds build/): cross-builds
# pelmora-cli, the window and their tests, runs them under wine, compares the drawings of
# pelmora-cli.exe and of the window walked on a virtual display with build/'s, and makes the
# downloads and installs and uninstalls them under wine.
# Usage: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -x build/cli/pelmora-cli || ! -x build/bench/generate_cloud ||
      ! -x build/tests/code_page_dump ]]; then
  echo "No Linux build to compare with: run scripts/test.sh or scripts/build.sh build first." >&2
  exit 1
fi
scripts/build-windows.sh -DPELMORA_LINUX_BUILD_DIR="$PWD/build"
# The wine server, kept for the tests' sake, ends with this script.
trap 'WINEPREFIX=$PWD/build-windows/wineprefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
cmake/run-under-wine.sh --start
(cd build-windows && ctest --output-on-failure -j "$(nproc)")
scripts/package-windows.sh
