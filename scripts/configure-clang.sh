#!/usr/bin/env bash
# Configures build-clang once: clang at -O1 with AddressSanitizer and UndefinedBehaviorSanitizer,
# the engine's tests and the fuzz targets, no window. Exits 1, saying why, when clang or its
# libFuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null ||
   [[ ! -f "$(clang++ --print-runtime-dir)/libclang_rt.fuzzer-x86_64.a" ]]; then
  echo "clang with its libFuzzer runtime (Debian: clang libclang-rt-14-dev) is not installed" >&2
  exit 1
fi
# -O1, as fuzzers are usually built: there clang once moved a load into the flags guard.
if [[ ! -f build-clang/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DPELMORA_SANITIZE=ON -DPELMORA_FUZZ=ON \
    -DPELMORA_BUILD_APP=OFF -DPELMORA_BUILD_BENCH=OFF >/dev/null
fi
