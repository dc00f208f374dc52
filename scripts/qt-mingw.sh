#!/usr/bin/env bash
# Finds Qt 6 built for mingw-w64 (the tarball of ../shared/windows/, or the one named by
# PELMORA_QT_MINGW_TARBALL), checks it against the sha256 the README gives, unpacks it once into
# a cache outside the tree and prints the folder of the unpacked Qt. Says why on standard error
# and exits 1 when there is no tarball; exits 2 when the tarball is not the one the README names.
# With --tarball it prints the checked tarball's path instead (its folder also holds the patch and
# the recipe it was built with).
# Usage: scripts/qt-mingw.sh [--tarball]
set -euo pipefail
cd "$(dirname "$0")/.."
name=qt6-mingw-6.4.2-x86_64.tar.xz
tarball=${PELMORA_QT_MINGW_TARBALL:-../shared/windows/$name}
if [[ ! -f $tarball ]]; then
  echo "No Qt for mingw-w64 at $tarball (set PELMORA_QT_MINGW_TARBALL to its path)." >&2
  exit 1
fi
want=$(sed -n "s/^ *$name  *sha256  *\([0-9a-f]\{64\}\) *$/\1/p" README.md | head -n 1)
have=$(sha256sum "$tarball" | cut -d ' ' -f 1)
if [[ -z $want || $have != "$want" ]]; then
  echo "$tarball has sha256 $have, not the ${want:-(none)} that README.md names." >&2
  exit 2
fi
if [[ ${1-} == --tarball ]]; then
  echo "$tarball"
  exit 0
fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelmora/qt6-mingw-$want
if [[ ! -f $cache/unpacked ]]; then
  # Unpacked beside, then moved into place: a run stopped halfway leaves no half a Qt.
  rm -rf "$cache" "$cache.partial"
  mkdir -p "$cache.partial"
  tar -xJf "$tarball" -C "$cache.partial"
  touch "$cache.partial/unpacked"
  mv "$cache.partial" "$cache"
fi
echo "$cache/qt6-mingw"
