#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from the build folder, unpacked with
# dpkg-deb, its own pelmora-cli run on the worked example and the bundled cloud, its files and
# its control fields checked.
# Usage: check_deb.sh BUILD_DIR SCRATCH_DIR VERSION WITH_WINDOW DATA_DIR EXAMPLES_DIR BUILT_CLI
set -uo pipefail
build=$1 scratch=$2 version=$3 with_window=$4 data=$5 examples=$6 built_cli=$7

for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (it comes with dpkg and dpkg-dev on Debian)"
    exit 77
  fi
done

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAILED: cpack"
  exit 1
fi
deb="$scratch/out/pelmora_${version}_$(dpkg --print-architecture).deb"
if [[ ! -f $deb ]]; then
  ls "$scratch/out"
  echo "FAILED: no $deb"
  exit 1
fi
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || exit 1

# Control fields: the name, the version the programs print, and the libraries worked out from
# the binaries.
[[ $(dpkg-deb -f "$deb" Package) == pelmora ]] || fail "Package is '$(dpkg-deb -f "$deb" Package)'"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
  fail "Version is '$(dpkg-deb -f "$deb" Version)', not '$version'"
depends=$(dpkg-deb -f "$deb" Depends)
wanted_libraries=(libicu libstdc++6)
[[ $with_window == ON ]] && wanted_libraries+=(libqt6core6 libqt6widgets6)
for library in "${wanted_libraries[@]}"; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# What a user runs and reads.
files=(usr/bin/pelmora-cli
       usr/share/man/man1/pelmora-cli.1.gz
       usr/share/bash-completion/completions/pelmora-cli
       usr/share/doc/pelmora/copyright
       usr/share/doc/pelmora/changelog.gz)
if [[ $with_window == ON ]]; then
  files+=(usr/bin/Pelmora
          usr/share/man/man1/Pelmora.1.gz
          usr/share/applications/pelmora.desktop
          usr/share/icons/hicolor/scalable/apps/pelmora.svg
          usr/share/mime/packages/pelmora-ply.xml)
fi
for file in "${files[@]}"; do
  [[ -s $root/$file ]] || fail "missing or empty: $file"
done
for page in "$root"/usr/share/man/man1/*.gz; do
  zcat "$page" | head -1 | grep -q '^\.TH ' || fail "not a manual page: $page"
done
if [[ $with_window == ON ]]; then
  # The desktop starts the program its entry names: it must be the packaged one.
  desktop="$root/usr/share/applications/pelmora.desktop"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [[ -n $program && -x $root/usr/bin/$program ]] || fail "Exec names '$program', not in usr/bin"
fi

# The packaged pelmora-cli itself: its version, and the very bytes of the golden drawings and
# of the built program on the bundled cloud.
cli="$root/usr/bin/pelmora-cli"
[[ $("$cli" --version) == "pelmora-cli $version" ]] ||
  fail "--version says '$("$cli" --version)', the package '$version'"
export LC_ALL=C.UTF-8
run() {
  local out=$1
  shift
  "$@" -q -o "$scratch/$out" >>"$scratch/runs.log" 2>&1 || fail "exit status $? from: $*"
}
run mesh_on.dxf "$cli" "$data/worked_example.ply"
run mesh_off.dxf "$cli" --no-mesh "$data/worked_example.ply"
run room.dxf "$cli" "$examples/room.ply"
run room_built.dxf "$built_cli" "$examples/room.ply"
cmp "$scratch/mesh_on.dxf" "$data/worked_example_mesh_on.dxf" || fail "worked example, mesh on"
cmp "$scratch/mesh_off.dxf" "$data/worked_example_mesh_off.dxf" || fail "worked example, mesh off"
cmp "$scratch/room.dxf" "$scratch/room_built.dxf" || fail "room.ply: packaged and built differ"

if ((failures > 0)); then
  cat "$scratch/runs.log"
  exit 1
fi
echo "pelmora_${version}: control fields, files and conversions as expected"
rm -rf "$scratch"
