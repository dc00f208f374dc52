#!/usr/bin/env bash
# A LAZ file beside its LAS twin through pelmora-cli, side by side in one run: the LAZ file is
# autzen_trim.laz's chunks repeated (bench/laz_write_cloud; 110000 points each time, 46 times
# unless told: 5.06 million points, point format 3) and the LAS twin its points decoded. Each
# conversion is run in turn N times (5 unless told), the DXF removed before each: the medians of
# wall and CPU time (user + system), the peak resident memory, LAZ over LAS, and whether both
# gave the same DXF bytes. With OTHER_CLI, that pelmora-cli (an older build) converts the LAZ
# file too, in the same turns.
#
# Usage: bench/laz_bench.sh [--times N] [--runs N] [BUILD_DIR [OTHER_CLI]]
# Needs /usr/bin/time (Debian package time; scripts/install-deps.sh --bench). Run it under
# taskset -c 0,1 to measure on two cores, as the figure of the issue is taken.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
times=46
runs=5
while [[ $# -gt 0 ]]; do
  case $1 in
    --times) times=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) break ;;
  esac
done
build=${1:-$root/build}
other=${2:-}
cli="$build/cli/pelmora-cli"
writer="$build/bench/laz_write_cloud"
for program in "$cli" "$writer"; do
  [[ -x $program ]] || { echo "no $program: build it first (scripts/build.sh build)" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time: scripts/install-deps.sh --bench" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-laz-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$writer" "$root/tests/data/laz/autzen_trim.laz" "$times" "$work/cloud.laz" "$work/cloud.las"

# once NAME CLI INPUT: one conversion; appends "wall cpu peak_kib" to $work/NAME.
once() {
  rm -f "$work/$1.dxf"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$2" -q --read any -o "$work/$1.dxf" "$3" \
    >/dev/null
  awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$work/time" >>"$work/$1"
}
names=(las laz)
once las "$cli" "$work/cloud.las"  # a warm-up, which also reads both files into the page cache
once laz "$cli" "$work/cloud.laz"
: >"$work/las"; : >"$work/laz"
[[ -n $other ]] && : >"$work/other" && names+=(other)
for ((r = 0; r < runs; r++)); do
  once las "$cli" "$work/cloud.las"
  once laz "$cli" "$work/cloud.laz"
  [[ -n $other ]] && once other "$other" "$work/cloud.laz"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { cut -d' ' -f"$2" "$work/$1" | median; }
points=$((times * 110000))
for name in "${names[@]}"; do
  printf '%-6s %9d points  wall %6.3f s  cpu %6.3f s  peak %6.1f MiB\n' "$name" "$points" \
    "$(column_median "$name" 1)" "$(column_median "$name" 2)" \
    "$(awk "BEGIN { print $(column_median "$name" 3) / 1024 }")"
done
printf 'laz/las wall %5.3f  cpu %5.3f\n' \
  "$(awk "BEGIN { print $(column_median laz 1) / $(column_median las 1) }")" \
  "$(awk "BEGIN { print $(column_median laz 2) / $(column_median las 2) }")"
cmp -s "$work/las.dxf" "$work/laz.dxf" && echo "same DXF bytes" || { echo "the DXFs differ"; exit 1; }
[[ -z $other ]] || cmp -s "$work/laz.dxf" "$work/other.dxf" || { echo "the other DXF differs"; exit 1; }
