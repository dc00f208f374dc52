#!/usr/bin/env bash
# The window of the Windows build under wine, walked as a user walks it: `Pelmora.exe room.ply`
# shows the file in its text box and its name in the title; a click on "to DXF" writes room.dxf
# beside it and says so in a box; Return closes the box and Alt+F4 the window. The drawing must
# be the very bytes that the Linux build's pelmora-cli writes for the file.
# The window runs on an X server of its own, in a wine desktop of its own, and everything the
# walk started is ended when it ends. With PELMORA_WALK_LOADED_SCREENSHOT set, the screen with
# the file loaded is saved there as a picture; with PELMORA_WALK_SCREENSHOT, the screen with the
# box up.
# Usage: tests/windows/window_walk.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
work=$(mktemp -d)
fail() { echo "walk: FAILED: $*" >&2; exit 1; }

export WINEPREFIX=$windows/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES=mscoree,mshtml=  # neither Mono nor Gecko, nor a question about them
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine) || fail "no wine"

# The window's design, at 96 dpi (app/form13.cc): the client area, and the centre of "to DXF".
design_width=325
design_height=261
to_dxf_x=$((84 + 75 / 2))
to_dxf_y=$((8 + 25 / 2))

# Every process of wine's that the walk starts carries this mark, wherever wine starts it from.
mark=PELMORA_WALK=$(basename "$work")
# The prefix's own services are shared with whatever else runs in it, and end with its server.
shared_services='^(services|winedevice|plugplay|svchost|rpcss)\.exe$'
marked_processes() {
  local entry
  for entry in /proc/[0-9]*; do
    grep -qzxF -- "$mark" "$entry/environ" 2>/dev/null || continue
    [[ $(cat "$entry/comm" 2>/dev/null) =~ $shared_services ]] || echo "${entry#/proc/}"
  done
}
end_processes() {  # PID...: asked to end, then made to, each wait bounded
  (($# > 0)) || return 0
  kill "$@" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$@" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$@" 2>/dev/null || true
}
xvfb=
clean_up() {
  # shellcheck disable=SC2046  # one PID a word
  end_processes $(marked_processes)
  if [[ -n $xvfb ]]; then
    end_processes "$xvfb"
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 1' INT TERM HUP  # a test runner's timeout ends the walk's processes too

[[ -f $windows/app/Pelmora.exe ]] || fail "no $windows/app/Pelmora.exe"
[[ -x $linux/cli/pelmora-cli ]] || fail "no $linux/cli/pelmora-cli"
for picture in ${PELMORA_WALK_LOADED_SCREENSHOT:+loaded} ${PELMORA_WALK_SCREENSHOT:+box}; do
  command -v import >/dev/null || fail "no ImageMagick's import for the $picture screenshot"
done
[[ -f $WINEPREFIX/system.reg ]] || "$source_dir/cmake/run-under-wine.sh"  # makes the prefix

# Polls COMMAND... until it prints something, for at most SECONDS; while $launcher is set, fails
# sooner once it has ended. What the command printed is left in $found.
found=
launcher=
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until found=$("$@" 2>/dev/null) && [[ -n $found ]]; do
    ((SECONDS < deadline)) || fail "$what: nothing after $seconds s"
    [[ -z $launcher ]] || kill -0 "$launcher" 2>/dev/null ||
      fail "$what: Pelmora.exe has ended; it said: $(tr -d '\r' < "$work/wine.log" | tail -3)"
    sleep 0.2
  done
}
windows_named() { xdotool search --onlyvisible --name "$1" || true; }
first_named() { windows_named "$1" | sed -n 1p; }
box_other_than() { windows_named '^Pelmora$' | grep -vx "$1" | sed -n 1p; }
# The box stays up; the progress window of a run that took a while goes as the run ends.
box_that_stays() {
  local first
  first=$(box_other_than "$1")
  [[ -n $first ]] || return 0
  sleep 0.5
  [[ $(box_other_than "$1") == "$first" ]] && echo "$first"
}
gone() { windows_named '^Pelmora$' | grep -qx "$1" || echo gone; }
walk_ended() { [[ -n $(marked_processes) ]] || echo ended; }
press() {  # KEY WINDOW
  [[ $(xdotool getwindowfocus) == "$2" ]] || xdotool windowfocus "$2" || fail "no focus for $1"
  xdotool key "$1" || fail "no $1 pressed"
}
screenshot() {
  [[ -n $1 ]] || return 0
  import -window root "$1" || fail "no screenshot in $1"
  echo "walk: screenshot of $2 in $1"
}

# A display number nobody uses: the server picks it and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
wait_for "the X server" 10 grep -x '[0-9][0-9]*' "$work/display"
export DISPLAY=:$found

cp "$source_dir/examples/room.ply" "$work/room.ply"
LC_ALL=C "$linux/cli/pelmora-cli" -q -o "$work/linux.dxf" "$work/room.ply" ||
  fail "the Linux build's pelmora-cli wrote no drawing"

# A desktop of the walk's own: the prefix's default one may belong to a program started without
# a display, and a window on it would show on no screen. Wine's English locale under C writes
# code page 1252 and "." decimals, as pelmora-cli does under C.
(cd "$work" && exec env "$mark" LC_ALL=C "$wine" explorer "/desktop=walk${DISPLAY#:},1024x768" \
  "Z:${windows//\//\\}\\app\\Pelmora.exe" room.ply </dev/null >"$work/wine.log" 2>&1) &
launcher=$!

wait_for "the window titled \"Pelmora - room.ply\"" 60 first_named '^Pelmora - room\.ply$'
window=$found
eval "$(xdotool getwindowgeometry --shell "$window")"
# Wine draws the frame: as wide on the left as on the right and at the bottom.
side=$(((WIDTH - design_width) / 2))
top=$((HEIGHT - design_height - side))
((side >= 0 && side <= 16 && top >= side && top <= 48)) ||
  fail "the window is ${WIDTH}x$HEIGHT, not ${design_width}x$design_height and a frame"
echo "walk: the window shows room.ply (${WIDTH}x$HEIGHT with its frame)"
[[ -z ${PELMORA_WALK_LOADED_SCREENSHOT-} ]] || sleep 0.5  # the text painted
screenshot "${PELMORA_WALK_LOADED_SCREENSHOT-}" "the file loaded"

[[ ! -e $work/room.dxf ]] || fail "room.dxf is there before the click"
xdotool mousemove --window "$window" $((side + to_dxf_x)) $((top + to_dxf_y)) click 1 ||
  fail "no click on \"to DXF\""
wait_for "room.dxf after the click on \"to DXF\"" 60 ls "$work/room.dxf"
wait_for "the box that says the drawing is made" 60 box_that_stays "$window"
box=$found
echo "walk: room.dxf written and the box up"
screenshot "${PELMORA_WALK_SCREENSHOT-}" "the box"

press Return "$box"
wait_for "the box closed by Return" 10 gone "$box"
press alt+F4 "$window"
launcher=  # its end is now what is waited for
wait_for "the window closed by Alt+F4, and wine's processes of the walk ended" 15 walk_ended
echo "walk: the box and the window closed"

cmp "$work/room.dxf" "$work/linux.dxf" || fail "room.dxf is not the Linux build's drawing"
echo "walk: room.dxf ($(stat -c %s "$work/room.dxf") bytes): same bytes as the Linux build"
