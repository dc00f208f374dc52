#!/usr/bin/env bash
# Times "Open PLY" and "to DXF" of the real window on a cloud of 1,000,000 points, offscreen,
# each beside the engine doing the same work. Usage: bench/window_bench.sh [BUILD_DIR] [POINTS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
points=${2:-1000000}
work=$(mktemp -d /tmp/pelmora-window-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target window_timing -j2 >/dev/null
python3 - "$work/cloud.ply" "$points" <<'PY'
import random, sys
path, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(12345)
with open(path, "w", newline="\n") as f:
    f.write(f"ply\nformat ascii 1.0\nelement vertex {n}\nproperty float x\n"
            "property float y\nproperty float z\nend_header\n")
    for _ in range(n):
        f.write(f"{rng.uniform(-5000, 5000):.3f} {rng.uniform(-5000, 5000):.3f} "
                f"{rng.uniform(0, 3000):.3f}\n")
PY
echo "cloud: $points points, $(du -h "$work/cloud.ply" | cut -f1)"
QT_QPA_PLATFORM=offscreen "$build/bench/window_timing" "$work/cloud.ply"
