#!/usr/bin/env bash
# The Windows downloads at work under wine: the zip holds the program, its manual and licence;
# the installer, run silently, puts pelmora-cli.exe in Program Files and its folder on the
# user's PATH; the installed program converts the example to the bytes the build's own does; the
# uninstaller, run silently, takes the folder and the PATH entry away and keeps the user's other
# PATH entries.
# Usage: tests/windows/check_package.sh ZIP INSTALLER
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
zip_file=$1
installer=$2
wine=("$source_dir/cmake/run-under-wine.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

name=$(basename "$zip_file" .zip)
listed=$(unzip -Z1 "$zip_file" | sort | tr '\n' ' ')
want="$name/LICENSE.txt $name/pelmora-cli.exe $name/pelmora-cli.html $name/pelmora-cli.txt "
[[ $listed == "$want" ]] || fail "the zip holds: $listed"
unzip -q "$zip_file" -d "$work"
echo "zip: $listed"

user_path() {
  "${wine[@]}" reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}
# Another program's entry stays where it is, before and after.
"${wine[@]}" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\other\bin' /f >/dev/null

folder='C:\Program Files\Pelmora'
unix_folder=$("${wine[@]}" winepath -u "$folder" | tr -d '\r')
"${wine[@]}" "$installer" /S
[[ -f $unix_folder/pelmora-cli.exe && -f $unix_folder/uninstall.exe ]] ||
  fail "nothing installed in $unix_folder"
cmp -s "$unix_folder/pelmora-cli.exe" "$work/$name/pelmora-cli.exe" ||
  fail "the installed program is not the zip's"
[[ $(user_path) == "C:\\other\\bin;$folder" ]] || fail "PATH after installing: $(user_path)"
echo "installed: $folder, PATH: $(user_path)"

cp "$source_dir/examples/room.ply" "$work/room.ply"
"${wine[@]}" "$unix_folder/pelmora-cli.exe" -q -o "$work/installed.dxf" "$work/room.ply"
"${wine[@]}" "$work/$name/pelmora-cli.exe" -q -o "$work/zipped.dxf" "$work/room.ply"
[[ -s $work/installed.dxf ]] || fail "the installed program wrote no drawing"
cmp "$work/installed.dxf" "$work/zipped.dxf" || fail "the two programs' drawings differ"
echo "converted: examples/room.ply ($(stat -c %s "$work/installed.dxf") bytes of DXF)"

# The uninstaller copies itself away and runs from there: wait for it to finish.
"${wine[@]}" "$unix_folder/uninstall.exe" /S
for _ in $(seq 100); do
  [[ -e $unix_folder ]] || break
  sleep 0.3
done
[[ ! -e $unix_folder ]] || fail "$unix_folder is still there: $(ls "$unix_folder")"
[[ $(user_path) == 'C:\other\bin' ]] || fail "PATH after uninstalling: $(user_path)"
echo "uninstalled: the folder is gone, PATH: $(user_path)"
"${wine[@]}" reg delete 'HKCU\Environment' /v Path /f >/dev/null
