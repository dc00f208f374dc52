#!/usr/bin/env bash
# Two builds' pelmora-cli on the same generated cloud with the same options, run in turn N times
# each: the medians of their wall and CPU times (user + system) and the second's over the first's.
# The CPU time is the steadier figure on a machine that others share, where cli_bench.sh's wall
# times swing.
#
# Usage: bench/cli_ab.sh [--runs N] [--points N] OLD_BUILD_DIR NEW_BUILD_DIR KIND [OPTIONS...]
# KIND is one of generate_cloud's (ascii, binary, binary-double, xyz, las, las-quarter).
# Run it under taskset -c 0,1 to measure on two cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=9
points=5000000
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --points) points=$2; shift 2 ;;
    *) break ;;
  esac
done
[[ $# -ge 3 ]] || { sed -n 2,9p "$0" >&2; exit 2; }
old="$1/cli/pelmora-cli"
new="$2/cli/pelmora-cli"
kind=$3
shift 3
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time: scripts/install-deps.sh --bench" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-ab-XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++20 -o "$work/generate_cloud" "$root/bench/generate_cloud.cc"
case $kind in
  las*) cloud="$work/cloud.las" ;;
  xyz) cloud="$work/cloud.xyz" ;;
  *) cloud="$work/cloud.ply" ;;
esac
if [[ $kind == ascii ]]; then
  "$work/generate_cloud" "$points" 7 >"$cloud"
else
  "$work/generate_cloud" "$points" 7 "$kind" >"$cloud"
fi

options=("$@")
# once BINARY NAME: one run; appends its wall and CPU seconds to $work/NAME.
once() {
  rm -f "$work/out.dxf"
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$1" -q "${options[@]}" -o "$work/out.dxf" \
    "$cloud" >/dev/null
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$work/time" >>"$work/$2"
}
once "$old" warm-up
for ((r = 0; r < runs; r++)); do
  once "$old" old
  once "$new" new
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
old_wall=$(cut -d' ' -f1 "$work/old" | median)
new_wall=$(cut -d' ' -f1 "$work/new" | median)
old_cpu=$(cut -d' ' -f2 "$work/old" | median)
new_cpu=$(cut -d' ' -f2 "$work/new" | median)
printf '%-14s %-28s old wall %6.3f cpu %6.3f  new wall %6.3f cpu %6.3f  new/old wall %5.3f cpu %5.3f\n' \
  "$kind" "${options[*]}" "$old_wall" "$old_cpu" "$new_wall" "$new_cpu" \
  "$(awk "BEGIN { print $new_wall / $old_wall }")" "$(awk "BEGIN { print $new_cpu / $old_cpu }")"
