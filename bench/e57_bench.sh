#!/usr/bin/env bash
# The E57 reader beside the LAS reader on the same cloud: generate_cloud's LAS file of N points
# (5,000,000 unless told) and its E57 twin written by bench/e57_write_cloud, converted in turn,
# side by side in one run, each turn from a synced disk: the wall and CPU time of each, the ratios
# of E57's to LAS's, the peak resident memory of each (/usr/bin/time -v), and whether both gave the
# same DXF bytes. Kinds: scaled (ScaledInteger coordinates of the LAS file's scale 0.0001: exact
# decimals, the DXF the LAS file's), float (doubles beside the LAS file of scale 0.00025, whose
# texts are the shortest texts of the same doubles: the same DXF too).
# Both files are read through their readers' vertex sources directly (bench/e57_vertex_bench:
# the reader alone, draining its blocks, and a whole conversion as pelmora-cli makes it by
# default); with --cli the conversions are pelmora-cli's own, --read e57 beside --read las, for a
# pelmora-cli whose input door reads E57.
#
# Usage: bench/e57_bench.sh [--points N] [--kinds "scaled float"] [--scans N] [--runs N] [--cli]
#                           [BUILD_DIR]
# Needs /usr/bin/time (Debian package time; scripts/install-deps.sh --bench). Run it under
# taskset -c 0,1 to measure on two cores, as the E57 reader's figure is taken.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
points=5000000
kinds="scaled float"
scans=1
runs=3
via_cli=0
build="$root/build"
while [[ $# -gt 0 ]]; do
  case $1 in
    --points) points=$2; shift ;;
    --kinds) kinds=$2; shift ;;
    --scans) scans=$2; shift ;;
    --runs) runs=$2; shift ;;
    --cli) via_cli=1 ;;
    *) build=$1 ;;
  esac
  shift
done
bench="$build/bench"
cli="$build/cli/pelmora-cli"
for program in "$bench/generate_cloud" "$bench/e57_write_cloud" "$bench/e57_vertex_bench"; do
  [[ -x $program ]] || { echo "no $program: build it first (scripts/build.sh build)" >&2; exit 1; }
done
if ((via_cli)); then
  [[ -x $cli ]] || { echo "no $cli: build it first (scripts/build.sh build)" >&2; exit 1; }
fi
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time: scripts/install-deps.sh --bench" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-e57-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }    # arithmetic without bc
less() { awk "BEGIN { exit !($1 < $2) }"; }
# seconds COMMAND...: wall time of one run; its peak resident KiB lands in $work/rss, its CPU
# seconds (user and system) in $work/cpu.
seconds() {
  local start end
  start=$(now)
  /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2; return 1; }
  end=$(now)
  sed -n 's/^\tMaximum resident set size (kbytes): //p' "$work/time" >"$work/rss"
  awk -F': ' '/^\t(User|System) time \(seconds\)/ { cpu += $2 } END { printf "%.3f", cpu }' \
    "$work/time" >"$work/cpu"
  calc "$end - $start"
}
# best NAME SECONDS: keeps the smaller time in the variable NAME.
best() {
  if [[ -z ${!1} ]] || less "$2" "${!1}"; then printf -v "$1" %s "$2"; fi
}
# peak NAME: keeps the larger of NAME and the last run's resident KiB in NAME.
peak() {
  local rss
  rss=$(<"$work/rss")
  ((rss > ${!1})) && printf -v "$1" %s "$rss"
  true
}
# turn PHASE FORMAT INPUT: one run of the reader alone (read) or of a conversion (convert) into
# $work/FORMAT.dxf.
turn() {
  local phase=$1 format=$2 input=$3
  if [[ $phase == read ]]; then
    seconds "$bench/e57_vertex_bench" read "$format" "$input"
  elif ((via_cli)); then
    rm -f "$work/$format.dxf"; sync
    seconds "$cli" -q --read "$format" -o "$work/$format.dxf" "$input"
  else
    rm -f "$work/$format.dxf"; sync
    seconds "$bench/e57_vertex_bench" convert "$format" "$input" "$work/$format.dxf"
  fi
}
mib() { calc "$1 / 1024"; }
ratio() { awk "BEGIN { if ($2 == 0) print \"-\"; else printf \"%.2f\", $1 / $2 }"; }

how="their vertex sources (bench/e57_vertex_bench)"
((via_cli)) && how="pelmora-cli --read e57 and --read las"
echo "E57 beside LAS, $points points in $scans scan(s), through $how; best of $runs runs each;" \
  "$(nproc) cores"
printf '%-7s %-8s %9s %9s %8s %9s %9s %8s %9s %9s %10s %10s %10s %-9s\n' kind phase "E57 s" \
  "LAS s" "x LAS" "E57 cpu" "LAS cpu" "x LAS" "E57 MiB" "LAS MiB" "E57 MB" "LAS MB" "XML bytes" DXF
for kind in $kinds; do
  case $kind in
    scaled) las_kind=las ;;
    float) las_kind="las-quarter" ;;
    *) echo "no kind $kind (scaled, float)" >&2; exit 2 ;;
  esac
  las="$work/cloud.las"
  e57="$work/cloud.e57"
  "$bench/generate_cloud" "$points" 7 "$las_kind" >"$las"
  "$bench/e57_write_cloud" "$las" "$e57" "$kind" "$scans"
  xml_bytes=$(od -An -tu8 -j32 -N8 "$e57" | tr -d ' ')
  for phase in read convert; do
    e57_best="" las_best="" e57_cpu="" las_cpu="" e57_peak=0 las_peak=0
    for ((r = 0; r < runs; r++)); do
      t=$(turn "$phase" e57 "$e57") || {
        ((via_cli)) && echo "(does $cli read E57 files, --read e57?)" >&2
        exit 1
      }
      best e57_best "$t"
      best e57_cpu "$(<"$work/cpu")"
      peak e57_peak
      t=$(turn "$phase" las "$las") || exit 1
      best las_best "$t"
      best las_cpu "$(<"$work/cpu")"
      peak las_peak
    done
    same=-
    if [[ $phase == convert ]]; then
      same=different
      cmp -s "$work/e57.dxf" "$work/las.dxf" && same=same
    fi
    printf '%-7s %-8s %9.3f %9.3f %8s %9.3f %9.3f %8s %9.1f %9.1f %10.1f %10.1f %10s %-9s\n' \
      "$kind" "$phase" "$e57_best" "$las_best" "$(ratio "$e57_best" "$las_best")" "$e57_cpu" \
      "$las_cpu" "$(ratio "$e57_cpu" "$las_cpu")" "$(mib "$e57_peak")" \
      "$(mib "$las_peak")" "$(calc "$(stat -c %s "$e57") / 1000000")" \
      "$(calc "$(stat -c %s "$las") / 1000000")" "$xml_bytes" "$same"
  done
  rm -f "$las" "$e57" "$work"/*.dxf
done
echo "(s: wall seconds; cpu: user and system seconds, steadier on a busy machine; x LAS: E57's"
echo " over LAS's; MiB: peak resident memory; MB: the input files' sizes;"
echo " XML bytes: the E57 file's XML section; DXF: whether both conversions wrote the same bytes)"
