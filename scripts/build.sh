#!/usr/bin/env bash
# Configures and builds one build folder. Usage: scripts/build.sh DIR [cmake options...]
# The folder is configured afresh whenever the options differ from those it was configured with,
# so an option left out goes back to its default.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
options=$(printf '%q ' "$@")
stamp="$dir/pelmora-build-options"
if [[ ! -f "$dir/build.ninja" || ! -f "$stamp" || "$(<"$stamp")" != "$options" ]]; then
  cmake --fresh -S . -B "$dir" -G Ninja "$@" >/dev/null
  printf '%s' "$options" >"$stamp"
fi
cmake --build "$dir" -j "$(nproc)"
