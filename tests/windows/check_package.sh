#!/usr/bin/env bash
# The Windows downloads at work under wine. pelmora-cli's (pelmora-cli-VERSION-windows-x64.*):
# the zip holds the program, its manual and licence; the installer, run silently for all users
# (/AllUsers) and then for the current user (/CurrentUser), puts them in Program Files or the
# user's programs folder and that folder on the machine's or the user's PATH, writing nothing in
# the other scope; the installed program converts the example to the bytes the zip's own does;
# the uninstaller, run silently, takes the folder and the PATH entry away and keeps the other
# PATH entries. The window's (pelmora-VERSION-...) also holds Pelmora.exe, the Qt and mingw DLLs,
# its manual and Qt's licence and notice; installing it also makes a Start-menu shortcut in the
# scope and puts Pelmora.exe in .ply's "Open with" list, leaving another program's default alone
# unless asked (/PlyDefault) and taking it where there is none; Pelmora.exe then tells its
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
user_path_key='HKCU\Environment'
machine_path_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
path_of() { reg_value "$1" Path || true; }
# A folder of wine's own, as Windows names it: %APPDATA%, %LOCALAPPDATA%, %ProgramData%.
windows_folder() { "${wine[@]}" cmd /c echo "%$1%" | tr -d '\r'; }
unix_path() { "${wine[@]}" winepath -u "$1" | tr -d '\r'; }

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

uninstall_keys='Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_name=Pelmora
$window || uninstall_name=Pelmora-cli
classes='Software\Classes'
machine_folder='C:\Program Files\Pelmora'
user_folder="$(windows_folder LOCALAPPDATA)\\Programs\\Pelmora"
[[ $user_folder == C:\\users\\*\\Programs\\Pelmora ]] || fail "no user's folder: $user_folder"
machine_shortcut="$(windows_folder ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs\\Pelmora.lnk"
user_shortcut="$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Pelmora.lnk"
machine_path=$(path_of "$machine_path_key")
[[ -n $machine_path ]] || fail "wine's machine has no PATH"
# What a run stopped halfway left in the prefix goes first, and what this one leaves at its end.
clean_prefix() {
  local root key
  rm -rf "$(unix_path "$machine_folder")" "$(unix_path "$user_folder")" \
    "$(unix_path "$machine_shortcut")" "$(unix_path "$user_shortcut")"
  for root in HKLM HKCU; do
    for key in "$uninstall_keys\\Pelmora" "$uninstall_keys\\Pelmora-cli" "$classes\\Pelmora.ply" \
               "$classes\\Applications\\Pelmora.exe" "$classes\\.ply"; do
      reg delete "$root\\$key" /f >/dev/null || true
    done
  done
  reg delete "$user_path_key" /v Path /f >/dev/null || true
  reg add "$machine_path_key" /v Path /t REG_EXPAND_SZ /d "$machine_path" /f >/dev/null
}
clean_prefix
trap 'clean_prefix; rm -rf "$work"' EXIT
cp "$source_dir/examples/room.ply" "$work/room.ply"
"${wine[@]}" "$zipped/pelmora-cli.exe" -q -o "$work/zipped.dxf" "$work/room.ply"

# Installs silently with the options $2... for the scope $1 (AllUsers, CurrentUser), checks what
# the install holds and added, in its scope and nowhere else, then uninstalls and checks that all
# of it is gone. Another program's PATH entry stays where it is, before and after. The window's:
# .ply's default in the scope is $ply_want after installing; the machine's, $ply_other (another
# program's, or none), and that program's place in .ply's "Open with" list, are as they were
# once uninstalled, and all along where the install is the user's.
install_and_uninstall() {
  local scope=$1 root other folder shortcut path_key other_path_key
  shift
  if [[ $scope == AllUsers ]]; then
    root=HKLM other=HKCU folder=$machine_folder shortcut=$machine_shortcut
    path_key=$machine_path_key other_path_key=$user_path_key
  else
    root=HKCU other=HKLM folder=$user_folder shortcut=$user_shortcut
    path_key=$user_path_key other_path_key=$machine_path_key
  fi
  local unix_folder unix_shortcut uninstall_key=$root\\$uninstall_keys\\$uninstall_name
  unix_folder=$(unix_path "$folder")
  unix_shortcut=$(unix_path "$shortcut")
  [[ $unix_folder == /*/Pelmora ]] || fail "winepath gave $unix_folder for $folder"
  reg add "$user_path_key" /v Path /t REG_EXPAND_SZ /d 'C:\other\bin' /f >/dev/null
  local path_before other_path_before
  path_before=$(path_of "$path_key")
  other_path_before=$(path_of "$other_path_key")
  if $window; then
    # pelmora-cli installed alone in this folder: its uninstall entry, which the window's
    # installer takes over, goes.
    reg add "$root\\$uninstall_keys\\Pelmora-cli" /v InstallLocation /d "$folder" /f >/dev/null
  fi

  "${wine[@]}" "$installer" /S "/$scope" "$@"
  [[ -f $unix_folder/uninstall.exe ]] || fail "$scope: nothing installed in $unix_folder"
  local installed f
  installed=$(cd "$unix_folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [[ $installed == "$(printf '%s\n' "${files[@]}" uninstall.exe | LC_ALL=C sort)" ]] ||
    fail "$scope: installed: $(tr '\n' ' ' <<<"$installed")"
  for f in "${files[@]}"; do
    cmp -s "$unix_folder/$f" "$zipped/$f" || fail "$scope: the installed $f is not the zip's"
  done
  [[ $(path_of "$path_key") == "$path_before;$folder" ]] ||
    fail "$scope: PATH after installing: $(path_of "$path_key")"
  [[ $(path_of "$other_path_key") == "$other_path_before" ]] ||
    fail "$scope: the other scope's PATH became $(path_of "$other_path_key")"
  [[ $(reg_value "$uninstall_key" DisplayVersion) == "$version" ]] ||
    fail "$scope: no uninstall entry $uninstall_key for $version"
  ! reg query "$other\\$uninstall_keys\\$uninstall_name" >/dev/null ||
    fail "$scope: an uninstall entry in $other"
  echo "$scope installed: $folder, the zip's ${#files[@]} files and uninstall.exe," \
       "PATH: $(path_of "$path_key")"

  if $window; then
    [[ -f $unix_shortcut ]] || fail "$scope: no shortcut $shortcut"
    grep -aqF "$folder\\Pelmora.exe" "$unix_shortcut" ||
      fail "$scope: the shortcut does not start $folder\\Pelmora.exe"
    ! reg query "$root\\$uninstall_keys\\Pelmora-cli" >/dev/null ||
      fail "$scope: pelmora-cli's entry is left"
    local ply
    ply=$(reg_value "$root\\$classes\\.ply" '' || true)
    [[ $ply == "$ply_want" ]] || fail "$scope $*: .ply opens with '$ply', not $ply_want"
    if [[ $root == HKCU && -n $ply_other ]]; then
      [[ $(reg_value "HKLM\\$classes\\.ply" '' || true) == "$ply_other" ]] ||
        fail "$scope: the machine's .ply default changed"
    fi
    reg_value "$root\\$classes\\.ply\\OpenWithProgids" Pelmora.ply >/dev/null ||
      fail "$scope: Pelmora is not in .ply's Open with"
    local open="\"$folder\\Pelmora.exe\" \"%1\"" command icon
    command=$(reg_value "$root\\$classes\\Pelmora.ply\\shell\\open\\command" '' || true)
    [[ $command == "$open" ]] || fail "$scope: the Pelmora.ply type opens with $command"
    command=$(reg_value "$root\\$classes\\Applications\\Pelmora.exe\\shell\\open\\command" '' ||
              true)
    [[ $command == "$open" ]] || fail "$scope: Open with's Pelmora.exe starts $command"
    reg_value "$root\\$classes\\Applications\\Pelmora.exe\\SupportedTypes" .ply >/dev/null ||
      fail "$scope: Open with's Pelmora.exe does not say it opens .ply"
    icon=$(reg_value "$root\\$classes\\Pelmora.ply\\DefaultIcon" '' || true)
    [[ $icon == "$folder\\Pelmora.exe,0" ]] || fail "$scope: a .ply file's icon is $icon"
    for key in "$classes\\Pelmora.ply" "$classes\\Applications\\Pelmora.exe"; do
      ! reg query "$other\\$key" >/dev/null || fail "$scope: $other\\$key was written"
    done
    echo "$scope $*: shortcut $shortcut, .ply opens with $ply, Pelmora.exe: $command"
    local told
    told=$("${wine[@]}" "$unix_folder/Pelmora.exe" --version | tr -d '\r' || true)
    [[ $told == "Pelmora $version" ]] || fail "$scope: the installed Pelmora.exe says: $told"
    echo "$scope started: $told"
  fi

  rm -f "$work/installed.dxf"
  "${wine[@]}" "$unix_folder/pelmora-cli.exe" -q -o "$work/installed.dxf" "$work/room.ply"
  [[ -s $work/installed.dxf ]] || fail "$scope: the installed program wrote no drawing"
  cmp "$work/installed.dxf" "$work/zipped.dxf" || fail "$scope: the two programs' drawings differ"
  echo "$scope converted: examples/room.ply ($(stat -c %s "$work/installed.dxf") bytes of DXF)"

  # The uninstaller copies itself away and runs from there: the folder, which it removes last,
  # tells when it is done.
  "${wine[@]}" "$unix_folder/uninstall.exe" /S
  for _ in $(seq 100); do
    [[ -e $unix_folder ]] || break
    sleep 0.3
  done
  [[ ! -e $unix_folder ]] || fail "$scope: $unix_folder is still there: $(ls -R "$unix_folder")"
  [[ $(path_of "$path_key") == "$path_before" ]] ||
    fail "$scope: PATH after uninstalling: $(path_of "$path_key")"
  [[ $(path_of "$other_path_key") == "$other_path_before" ]] ||
    fail "$scope: the other scope's PATH after uninstalling: $(path_of "$other_path_key")"
  ! reg query "$uninstall_key" >/dev/null || fail "$scope: $uninstall_key is left"
  echo "$scope uninstalled: the folder is gone, PATH: $(path_of "$path_key")"
  if $window; then
    [[ ! -e $unix_shortcut ]] || fail "$scope: the shortcut is left"
    for key in "$classes\\Pelmora.ply" "$classes\\Applications\\Pelmora.exe"; do
      ! reg query "$root\\$key" >/dev/null || fail "$scope: $root\\$key is left"
    done
    ! reg_value "$root\\$classes\\.ply\\OpenWithProgids" Pelmora.ply >/dev/null ||
      fail "$scope: Pelmora is left in .ply's Open with"
    if [[ -n $ply_other ]]; then
      [[ $(reg_value "HKLM\\$classes\\.ply" '') == "$ply_other" ]] ||
        fail "$scope: .ply opens with $(reg_value "HKLM\\$classes\\.ply" '') after uninstalling"
      reg_value "HKLM\\$classes\\.ply\\OpenWithProgids" "$ply_other" >/dev/null ||
        fail "$scope: $ply_other is gone from .ply's Open with"
    fi
    if [[ $root == HKCU || -z $ply_other ]]; then
      ! reg query "$root\\$classes\\.ply" >/dev/null || fail "$scope: $root\\$classes\\.ply is left"
    fi
    echo "$scope uninstalled: the shortcut and the types are gone," \
         ".ply opens with ${ply_other:-nothing} again"
  fi
}

ply_other='' ply_want=''
if $window; then
  # The machine's .ply opens with another program. Installed for all users, Pelmora leaves it so
  # unless asked (/PlyDefault), and gives it back when uninstalled; for the current user, asked,
  # it becomes the user's own default, and the machine's stays.
  ply_other=Other.ply
  reg add "HKLM\\$classes\\.ply" /ve /d Other.ply /f >/dev/null
  reg add "HKLM\\$classes\\.ply\\OpenWithProgids" /v Other.ply /d '' /f >/dev/null
  ply_want=Other.ply
fi
install_and_uninstall AllUsers
if $window; then
  ply_want=Pelmora.ply
  install_and_uninstall AllUsers /PlyDefault
fi
install_and_uninstall CurrentUser /PlyDefault
if $window; then
  # Where no program has .ply, Pelmora becomes its default, unasked.
  reg delete "HKLM\\$classes\\.ply" /f >/dev/null
  ply_other=''
  install_and_uninstall CurrentUser
fi
