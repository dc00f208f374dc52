#!/usr/bin/env bash
# How often the window's "Open PLY" opens a cloud and reads it from its first byte, by strace:
# a LAS file, a binary PLY file and a text table (each of which the window's check refuses, so
# that the load asks whether to read the vertices, answered "はい" and, in a run of its own,
# "いいえ"), and an ASCII PLY file that the check accepts. For each file: its opens, its reads
# from the first byte (after an open or a seek to 0), and its passes (reads from the first byte
# that went on to the end of the file). The window's load is one probe and at most one reading
# more: at most two opens and two passes, else the exit status is 1.
#
# Usage: bench/window_load_trace.sh [--points N] [BUILD_DIR]   (a build with the bench, strace)
# Exits 77 (CTest's skip) where strace is missing or may not trace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
points=200000
build="$root/build"
while [[ $# -gt 0 ]]; do
  case $1 in
    --points) points=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
timing="$build/bench/window_timing"
generate="$build/bench/generate_cloud"
command -v strace >/dev/null || { echo "strace is missing" >&2; exit 77; }
strace -f -qq -o /dev/null true 2>/dev/null || { echo "strace may not trace here" >&2; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$generate" "$points" 1 las >"$scratch/cloud.las"
"$generate" "$points" 1 binary >"$scratch/cloud.ply"
"$generate" "$points" 1 xyz >"$scratch/cloud.xyz"
"$generate" "$points" 1 >"$scratch/seven.ply"

status=0
printf '%-12s %-6s %6s %12s %7s\n' file answer opens "from start" passes
for run in cloud.las:yes cloud.las:no cloud.ply:yes cloud.ply:no cloud.xyz:yes cloud.xyz:no \
           seven.ply:-; do
  name=${run%:*}
  file="$scratch/$name"
  answer=""
  [[ ${run#*:} == yes ]] && answer=--any-ply
  QT_QPA_PLATFORM=offscreen strace -f -y -qq -o "$scratch/trace" \
    -e trace=openat,read,pread64,lseek "$timing" $answer "$file" >/dev/null 2>&1
  # Each line names the descriptor with its path (-y): count what touched the cloud itself.
  read -r opens starts passes < <(awk -v path="$file" -v size="$(stat -c %s "$file")" '
    function key(line) { match(line, /\([0-9]+</); return substr(line, RSTART + 1, RLENGTH - 2) }
    /openat\(/ && index($0, "\"" path "\"") && match($0, /= [0-9]+</) {
      fd = substr($0, RSTART + 2, RLENGTH - 3); opens++; fresh[fd] = 1; at[fd] = 0; next
    }
    index($0, "<" path ">") == 0 { next }
    /lseek\(/ { fd = key($0); if ($0 ~ /, 0, SEEK_SET\) = 0/) { fresh[fd] = 1; at[fd] = 0 } next }
    /read\(/ {
      fd = key($0); got = $NF + 0
      if (fresh[fd]) { starts++; fresh[fd] = 0; from_start[fd] = 1 }
      at[fd] += got
      if (from_start[fd] && at[fd] >= size) { passes++; from_start[fd] = 0 }
    }
    END { print opens + 0, starts + 0, passes + 0 }' "$scratch/trace")
  printf '%-12s %-6s %6s %12s %7s\n' "$name" "${run#*:}" "$opens" "$starts" "$passes"
  ((opens <= 2 && passes <= 2)) || status=1
done
exit $status
