#!/usr/bin/env bash
# Cross-builds pelmora-cli, the window Pelmora.exe and their tests for 64-bit Windows into
# build-windows/, with Debian's mingw-w64, installing what is missing; then makes the wine prefix
# the tests run in. pelmora-cli.exe needs no DLL beside it; Pelmora.exe gets the Qt DLLs, its
# plugins and the mingw run-time copied beside it. The window needs Qt built for mingw
# (scripts/qt-mingw.sh): without it, pelmora-cli is built alone and the script says so.
# Usage: scripts/build-windows.sh [cmake options...]
#   e.g. -DPELMORA_LINUX_BUILD_DIR=$PWD/build adds the tests that compare the Windows build's
#   drawings with those of that Linux build (built with its bench/generate_cloud).
# Then: (cd build-windows && ctest --output-on-failure)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
# The E57 reader's XML parser, expat, built for mingw from Debian's own source once.
expat=$(scripts/expat-mingw.sh)
toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DPELMORA_BUILD_APP=OFF)
if qt=$(scripts/qt-mingw.sh); then
  # Qt's toolchain file loads ours; moc, uic and rcc are the Linux Qt's of the same version.
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
             -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DQT_HOST_PATH=/usr
             -DPELMORA_BUILD_APP=ON)
else
  [[ $? -eq 1 ]] || exit 1  # a tarball that is not the one named is no reason to go on
  echo "Building pelmora-cli for Windows without the window." >&2
fi
scripts/build.sh build-windows "${toolchain[@]}" -DPELMORA_BUILD_BENCH=OFF \
  -DEXPAT_INCLUDE_DIR="$expat/include" -DEXPAT_LIBRARY="$expat/lib/libexpat.a" "$@"
cmake/run-under-wine.sh
