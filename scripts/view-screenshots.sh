#!/usr/bin/env bash
# Takes the pictures of the window "ビュー" in docs/screenshots/: Pelmora opens examples/room.ply
# on a virtual X display under openbox, its button "ビュー" ("View") is clicked, and the view
# window is taken with its frame, in Japanese and English at 96 and 192 dots per inch
# (QT_SCALE_FACTOR=2). Needs a build with the window and scripts/install-deps.sh --screen.
#
# Usage: scripts/view-screenshots.sh [BUILD_DIR [OUTPUT_DIR]]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/screenshots}
for tool in Xvfb openbox xdotool import xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh --screen)" >&2; exit 1; }
done
[[ -x $build/app/Pelmora ]] || { echo "$0: no $build/app/Pelmora: build the window first" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
  [[ -f $work/pelmora.log ]] && cat "$work/pelmora.log" >&2
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cp "$root/examples/room.ply" "$work/"

# A display of our own: Xvfb picks a free number and says which.
Xvfb -displayfd 3 -screen 0 1700x1500x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# LANGUAGE, SCALE, DPI, LOCALE for each picture.
for run in ja:1:96:ja_JP.UTF-8 ja:2:192:ja_JP.UTF-8 en:1:96:en_US.UTF-8 en:2:192:en_US.UTF-8; do
  IFS=: read -r language scale dpi locale <<<"$run"
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" QT_SCALE_FACTOR="$scale" \
    "$build/app/Pelmora" "$work/room.ply" >"$work/pelmora.log" 2>&1 &
  app=$!
  pids+=("$app")
  # The title names the file once it is loaded.
  form=$(xdotool search --sync --name '^Pelmora - room\.ply$')
  form=${form%%$'\n'*}
  # The button "ビュー" is at 244, 8 and 75 x 25 in the form's design. The form may still be
  # moving into place when it is first found: clicked until the view comes.
  view=
  for _ in $(seq 40); do
    xdotool mousemove --window "$form" $(((244 + 37) * scale)) $(((8 + 12) * scale)) click 1
    sleep 0.5
    view=$(xdotool search --name '^Pelmora - (ビュー|View)$' || true)
    [[ -n $view ]] && break
  done
  [[ -n $view ]] || { echo "$0: the view did not open" >&2; exit 1; }
  view=${view%%$'\n'*}
  xdotool windowmove "$view" 40 40
  sleep 1  # the window manager's frame and the first paint
  import -window "$view" -frame "$out/view-$language-${dpi}dpi.png"
  if [[ $language-$dpi == ja-96 ]]; then
    # Closer, where the grid at the pitch shows line by line: the plan view takes the focus
    # with a click in its middle, then "+" four times.
    xdotool mousemove --window "$view" 300 320 click 1 key plus plus plus plus
    sleep 1
    import -window "$view" -frame "$out/view-$language-${dpi}dpi-closer.png"
  fi
  kill "$app"
  wait "$app" 2>/dev/null || true
done
echo "$out/view-{ja,en}-{96,192}dpi.png"
