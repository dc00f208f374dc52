#!/usr/bin/env bash
# The shaping options beside the plain run, in one run, on the same 5,000,000-point cloud as ASCII
# PLY and as LAS (scale 0.0001): a crop, a plan slice (--z-range), a section, thinning and every
# 10th point, each keeping about a tenth of the points of the generated room corner. For each:
# the points drawn, the best wall and CPU time of N runs, the peak resident memory and, for
# thinning, the memory beyond --every's (same single thread, no cube table) per kept point.
#
# Usage: taskset -c 0,1 bench/shaping_bench.sh [--points N] [--runs N] [BUILD_DIR]
# Needs /usr/bin/time (scripts/install-deps.sh --bench). The drawings go to a temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
points=5000000
runs=3
build="$root/build"
while [[ $# -gt 0 ]]; do
  case $1 in
    --points) points=$2; shift ;;
    --runs) runs=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
cli="$build/cli/pelmora-cli"
[[ -x $cli ]] || { echo "no $cli: build it first (scripts/build.sh build)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time: scripts/install-deps.sh --bench" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-shaping-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++20 -o "$work/generate_cloud" "$root/bench/generate_cloud.cc"
"$work/generate_cloud" "$points" 7 > "$work/cloud.ply"
"$work/generate_cloud" "$points" 7 las > "$work/cloud.las"
cores=$(nproc)
echo "pelmora-cli shaping, $points points, $cores core(s) usable, -j $cores, best of $runs"

# The room corner of generate_cloud: x from about -1750 to 2450, y -1420 to 2180, z -1380 to 1220.
shapings=(
  ""
  "--box=1700,,,,,"
  "--z-range=-300,300"
  "--section=0,-1421,0,2181,400"
  "--thin=9"
  "--every=10"
)

export LC_ALL=C.UTF-8 LANGUAGE=
for kind in ply las; do
  input="$work/cloud.$kind"
  read=$([[ $kind == las ]] && echo las || echo window)
  printf '\n%-32s %10s %8s %8s %8s\n' "$kind: options" points wall_s cpu_s MiB
  every_kib=""
  for options in "${shapings[@]}"; do
    wall="" cpu="" rss=""
    for ((run = 0; run < runs; run++)); do
      # shellcheck disable=SC2086  # the options are words
      /usr/bin/time -f "%e %U %S %M" -o "$work/time" \
        "$cli" -q --read "$read" -j "$cores" $options -o "$work/out.dxf" "$input"
      read -r e u s m < "$work/time"
      c=$(awk "BEGIN { print $u + $s }")
      if [[ -z $wall ]] || awk "BEGIN { exit !($e < $wall) }"; then wall=$e; fi
      if [[ -z $cpu ]] || awk "BEGIN { exit !($c < $cpu) }"; then cpu=$c; fi
      if [[ -z $rss ]] || ((m > rss)); then rss=$m; fi
    done
    kept=$(grep -c '^POINT' "$work/out.dxf" || true)
    [[ -z $options ]] && plain_kib=$rss
    [[ $options == --every* ]] && every_kib=$rss
    printf '%-32s %10s %8s %8.2f %8.1f\n' "${options:-(plain)}" "$kept" "$wall" "$cpu" \
      "$(awk "BEGIN { print $rss / 1024 }")"
    if [[ $options == --thin* ]]; then thin_kib=$rss thin_kept=$kept; fi
  done
  if [[ -n $every_kib && -n ${thin_kib:-} ]]; then
    awk "BEGIN { printf \"thinning: %.1f bytes per kept point beyond --every's memory, %.1f beyond \
the plain run's\\n\", ($thin_kib - $every_kib) * 1024 / $thin_kept, \
      ($thin_kib - $plain_kib) * 1024 / $thin_kept }"
  fi
done
