#!/usr/bin/env bash
# The Windows build under wine beside the Linux build: pelmora-cli.exe must write the very bytes
# that pelmora-cli writes (the worked example with and without its grid, the bundled example, a
# million-point ASCII cloud and a binary one); the code pages of the Windows API are set beside
# ICU's (see below).
# Usage: tests/windows/compare_with_linux.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
linux=$1
windows=$2
wine=("$source_dir/cmake/run-under-wine.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/linux" "$work/windows"
export LC_ALL=C  # the same code page (1252) and decimal separator on both sides

failed=0
same() {
  if cmp -s "$1" "$2"; then
    echo "same bytes: $3"
  else
    echo "DIFFERENT: $3 ($1, $2)"
    cmp "$1" "$2" | head -3 || true
    failed=1
  fi
}

examples=$source_dir/tests/data/worked_example.ply
"${wine[@]}" "$windows/cli/pelmora-cli.exe" -q -o "$work/windows/mesh_on.dxf" "$examples"
"${wine[@]}" "$windows/cli/pelmora-cli.exe" -q --no-mesh -o "$work/windows/mesh_off.dxf" "$examples"
same "$work/windows/mesh_on.dxf" "$source_dir/tests/data/worked_example_mesh_on.dxf" \
  "the worked example"
same "$work/windows/mesh_off.dxf" "$source_dir/tests/data/worked_example_mesh_off.dxf" \
  "the worked example without its grid"

cp "$source_dir/examples/room.ply" "$work/room.ply"
"$linux/bench/generate_cloud" 1000000 > "$work/cloud.ply"
"$linux/bench/generate_cloud" 1000000 7 binary > "$work/cloud_binary.ply"
for name in room cloud cloud_binary; do
  options=(-q)
  [[ $name == *binary ]] && options+=(--any-ply)
  "$linux/cli/pelmora-cli" "${options[@]}" -o "$work/linux/$name.dxf" "$work/$name.ply"
  "${wine[@]}" "$windows/cli/pelmora-cli.exe" "${options[@]}" -o "$work/windows/$name.dxf" \
    "$work/$name.ply"
  same "$work/linux/$name.dxf" "$work/windows/$name.dxf" "$name.ply ($(stat -c %s "$work/$name.ply") bytes)"
done

# The code pages are Windows' own on Windows and ICU's on Linux, and these tables differ in
# places (ICU writes nothing for a default-ignorable character where Windows writes "?"; 932, 949
# and 950 have characters in Windows' tables that ICU's lack, and the other way round): the
# differences are counted, for the record, not failed on.
"$linux/tests/code_page_dump" "$work/linux/code_pages.txt"
"${wine[@]}" "$windows/tests/code_page_dump.exe" "$work/windows/code_pages.txt"
if cmp -s "$work/linux/code_pages.txt" "$work/windows/code_pages.txt"; then
  echo "same text: the code pages, every character both ways"
else
  echo "the code pages: lines of ICU's that Windows' tables read or write otherwise, by page:"
  { diff "$work/linux/code_pages.txt" "$work/windows/code_pages.txt" || true; } | sed -n 's/^< \([0-9]*\) \([a-z]*\) .*/\1 \2/p' |
    uniq -c | tr '\n' ';'
  echo
fi
exit $failed
