#!/usr/bin/env bash
# Whole-run benchmark of pelmora-cli on generated clouds of 1,000,000 and 5,000,000 points:
# points per second, MB/s of DXF written, peak resident memory, and the time against two floors
# made by bench/durable_floor.cc, which does pelmora-cli's input and output work without parsing
# or formatting: the durable floor (read the input in 1 MiB blocks, write as many bytes as the
# DXF into an unnamed file, sync it, name it, rename it over the target, sync the folder, as
# pelmora-cli saves) and the page cache's floor (the same without the syncs); with the flips on
# and off, on all cores and on one; binary clouds of 5,000,000 points read with --any-ply, and the
# same cloud as LAS files and as XYZ and CSV tables read with --read any, each run beside the same
# cloud as ASCII text. Each figure is the median of the runs. With --against, another build's
# pelmora-cli runs in each turn too, on the same input with the same options, so that two builds
# are compared side by side in one run. Then,
# when installed, the tools a user might pick instead, on the 1,000,000-point cloud, as ratios of
# their time to pelmora-cli's. All measured in this one run.
#
# Usage: bench/cli_bench.sh [--no-competitors] [--points "1000000 5000000"]
#                           [--binary-points "5000000"] [--binary-kinds "binary"]
#                           [--survey-points "5000000"] [--survey-kinds "las xyz csv"]
#                           [--runs N] [--against OTHER_BUILD_DIR] [BUILD_DIR]
# Binary kinds: binary (float), binary-double; survey kinds: las (scale 0.0001), las-quarter
# (scale 0.00025, written through the shortest text of each double), xyz, csv (with a header). An empty list leaves
# its part out (--points "" leaves out the ASCII clouds and the competitors).
# Needs /usr/bin/time (Debian package time); scripts/install-deps.sh --bench installs it and the
# competitors (python3-ezdxf, gdal-bin, cloudcompare). Run it under taskset -c 0,1 to measure
# on two cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
competitors=1
sizes="1000000 5000000"
binary_sizes="5000000"
binary_kinds="binary"
survey_sizes="5000000"
survey_kinds="las xyz csv"
runs=5
build="$root/build"
against=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --no-competitors) competitors=0 ;;
    --points) sizes=$2; shift ;;
    --binary-points) binary_sizes=$2; shift ;;
    --binary-kinds) binary_kinds=$2; shift ;;
    --survey-points) survey_sizes=$2; shift ;;
    --survey-kinds) survey_kinds=$2; shift ;;
    --runs) runs=$2; shift ;;
    --against) against=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
cli="$build/cli/pelmora-cli"
[[ -x $cli ]] || { echo "no $cli: build it first (scripts/build.sh build)" >&2; exit 1; }
other_cli=""
if [[ -n $against ]]; then
  other_cli="$against/cli/pelmora-cli"
  [[ -x $other_cli ]] || { echo "no $other_cli: build it first" >&2; exit 1; }
fi
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time: scripts/install-deps.sh --bench" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++20 -o "$work/generate_cloud" "$root/bench/generate_cloud.cc"
g++ -O2 -std=c++20 -o "$work/durable_floor" "$root/bench/durable_floor.cc"
cores=$(nproc)

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }    # arithmetic without bc
less() { awk "BEGIN { exit !($1 < $2) }"; }
# seconds COMMAND...: wall time of one run; its peak resident KiB lands in $work/rss.
seconds() {
  local start end
  start=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2; return 1; }
  end=$(now)
  calc "$end - $start"
}
# keep NAME SECONDS: adds a run's time to the list in the variable NAME.
keep() { printf -v "$1" '%s %s' "${!1}" "$2"; }
# median NAME: the median of the times listed in NAME.
median() {
  tr ' ' '\n' <<<"${!1}" | grep . | sort -g |
    awk '{ t[NR] = $1 } END { printf "%.6f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
# side_by_side INPUT FLAGS...: runs pelmora-cli (and the --against build's), the durable floor
# and the page cache's floor in turn, $runs times each, each run starting from a synced disk and
# no output file. With $also_input set, pelmora-cli also converts that file in each turn (the
# same cloud as ASCII, beside a binary one). Sets cli_best, other_best, also_best, floor_best,
# cache_best (the median seconds of the runs), cli_peak (KiB), out_bytes.
side_by_side() {
  local input=$1 t rss cli_runs="" other_runs="" also_runs="" floor_runs="" cache_runs=""
  shift
  cli_peak=0
  for ((r = 0; r < runs; r++)); do
    rm -f "$work/out.dxf"; sync
    t=$(seconds "$cli" -q "$@" -o "$work/out.dxf" "$input")
    rss=$(tail -1 "$work/rss")
    ((rss > cli_peak)) && cli_peak=$rss
    keep cli_runs "$t"
    out_bytes=$(stat -c %s "$work/out.dxf")
    if [[ -n $other_cli ]]; then
      rm -f "$work/out.dxf"; sync
      keep other_runs "$(seconds "$other_cli" -q "$@" -o "$work/out.dxf" "$input")"
    fi
    if [[ -n ${also_input:-} ]]; then
      rm -f "$work/out.dxf"; sync
      keep also_runs "$(seconds "$cli" -q "$@" -o "$work/out.dxf" "$also_input")"
    fi
    rm -f "$work/out.dxf"; sync
    keep floor_runs "$(seconds "$work/durable_floor" "$input" "$out_bytes" "$work/out.dxf")"
    rm -f "$work/out.dxf"; sync
    keep cache_runs "$(seconds "$work/durable_floor" --no-sync "$input" "$out_bytes" \
      "$work/out.dxf")"
  done
  cli_best=$(median cli_runs) floor_best=$(median floor_runs) cache_best=$(median cache_runs)
  other_best="" also_best=""
  [[ -n $other_runs ]] && other_best=$(median other_runs)
  [[ -n $also_runs ]] && also_best=$(median also_runs)
  return 0
}
ratio() { calc "$1 / $2"; }
# row POINTS FLIPS JOBS ASCII_RATIO: one line of the table from side_by_side's figures.
row() {
  local t=$cli_best
  printf '%-17s %-6s %-5s %9.3f %13.0f %9.1f %10.1f %9.2f %9.2f %9s' "$1" "$2" "$3" "$t" \
    "$(calc "$points / $t")" "$(calc "$out_bytes / $t / 1000000")" \
    "$(calc "$cli_peak / 1024")" "$(ratio "$t" "$floor_best")" "$(ratio "$t" "$cache_best")" "$4"
  if [[ -n $other_cli ]]; then
    printf ' %9.3f %9.3f' "$other_best" "$(ratio "$t" "$other_best")"
  fi
  printf '\n'
}

declare -A cli_time
printf '%-17s %-6s %-5s %9s %13s %9s %10s %9s %9s %9s' points flips jobs seconds "points/s" \
  "MB/s out" "peak MiB" "x floor" "x cache" "x ascii"
[[ -n $other_cli ]] && printf ' %9s %9s' "other s" "x other"
printf '\n'
for points in $sizes; do
  cloud="$work/cloud_$points.ply"
  "$work/generate_cloud" "$points" 7 >"$cloud"
  for flips in on off; do
    flags=()
    [[ $flips == off ]] && flags=(--no-flip-y --no-flip-z)
    for jobs in "$cores" 1; do
      side_by_side "$cloud" -j "$jobs" "${flags[@]}"
      cli_time[$points,$flips,$jobs]=$cli_best
      row "$points" "$flips" "$jobs" -
    done
  done
  [[ $points == 1000000 ]] && reference_cloud=$cloud
done
# Binary clouds: x, y, z, little-endian, read through --any-ply (the row's points end in "b" for
# floats, "bd" for doubles), each turn beside the same cloud as ASCII text ("x ascii": binary's
# time over ASCII's).
for points in $binary_sizes; do
  also_input="$work/cloud_${points}_ascii.ply"
  "$work/generate_cloud" "$points" 7 >"$also_input"
  for kind in $binary_kinds; do
    cloud="$work/cloud_${points}_$kind.ply"
    "$work/generate_cloud" "$points" 7 "$kind" >"$cloud"
    suffix=b
    [[ $kind == binary-double ]] && suffix=bd
    for flips in on off; do
      flags=(--any-ply)
      [[ $flips == off ]] && flags+=(--no-flip-y --no-flip-z)
      for jobs in "$cores" 1; do
        side_by_side "$cloud" -j "$jobs" "${flags[@]}"
        row "${points}$suffix" "$flips" "$jobs" "$(printf %.2f "$(ratio "$cli_best" "$also_best")")"
      done
    done
    rm -f "$cloud"
  done
  rm -f "$also_input"
  also_input=""
done
# The surveyors' formats: the same cloud as LAS 1.2 (scale 0.0001, its points to a ten-thousandth
# of a millimetre; the row's points end in "las"; or scale 0.00025, "las-quarter") and as an XYZ
# table of the ASCII cloud's lines ("xyz"; with commas under the header "x,y,z", "csv"), read with
# --read any, each turn beside the ASCII cloud read the same way ("x ascii": their time over
# ASCII's).
for points in $survey_sizes; do
  also_input="$work/cloud_${points}_ascii.ply"
  "$work/generate_cloud" "$points" 7 >"$also_input"
  for kind in $survey_kinds; do
    cloud="$work/cloud_${points}.$kind"
    "$work/generate_cloud" "$points" 7 "$kind" >"$cloud"
    for flips in on off; do
      flags=(--read any)
      [[ $flips == off ]] && flags+=(--no-flip-y --no-flip-z)
      for jobs in "$cores" 1; do
        side_by_side "$cloud" -j "$jobs" "${flags[@]}"
        row "${points}$kind" "$flips" "$jobs" "$(printf %.2f "$(ratio "$cli_best" "$also_best")")"
      done
    done
    rm -f "$cloud"
  done
  rm -f "$also_input"
  also_input=""
done
echo "(x floor: pelmora-cli's time over the durable floor, which reads the input in 1 MiB blocks,"
echo " writes as many bytes as the DXF into an unnamed file, syncs it, names it, renames it over"
echo " the target and syncs the folder; x cache: over the same without the syncs; each run in"
echo " turn from a synced disk; medians of $runs runs each; $cores cores)"
if [[ -n $other_cli ]]; then
  echo "(other s: $other_cli's median time in the same turns; x other: this build's over it)"
fi

if ((competitors)) && [[ -n ${reference_cloud:-} ]]; then
  mine=${cli_time[1000000,on,$cores]}
  echo
  echo "Competitors on 1,000,000 points (one run each), time over pelmora-cli's ($(printf %.3f "$mine") s):"
  fastest=""
  report() {  # NAME SECONDS
    printf '  %-28s %9.2f s  %8.1fx\n' "$1" "$2" "$(ratio "$2" "$mine")"
    if [[ -z $fastest ]] || less "$2" "$fastest"; then fastest=$2; fi
  }
  if /usr/bin/python3 -c 'import ezdxf.addons.r12writer' 2>/dev/null; then
    cat >"$work/r12.py" <<'PY'
import sys
from ezdxf.addons import r12writer
with open(sys.argv[1]) as ply, r12writer(sys.argv[2]) as dxf:
    for _ in range(7):
        next(ply)
    for line in ply:
        x, y, z = line.split()
        dxf.add_point((float(x), float(y), float(z)))
PY
    report "ezdxf r12writer" "$(seconds /usr/bin/python3 "$work/r12.py" "$reference_cloud" "$work/ezdxf.dxf")"
  else
    echo "  ezdxf r12writer: not installed (python3-ezdxf)"
  fi
  if command -v ogr2ogr >/dev/null; then
    { echo x,y,z; tail -n +8 "$reference_cloud" | tr ' ' ,; } >"$work/cloud.csv"
    report "GDAL ogr2ogr -f DXF (CSV)" "$(seconds ogr2ogr -f DXF "$work/ogr.dxf" "$work/cloud.csv" \
      -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo Z_POSSIBLE_NAMES=z -oo KEEP_GEOM_COLUMNS=NO)"
  else
    echo "  GDAL ogr2ogr: not installed (gdal-bin)"
  fi
  if command -v CloudCompare >/dev/null; then
    report "CloudCompare -SILENT" "$(QT_QPA_PLATFORM=offscreen seconds CloudCompare -SILENT \
      -NO_TIMESTAMP -AUTO_SAVE OFF -O "$reference_cloud" -C_EXPORT_FMT DXF -SAVE_CLOUDS FILE \
      "$work/cc.dxf")"
  else
    echo "  CloudCompare: not installed (cloudcompare)"
  fi
  if [[ -n $fastest ]]; then
    printf '  fastest competitor over pelmora-cli: %.1fx (target: at least 20x)\n' "$(ratio "$fastest" "$mine")"
  fi
fi
