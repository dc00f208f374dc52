#!/usr/bin/env bash
# Builds expat, the XML parser of the E57 reader, for mingw-w64 from Debian 12's own source
# package, once: fetched with apt-get source through a private list of Debian's source archives
# (the system's lists are left alone), its Debian patches applied, built as a static library by
# the cross compiler and installed into a cache outside the tree. Prints the installed folder
# (include/, lib/libexpat.a); says why on standard error and exits 1 when it cannot.
# Debian's own build, by autoconf, defines XML_DTD as 1, which its security patches test for
# ("#if XML_DTD == 1"); the CMake build's configuration header defines it empty, so it is given
# the 1 here.
# Usage: scripts/expat-mingw.sh
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=$PWD/cmake/mingw-w64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pelmora
mkdir -p "$cache"
# One version per Debian release's current source; a built one is used as long as it is there.
for built in "$cache"/expat-mingw-*/installed; do
  if [[ -f $built ]]; then
    echo "$(dirname "$built")/expat-mingw"
    exit 0
  fi
done

work=$(mktemp -d "$cache/expat-source.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$work/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
apt=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
     -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work" -o APT::Sandbox::User=root -qq)
if ! apt-get "${apt[@]}" update >&2 || ! (cd "$work" && apt-get "${apt[@]}" source expat >&2); then
  echo "Cannot fetch Debian's source of expat." >&2
  exit 1
fi
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'expat-*' | head -n 1)
version=$(sed -n 's/^Version: //p' "$work"/expat_*.dsc | head -n 1)
target=$cache/expat-mingw-$version
rm -rf "$target" "$target.partial"
cmake -S "$source_dir/expat" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$target.partial/expat-mingw" \
  -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >&2
sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$work/build/expat_config.h"
grep -q '^#define XML_DTD 1$' "$work/build/expat_config.h"
cmake --build "$work/build" -j 4 >&2
cmake --install "$work/build" >&2
# Its licence goes with the Windows download.
cp "$source_dir/COPYING" "$target.partial/expat-mingw/COPYING" 2>/dev/null ||
  cp "$source_dir/expat/COPYING" "$target.partial/expat-mingw/COPYING"
touch "$target.partial/installed"
mv "$target.partial" "$target"
echo "$target/expat-mingw"
