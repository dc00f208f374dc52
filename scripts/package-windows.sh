#!/usr/bin/env bash
# Makes the Windows downloads from build-windows/ (scripts/build-windows.sh), then checks them
# under wine (tests/windows/check_package.sh). With the window built (build-windows/app/):
#   build-windows/pelmora-VERSION-windows-x64.zip        Pelmora.exe and pelmora-cli.exe, the Qt
#                                                        and mingw DLLs beside them, manuals,
#                                                        licences (Qt's and the code it bundles
#                                                        in Qt/, the mingw run-time's in
#                                                        mingw-runtime/, CLI11's in CLI11/,
#                                                        expat's in expat/)
#   build-windows/pelmora-VERSION-windows-x64-setup.exe  an installer (NSIS), for all users into
#                                                        Program Files or for the current user
#                                                        into their own programs folder
# Without it (no Qt for mingw-w64), pelmora-cli alone, its program, manual and licence, and the
# notices of what is linked into it (CLI11, expat, the mingw run-time):
#   build-windows/pelmora-cli-VERSION-windows-x64.zip
#   build-windows/pelmora-cli-VERSION-windows-x64-setup.exe
# The programs and every DLL, Qt's too, are stripped of their debug information.
# Text files get Windows' line breaks. The files' times are the last commit's, so two runs on
# one commit give the same zip.
# Usage: scripts/package-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows
exe=build-windows/cli/pelmora-cli.exe
app=build-windows/app
[[ -f $exe ]] || { echo "No $exe: run scripts/build-windows.sh first." >&2; exit 1; }
version=$(cmake/run-under-wine.sh "$exe" --version | tr -d '\r' | awk '{print $NF}')
[[ -n $version ]] || { echo "pelmora-cli.exe gave no version" >&2; exit 1; }
if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$(pwd -P)" ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
else
  SOURCE_DATE_EPOCH=$(stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH

# The build's own setting, not a file that may be left from an earlier build with Qt.
with_window=false
if grep -qx 'PELMORA_BUILD_APP:BOOL=ON' build-windows/CMakeCache.txt; then
  [[ -f $app/Pelmora.exe ]] ||
    { echo "No $app/Pelmora.exe: run scripts/build-windows.sh first." >&2; exit 1; }
  with_window=true
fi
if $with_window; then
  name=pelmora-$version-windows-x64
  nsi=packaging/windows/pelmora.nsi
  # Qt's licence texts, and the fixes and recipe its notice points to, kept beside the tarball.
  qt=$(scripts/qt-mingw.sh)
  qt_sources=$(dirname "$(scripts/qt-mingw.sh --tarball)")
  for f in qt6-base-6.4.2-mingw.patch build-qt-mingw.sh; do
    [[ -f $qt_sources/$f ]] || { echo "No $qt_sources/$f, which Qt's notice ships." >&2; exit 1; }
  done
  # The copyright of every file of Qt's source, the code it bundles included (PCRE2, FreeType,
  # HarfBuzz, libpng, zlib, md4c, double-conversion, the easing curves), as Debian states it for
  # the same source: its own Qt's package, of the same upstream version.
  qt_copyright=/usr/share/doc/libqt6core6/copyright
  [[ $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null) == 6.4.2+* && -f $qt_copyright ]] ||
    { echo "No $qt_copyright of Qt 6.4.2 (Debian 12's libqt6core6)." >&2; exit 1; }
else
  echo "build-windows/ has no window (no Qt for mingw-w64): packaging pelmora-cli alone." >&2
  name=pelmora-cli-$version-windows-x64
  nsi=packaging/windows/pelmora-cli.nsi
fi

staging=build-windows/package/$name
# Only this run's downloads stay: none of an older version, nor of the other kind.
rm -rf build-windows/package build-windows/pelmora-*-windows-x64.zip \
  build-windows/pelmora-*-windows-x64-setup.exe
mkdir -p "$staging"
crlf() { sed 's/$/\r/'; }
# A manual page as HTML (with mandoc's own small style sheet in it) and as UTF-8 text, marked so
# by a byte-order mark for Windows' editors: its examples show the programs' Japanese messages.
manual() {
  mandoc -T html "packaging/$1.1" >"$staging/$1.html"
  { printf '\xef\xbb\xbf'
    MANWIDTH=78 mandoc -T utf8 "packaging/$1.1" | LC_ALL=C.UTF-8 col -bx | crlf
  } >"$staging/$1.txt"
}
# Stripped: their debug information stays in the build.
x86_64-w64-mingw32-strip -o "$staging/pelmora-cli.exe" "$exe"
manual pelmora-cli
crlf <LICENSE >"$staging/LICENSE.txt"
# The notices of what pelmora-cli.exe holds: CLI11, compiled in from its headers, expat (the E57
# reader's XML parser, in both programs), linked in statically from the build of Debian's source
# that scripts/expat-mingw.sh made, and the mingw run-time (libstdc++, libgcc, winpthreads),
# linked in statically; Pelmora.exe loads the same run-time as DLLs. Their terms as the Debian
# packages they come from state them (GCC's run-time library exception, winpthreads' notice,
# CLI11's BSD-3-clause licence), expat's as its own source states them (its MIT licence).
expat=$(scripts/expat-mingw.sh)
[[ -s $expat/COPYING ]] || { echo "No $expat/COPYING, expat's licence." >&2; exit 1; }
mkdir "$staging/CLI11" "$staging/expat" "$staging/mingw-runtime"
crlf </usr/share/doc/libcli11-dev/copyright >"$staging/CLI11/copyright.txt"
crlf <"$expat/COPYING" >"$staging/expat/COPYING.txt"
crlf </usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright \
  >"$staging/mingw-runtime/libstdc++-libgcc-copyright.txt"
crlf </usr/share/doc/mingw-w64-x86-64-dev/copyright \
  >"$staging/mingw-runtime/libwinpthread-copyright.txt"

if $with_window; then
  x86_64-w64-mingw32-strip -o "$staging/Pelmora.exe" "$app/Pelmora.exe"
  manual Pelmora
  # The run-time DLLs without their debug information (libstdc++'s is nine tenths of it).
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    x86_64-w64-mingw32-strip -o "$staging/$dll" "$app/$dll"
  done
  for dll in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
             styles/qwindowsvistastyle.dll; do
    qt_dll=$qt/bin/$dll
    [[ $dll == */* ]] && qt_dll=$qt/plugins/$dll
    cmp -s "$app/$dll" "$qt_dll" || { echo "$app/$dll is not Qt's own $qt_dll" >&2; exit 1; }
    mkdir -p "$(dirname "$staging/$dll")"
    # Their debug information is four tenths of the download, and of no use without Qt's build.
    x86_64-w64-mingw32-strip -o "$staging/$dll" "$app/$dll"
  done
  # Qt's own texts in the window's Japanese (Debian's qt6-translations-l10n, the same files on
  # every system), found by the program in translations/ beside it.
  mkdir "$staging/translations"
  cp /usr/share/qt6/translations/qtbase_ja.qm "$staging/translations/"
  mkdir "$staging/Qt"
  crlf <packaging/windows/qt-notice.txt >"$staging/Qt/README.txt"
  crlf <"$qt/LICENSES/LGPL-3.0-only.txt" >"$staging/Qt/LGPL-3.0.txt"
  crlf <"$qt/LICENSES/GPL-3.0-only.txt" >"$staging/Qt/GPL-3.0.txt"
  crlf <"$qt_copyright" >"$staging/Qt/qt6-base-copyright.txt"
  # As they are, so that the patch still applies and the script still runs.
  cp "$qt_sources"/{qt6-base-6.4.2-mingw.patch,build-qt-mingw.sh} "$staging/Qt"
fi
find "$staging" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +

zip_file=build-windows/$name.zip
(cd build-windows/package && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D "../$name.zip" -@)

installer=build-windows/$name-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$(pwd)/$staging" \
  -DOUTFILE="$(pwd)/$installer" "$nsi"

tests/windows/check_package.sh "$zip_file" "$installer"
printf '%s\n' "$zip_file" "$installer"
