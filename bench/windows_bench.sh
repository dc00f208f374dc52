#!/usr/bin/env bash
# pelmora-cli.exe under wine beside the Linux pelmora-cli on the same generated cloud, timed
# side by side in one hyperfine run (for the record: wine is not Windows). The load average is
# printed before and after, since the machine may be shared.
# Usage: bench/windows_bench.sh [POINTS] [LINUX_BUILD] [WINDOWS_BUILD]
#   POINTS 5000000 by default; the builds are build/ and build-windows/.
# Needs hyperfine (scripts/install-deps.sh --bench) and a Windows build (scripts/build-windows.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
points=${1:-5000000}
linux=${2:-$root/build}
windows=${3:-$root/build-windows}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$linux/bench/generate_cloud" "$points" >"$work/cloud.ply"
echo "cloud: $points points, $(stat -c %s "$work/cloud.ply") bytes; nproc $(nproc)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
wine=$root/cmake/run-under-wine.sh
"$wine"  # the prefix made and the wine server started outside the timing
hyperfine --warmup 1 --runs "${RUNS:-5}" \
  -n linux "$linux/cli/pelmora-cli -q -o $work/linux.dxf $work/cloud.ply" \
  -n wine "$wine $windows/cli/pelmora-cli.exe -q -o $work/windows.dxf $work/cloud.ply"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
cmp "$work/linux.dxf" "$work/windows.dxf" && echo "same bytes"
