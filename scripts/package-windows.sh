#!/usr/bin/env bash
# Makes the Windows downloads of pelmora-cli from build-windows/ (scripts/build-windows.sh):
#   build-windows/pelmora-cli-VERSION-windows-x64.zip        the program, its manual, the licence
#   build-windows/pelmora-cli-VERSION-windows-x64-setup.exe  an installer (NSIS) into Program Files
# The manual and the licence get Windows' line breaks. The files' times are the last commit's,
# so two runs on one commit give the same zip.
# Usage: scripts/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
exe=build-windows/cli/pelmora-cli.exe
[[ -f $exe ]] || { echo "No $exe: run scripts/build-windows.sh first." >&2; exit 1; }
version=$(cmake/run-under-wine.sh "$exe" --version | tr -d '\r' | awk '{print $NF}')
[[ -n $version ]] || { echo "pelmora-cli.exe gave no version" >&2; exit 1; }
if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$(pwd -P)" ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
else
  SOURCE_DATE_EPOCH=$(stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH

name=pelmora-cli-$version-windows-x64
staging=build-windows/package/$name
rm -rf build-windows/package
mkdir -p "$staging"
x86_64-w64-mingw32-strip -o "$staging/pelmora-cli.exe" "$exe"  # its debug information stays in the build
crlf() { sed 's/$/\r/'; }
mandoc -T html -O style=none packaging/pelmora-cli.1 >"$staging/pelmora-cli.html"
MANWIDTH=78 mandoc -T ascii packaging/pelmora-cli.1 | col -bx | crlf >"$staging/pelmora-cli.txt"
crlf <LICENSE >"$staging/LICENSE.txt"
touch -d "@$SOURCE_DATE_EPOCH" "$staging"/*

zip_file=build-windows/$name.zip
rm -f "$zip_file"
(cd build-windows/package && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D "../$name.zip" -@)

installer=build-windows/$name-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$(pwd)/$staging" \
  -DOUTFILE="$(pwd)/$installer" packaging/windows/pelmora-cli.nsi

tests/windows/check_package.sh "$zip_file" "$installer"
printf '%s\n' "$zip_file" "$installer"
