#!/usr/bin/env bash
# Times the real window beside pelmora-cli on the same generated clouds, in one run: "Open PLY"
# (from the click until the text is in the box and painted), "to DXF" (from the click until the
# message box) and the window's peak memory against the cloud file's size; pelmora-cli converts
# the same file in each turn. A cloud larger than the window's text box (100000000 points) is
# converted from its file, its question answered "はい". Offscreen, and on an X display: a virtual one with a window manager
# (--xvfb: Xvfb and openbox, scripts/install-deps.sh --screen) or the one in $DISPLAY (--display).
#
# Usage: bench/window_bench.sh [--points "1000000 5000000"] [--runs N]
#                              [--offscreen] [--xvfb] [--display] [BUILD_DIR]
# Without a platform option: offscreen only. Needs /usr/bin/time (scripts/install-deps.sh --bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes="1000000 5000000"
runs=3
build="$root/build"
platforms=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --points) sizes=$2; shift ;;
    --runs) runs=$2; shift ;;
    --offscreen) platforms+=(offscreen) ;;
    --xvfb) platforms+=(xvfb) ;;
    --display) platforms+=(display) ;;
    *) build=$1 ;;
  esac
  shift
done
((${#platforms[@]})) || platforms=(offscreen)
timing="$build/bench/window_timing"
cli="$build/cli/pelmora-cli"
generate="$build/bench/generate_cloud"
for program in "$timing" "$cli" "$generate"; do
  [[ -x $program ]] || { echo "no $program: build it first (scripts/build.sh $build)" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time: scripts/install-deps.sh --bench" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-window-bench-XXXXXX")
xvfb_pid="" wm_pid=""
cleanup() {
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A virtual screen of 1280x800 with a window manager, as a desktop gives the window its frame.
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "needs Xvfb: scripts/install-deps.sh" >&2; exit 1; }
  local n
  for n in $(seq 90 120); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
  xvfb_display=":$n"
  Xvfb "$xvfb_display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  if command -v openbox >/dev/null; then
    DISPLAY=$xvfb_display openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
  else
    echo "(no openbox: the window has no frame; scripts/install-deps.sh --screen)" >&2
  fi
}

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
less() { awk "BEGIN { exit !($1 < $2) }"; }
best() { if [[ -z ${!1} ]] || less "$2" "${!1}"; then printf -v "$1" %s "$2"; fi; }

# window PLATFORM CLOUD: one run of the window; sets open_s, dxf_s and peak_kib.
window() {
  local platform=$1 cloud=$2
  local -a env=(QT_QPA_PLATFORM=offscreen)
  case $platform in
    xvfb) env=(QT_QPA_PLATFORM=xcb DISPLAY="$xvfb_display") ;;
    display) env=(QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY") ;;
  esac
  rm -f "${cloud%.ply}.dxf"; sync
  env "${env[@]}" /usr/bin/time -f %M -o "$work/rss" "$timing" --any-ply "$cloud" >"$work/out" 2>"$work/err" || {
    cat "$work/out" "$work/err" >&2; return 1; }
  open_s=$(awk '/^open_ply_s/ { print $2 }' "$work/out")
  dxf_s=$(awk '/^to_dxf_s/ { print $2 }' "$work/out")
  peak_kib=$(tail -1 "$work/rss")
}

# cli CLOUD: one run of pelmora-cli on the same file; sets cli_s.
cli_run() {
  rm -f "$work/cli.dxf"; sync
  local start end
  start=$(now)
  "$cli" -q -o "$work/cli.dxf" "$1" >/dev/null
  end=$(now)
  cli_s=$(calc "$end - $start")
}

for platform in "${platforms[@]}"; do
  [[ $platform == xvfb && -z $xvfb_pid ]] && start_xvfb
  [[ $platform == display && -z ${DISPLAY:-} ]] && { echo "--display: DISPLAY is not set" >&2; exit 1; }
done

printf '%-9s %-10s %8s %9s %9s %9s %9s %9s\n' points platform "open s" "to DXF s" "cli s" \
  "DXF/cli" "peak MiB" "peak/file"
for n in $sizes; do
  cloud="$work/cloud_$n.ply"
  "$generate" "$n" 7 >"$cloud"
  file_bytes=$(stat -c %s "$cloud")
  for platform in "${platforms[@]}"; do
    open_best="" dxf_best="" cli_best="" peak_max=0
    for ((r = 0; r < runs; r++)); do
      cli_run "$cloud"
      best cli_best "$cli_s"
      window "$platform" "$cloud"
      best open_best "$open_s"
      best dxf_best "$dxf_s"
      ((peak_kib > peak_max)) && peak_max=$peak_kib
    done
    printf '%-9s %-10s %8.2f %9.2f %9.2f %9.2f %9.0f %9.2f\n' "$n" "$platform" "$open_best" \
      "$dxf_best" "$cli_best" "$(calc "$dxf_best / $cli_best")" "$(calc "$peak_max / 1024")" \
      "$(calc "$peak_max * 1024 / $file_bytes")"
  done
  rm -f "$cloud" "${cloud%.ply}.dxf"
done
echo "(best of $runs runs each, pelmora-cli and the window in turn on the same file; peak: the"
echo " window process's largest resident size; targets on an X display for 5,000,000 points:"
echo " Open PLY <= 6 s, to DXF <= 1.5x pelmora-cli, peak <= 4x the file; load: $(cut -d' ' -f1-3 /proc/loadavg))"
