#!/usr/bin/env bash
# Cross-builds pelmora-cli and the tests of the engine and the command line for 64-bit Windows
# into build-windows/, with Debian's mingw-w64, installing what is missing; then makes the wine
# prefix the tests run in. The programs need no DLL beside them.
# Usage: scripts/build-windows.sh [cmake options...]
#   e.g. -DPELMORA_LINUX_BUILD_DIR=$PWD/build adds the test that compares the Windows build's
#   drawings with those of that Linux build (built with its bench/generate_cloud).
# Then: (cd build-windows && ctest --output-on-failure)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
scripts/build.sh build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DPELMORA_BUILD_APP=OFF -DPELMORA_BUILD_BENCH=OFF "$@"
cmake/run-under-wine.sh
