#!/usr/bin/env bash
# The Windows downloads at work under wine. pelmora-cli's (pelmora-cli-VERSION-windows-x64.*):
# the zip holds the program, its manual and licence; the installer, run silently, puts them in
# Program Files and that folder on the user's PATH; the installed program converts the example
# to the bytes the zip's own does; the uninstaller, run silently, takes the folder and the PATH
# entry away and keeps the user's other PATH entries. The window's (pelmora-VERSION-...) also
# holds Pelmora.exe, the Qt and mingw DLLs, its manual and Qt's licence and notice; installing
# it also makes a Start-menu shortcut and has .ply opened with Pelmora.exe, which then tells its
# version; uninstalling takes those away too and gives .ply back to the program it had before.
# Usage: tests/windows/check_package.sh ZIP INSTALLER
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
zip_file=$1
installer=$2
wine=("$source_dir/cmake/run-under-wine.sh")
# No menu entries or file types for the Unix desktop from the shortcut and the association.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=};winemenubuilder.exe=d"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
reg() { "${wine[@]}" reg "$@" 2>/dev/null | tr -d '\r'; }
# The data of value $2 of key $1 ("" for the key's default value); fails if there is none.
reg_value() {
  local which=(/v "$2")
  [[ -n $2 ]] || which=(/ve)
  reg query "$1" "${which[@]}" | sed -n 's/^ .*  REG_[A-Z_]* *//p'
}
user_path() { reg_value 'HKCU\Environment' Path || true; }

name=$(basename "$zip_file" .zip)
case $name in
  pelmora-cli-*-windows-x64) window=false ;;
  pelmora-*-windows-x64) window=true ;;
  *) fail "$zip_file is named as neither download" ;;
esac
version=${name%-windows-x64}
version=${version#pelmora-}
$window || version=${version#cli-}

files=(LICENSE.txt pelmora-cli.exe pelmora-cli.html pelmora-cli.txt CLI11/copyright.txt
       expat/COPYING.txt mingw-runtime/libstdc++-libgcc-copyright.txt
       mingw-runtime/libwinpthread-copyright.txt)
if $window; then
  files+=(Pelmora.exe Pelmora.html Pelmora.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
          libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll platforms/qwindows.dll
          styles/qwindowsvistastyle.dll translations/qtbase_ja.qm
          Qt/README.txt Qt/LGPL-3.0.txt Qt/GPL-3.0.txt
          Qt/qt6-base-copyright.txt Qt/qt6-base-6.4.2-mingw.patch Qt/build-qt-mingw.sh)
fi
want=$(printf '%s\n' "${files[@]}" | LC_ALL=C sort)
listed=$(unzip -Z1 "$zip_file" | LC_ALL=C sort)
[[ $listed == "$(printf '%s\n' "${files[@]/#/$name/}" | LC_ALL=C sort)" ]] ||
  fail "the zip holds: $(tr '\n' ' ' <<<"$listed")"
unzip -q "$zip_file" -d "$work"
zipped=$work/$name
for f in "${files[@]}"; do
  case $f in
    *.exe | *.dll) ! x86_64-w64-mingw32-objdump -h "$zipped/$f" | grep -q '\.debug' ||
                     fail "$f is not stripped" ;;
    # mandoc marks what its output could not show with <?>: the manuals' Japanese examples.
    *.txt) ! grep -qv $'\r$' "$zipped/$f" || fail "$f has lines without Windows' line breaks"
           ! grep -qF '<?>' "$zipped/$f" || fail "$f has characters lost" ;;
  esac
done
echo "zip: $(tr '\n' ' ' <<<"$want")"

# What each program and DLL of the download links, and the notice it gives for each: the DLLs it
# loads (one the download does not hold must be Windows' own, in wine's system32) and what is
# compiled into it, known by the names its code keeps (run-time type names, texts, source paths).
notices_of() {
  case $1 in
    Pelmora.exe | pelmora-cli.exe) echo LICENSE.txt ;;
    Qt6*.dll | qwindows.dll | qwindowsvistastyle.dll)
      echo Qt/README.txt Qt/LGPL-3.0.txt Qt/GPL-3.0.txt Qt/qt6-base-copyright.txt ;;
    libstdc++-6.dll | libgcc_s_seh-1.dll | libstdc++) echo mingw-runtime/libstdc++-libgcc-copyright.txt ;;
    libwinpthread-1.dll | winpthreads) echo mingw-runtime/libwinpthread-copyright.txt ;;
    CLI11) echo CLI11/copyright.txt ;;
    expat) echo expat/COPYING.txt ;;
    *) return 1 ;;
  esac
}
compiled_in() {
  local words
  words=$(strings -a "$1")
  grep -q 'N3CLI[0-9]' <<<"$words" && echo CLI11
  # The variable every expat parser looks up as it is made (xmlparse.c).
  grep -q 'EXPAT_ENTROPY_DEBUG' <<<"$words" && echo expat
  grep -q 'terminate called' <<<"$words" && echo libstdc++
  grep -q 'winpthreads/src/' <<<"$words" && echo winpthreads
  true
}
system32=$("${wine[@]}" winepath -u 'C:\windows\system32' | tr -d '\r')
shipped=$(for f in "${files[@]}"; do basename "$f"; done)
for f in "${files[@]}"; do
  [[ $f == *.exe || $f == *.dll ]] || continue
  name=$(basename "$f")
  loads=$(x86_64-w64-mingw32-objdump -p "$zipped/$f" | sed -n 's/^\tDLL Name: //p')
  own=() windows=()
  for dll in $loads; do
    if grep -qixF "$dll" <<<"$shipped"; then
      own+=("$dll")
    # An API set (api-ms-win-...) names a part of Windows itself, which wine may not have.
    elif [[ ${dll,,} == api-ms-win-* ]] ||
         [[ -n $(find "$system32" -maxdepth 1 -iname "$dll" -print -quit) ]]; then
      windows+=("$dll")
    else
      fail "$f loads $dll, which is neither in the download nor Windows' own"
    fi
  done
  parts=("$name" $(compiled_in "$zipped/$f"))
  for part in "${parts[@]}" "${own[@]}"; do
    notices=$(notices_of "$part") || fail "$f: no notice is known for $part"
    for notice in $notices; do
      [[ -s $zipped/$notice ]] || fail "$f: $part's notice $notice is not in the download"
    done
  done
  echo "$f holds ${parts[*]}; loads ${own[*]:-nothing of the download} and Windows' ${windows[*]}"
done

folder='C:\Program Files\Pelmora'
unix_folder=$("${wine[@]}" winepath -u "$folder" | tr -d '\r')
[[ $unix_folder == /*/Pelmora ]] || fail "winepath gave $unix_folder for $folder"
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Pelmora.lnk'
unix_shortcut=$("${wine[@]}" winepath -u "$shortcut" | tr -d '\r')
uninstall_keys='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key=$uninstall_keys\\Pelmora
$window || uninstall_key=$uninstall_keys\\Pelmora-cli
classes='HKLM\Software\Classes'
# What a run stopped halfway left in the prefix goes first, and what this one leaves at its end.
clean_prefix() {
  rm -rf "$unix_folder" "$unix_shortcut"
  local key
  for key in "$uninstall_keys\\Pelmora" "$uninstall_keys\\Pelmora-cli" "$classes\\Pelmora.ply"; do
    reg delete "$key" /f >/dev/null || true
  done
  reg delete 'HKCU\Environment' /v Path /f >/dev/null || true
  if $window; then reg delete "$classes\\.ply" /f >/dev/null || true; fi
}
clean_prefix
trap 'clean_prefix; rm -rf "$work"' EXIT

# Another program's PATH entry stays where it is, before and after.
reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\other\bin' /f >/dev/null
if $window; then
  # .ply opens with another program, which gets it back, and is in its "Open with" list, which
  # keeps it. pelmora-cli installed alone in this folder: its uninstall entry, which the
  # window's installer takes over, goes.
  reg add "$classes\\.ply" /ve /d Other.ply /f >/dev/null
  reg add "$classes\\.ply\\OpenWithProgids" /v Other.ply /d '' /f >/dev/null
  reg add "$uninstall_keys\\Pelmora-cli" /v InstallLocation /d "$folder" /f >/dev/null
fi

"${wine[@]}" "$installer" /S
[[ -f $unix_folder/uninstall.exe ]] || fail "nothing installed in $unix_folder"
installed=$(cd "$unix_folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed == "$(printf '%s\n' "${files[@]}" uninstall.exe | LC_ALL=C sort)" ]] ||
  fail "installed: $(tr '\n' ' ' <<<"$installed")"
for f in "${files[@]}"; do
  cmp -s "$unix_folder/$f" "$zipped/$f" || fail "the installed $f is not the zip's"
done
[[ $(user_path) == "C:\\other\\bin;$folder" ]] || fail "PATH after installing: $(user_path)"
[[ $(reg_value "$uninstall_key" DisplayVersion) == "$version" ]] ||
  fail "no uninstall entry $uninstall_key for $version"
echo "installed: $folder, the zip's ${#files[@]} files and uninstall.exe, PATH: $(user_path)"

if $window; then
  [[ -f $unix_shortcut ]] || fail "no shortcut $shortcut"
  grep -aqF "$folder\\Pelmora.exe" "$unix_shortcut" ||
    fail "the shortcut does not start $folder\\Pelmora.exe"
  ! reg query "$uninstall_keys\\Pelmora-cli" >/dev/null || fail "pelmora-cli's entry is left"
  ply=$(reg_value "$classes\\.ply" '' || true)
  [[ $ply == Pelmora.ply ]] || fail ".ply opens with $ply"
  reg_value "$classes\\.ply\\OpenWithProgids" Pelmora.ply >/dev/null ||
    fail "Pelmora is not in .ply's Open with"
  command=$(reg_value "$classes\\Pelmora.ply\\shell\\open\\command" '' || true)
  [[ $command == "\"$folder\\Pelmora.exe\" \"%1\"" ]] || fail ".ply opens with $command"
  icon=$(reg_value "$classes\\Pelmora.ply\\DefaultIcon" '' || true)
  [[ $icon == "$folder\\Pelmora.exe,0" ]] || fail "a .ply file's icon is $icon"
  echo "shortcut: $shortcut, .ply: $ply, opened with $command"
  told=$("${wine[@]}" "$unix_folder/Pelmora.exe" --version | tr -d '\r' || true)
  [[ $told == "Pelmora $version" ]] || fail "the installed Pelmora.exe says: $told"
  echo "started: $told"
fi

cp "$source_dir/examples/room.ply" "$work/room.ply"
"${wine[@]}" "$unix_folder/pelmora-cli.exe" -q -o "$work/installed.dxf" "$work/room.ply"
"${wine[@]}" "$zipped/pelmora-cli.exe" -q -o "$work/zipped.dxf" "$work/room.ply"
[[ -s $work/installed.dxf ]] || fail "the installed program wrote no drawing"
cmp "$work/installed.dxf" "$work/zipped.dxf" || fail "the two programs' drawings differ"
echo "converted: examples/room.ply ($(stat -c %s "$work/installed.dxf") bytes of DXF)"

# The uninstaller copies itself away and runs from there: the folder, which it removes last,
# tells when it is done.
"${wine[@]}" "$unix_folder/uninstall.exe" /S
for _ in $(seq 100); do
  [[ -e $unix_folder ]] || break
  sleep 0.3
done
[[ ! -e $unix_folder ]] || fail "$unix_folder is still there: $(ls -R "$unix_folder")"
[[ $(user_path) == 'C:\other\bin' ]] || fail "PATH after uninstalling: $(user_path)"
! reg query "$uninstall_key" >/dev/null || fail "$uninstall_key is left"
echo "uninstalled: the folder is gone, PATH: $(user_path)"
if $window; then
  [[ ! -e $unix_shortcut ]] || fail "the shortcut is left"
  ! reg query "$classes\\Pelmora.ply" >/dev/null || fail "the Pelmora.ply type is left"
  [[ $(reg_value "$classes\\.ply" '') == Other.ply ]] ||
    fail ".ply opens with $(reg_value "$classes\\.ply" '') after uninstalling"
  ! reg_value "$classes\\.ply\\OpenWithProgids" Pelmora.ply >/dev/null ||
    fail "Pelmora is left in .ply's Open with"
  reg_value "$classes\\.ply\\OpenWithProgids" Other.ply >/dev/null ||
    fail "the other program is gone from .ply's Open with"
  echo "uninstalled: the shortcut is gone, .ply opens with Other.ply again"
fi
