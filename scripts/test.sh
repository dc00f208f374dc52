#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then, with clang, the engine's tests
# and the fuzz targets; then the Windows build's, under wine (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON \
  -DPELMORA_BUILD_APP=OFF -DPELMORA_BUILD_BENCH=OFF
(cd build-sanitize && LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp" \
  ctest --output-on-failure -j "$(nproc)")

# clang: the engine's tests once more, and every fuzz target over its corpus and a fixed set of
# new inputs, all under the sanitizers (clang schedules code where GCC does not).
if scripts/configure-clang.sh; then
  cmake --build build-clang -j "$(nproc)" --target conversion_tests >/dev/null
  (cd build-clang && LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp" tests/conversion_tests \
    --gtest_brief=1)
  fuzz/run.sh --check
else
  echo "Skipping the clang build and the fuzz targets." >&2
fi

# The Windows build, cross-built beside build/, its tests under wine, and its downloads.
scripts/test-windows.sh
