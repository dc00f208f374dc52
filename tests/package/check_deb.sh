#!/usr/bin/env bash
# The Debian packages as a user gets them: built by dpkg-buildpackage from the checkout as
# scripts/package.sh builds them (packaging/build_debs.sh), twice, under umasks 077 and 002, to
# the same bytes; pelmora-cli (the command line, without Qt) and pelmora (the window), each with
# its -dbgsym package; their control fields and files checked, and the packaged pelmora-cli run
# on the worked example and the bundled cloud.
# Usage: check_deb.sh SOURCE_DIR SCRATCH_DIR DATA_DIR EXAMPLES_DIR BUILT_CLI
set -uo pipefail
source=$1 scratch=$2 data=$3 examples=$4 built_cli=$5

for tool in dpkg-buildpackage dh dpkg-deb dpkg-parsechangelog git readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (it comes with dpkg-dev, debhelper, git and binutils)"
    exit 77
  fi
done
if [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) != "$(cd "$source" && pwd -P)" ]]
then
  echo "SKIPPED: $source is not a git checkout, which the packages are built from"
  exit 77
fi

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
unset SOURCE_DATE_EPOCH
# Both builds are of the files as they were at the start, however they change meanwhile.
commit=$(GIT_AUTHOR_DATE=$(git -C "$source" log -1 --format=%aD) \
  GIT_COMMITTER_DATE=$(git -C "$source" log -1 --format=%cD) git -C "$source" stash create)
commit=${commit:-$(git -C "$source" rev-parse HEAD)}
for run in 1:077 2:002; do
  (umask "${run#*:}" && "$source/packaging/build_debs.sh" --commit "$commit" "$source" \
    "$scratch/out${run%%:*}" -j4) \
    >"$scratch/build.log" 2>&1 || {
    cat "$scratch/build.log"
    echo "FAILED: packaging/build_debs.sh"
    exit 1
  }
done

arch=$(dpkg --print-architecture)
packages=(pelmora-cli pelmora-cli-dbgsym pelmora pelmora-dbgsym)
version=$(sed -n "s|^.*/pelmora-cli_\(.*\)_$arch\.deb$|\1|p" "$scratch/build.log")
wanted_debs=$(for p in "${packages[@]}"; do echo "${p}_${version}_$arch.deb"; done | LC_ALL=C sort)
made_debs=$(cd "$scratch/out1" && ls -- *.deb 2>/dev/null | LC_ALL=C sort)
if [[ -z $version || $made_debs != "$wanted_debs" ]]; then
  echo "FAILED: dpkg-buildpackage made"$'\n'"$made_debs"$'\n'"instead of"$'\n'"$wanted_debs"
  exit 1
fi

# A checkout without changes is packaged at its own version.
if [[ $commit == "$(git -C "$source" rev-parse HEAD)" ]]; then
  checkout_version=$(cmake -DPELMORA_SOURCE_DIR="$source" -P "$source/packaging/version.cmake")
  [[ $version == "$checkout_version" ]] ||
    fail "the packages are $version, the checkout $checkout_version"
fi

# Reproducible: the second run gives the very same bytes, the source package's too.
for file in $wanted_debs "pelmora_$version.dsc" "pelmora_$version.tar.xz"; do
  cmp -s "$scratch/out1/$file" "$scratch/out2/$file" || fail "$file differs between two builds"
done

root="$scratch/root"
deb_of() { echo "$scratch/out1/$1_${version}_$arch.deb"; }
# The regular files a package holds, one a line, sorted; a build ID's debug file as
# usr/lib/debug/.build-id/ID.debug.
files_of() {
  dpkg-deb --fsys-tarfile "$(deb_of "$1")" | tar -t | grep -v '/$' |
    sed -e 's|^\./||' -e 's|\(/\.build-id/\)[0-9a-f]\{2\}/[0-9a-f]*\.debug$|\1ID.debug|' |
    LC_ALL=C sort
}
field() { dpkg-deb -f "$(deb_of "$1")" "$2"; }
expect_field() {
  local package=$1 name=$2 want=$3 got
  got=$(field "$package" "$name")
  [[ $got == "$want" ]] || fail "$package: $name is '$got', not '$want'"
}
expect_files() {
  local package=$1 got
  shift
  got=$(files_of "$package")
  [[ $got == "$(printf '%s\n' "$@" | LC_ALL=C sort)" ]] ||
    fail "$package holds other files:"$'\n'"$(diff <(printf '%s\n' "$@" | LC_ALL=C sort) <(echo "$got"))"
}
docs() { echo "usr/share/doc/$1/changelog.gz" "usr/share/doc/$1/copyright"; }

for package in "${packages[@]}"; do
  expect_field "$package" Package "$package"
  expect_field "$package" Version "$version"
  # dpkg leaves the Source field out of the package of the source's own name.
  source_package=$(dpkg-deb -W --showformat='${source:Package}' "$(deb_of "$package")")
  [[ $source_package == pelmora ]] || fail "$package comes from the source '$source_package'"
  dpkg-deb -x "$(deb_of "$package")" "$root" || fail "$package does not unpack"
  # The changelog's latest entry is this version.
  zcat "$root/usr/share/doc/$package/changelog.gz" >"$scratch/changelog"
  [[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1) == "$version" ]] ||
    fail "$package: the changelog's latest entry is not $version"
done

# The command line: its program, page and completion, and libraries without any of Qt.
expect_files pelmora-cli usr/bin/pelmora-cli usr/share/man/man1/pelmora-cli.1.gz \
  usr/share/bash-completion/completions/pelmora-cli $(docs pelmora-cli) \
  usr/share/lintian/overrides/pelmora-cli
depends=$(field pelmora-cli Depends)
for library in libc6 libicu libstdc++6; do
  [[ $depends == *"$library"* ]] || fail "pelmora-cli: Depends lacks $library: $depends"
done
[[ ${depends,,} != *qt* ]] || fail "pelmora-cli depends on Qt: $depends"
# It replaces the files of the package that held both programs before.
expect_field pelmora-cli Breaks "pelmora (<< $version)"
expect_field pelmora-cli Replaces "pelmora (<< $version)"

# The window: its program, page, menu entry, icons, file type and metadata.
expect_files pelmora usr/bin/Pelmora usr/share/man/man1/Pelmora.1.gz \
  usr/share/applications/pelmora.desktop \
  usr/share/icons/hicolor/scalable/apps/pelmora.svg \
  usr/share/icons/hicolor/64x64/apps/pelmora.png \
  usr/share/mime/packages/pelmora-ply.xml \
  usr/share/metainfo/example.pelmora.pelmora.metainfo.xml $(docs pelmora) \
  usr/share/lintian/overrides/pelmora
depends=$(field pelmora Depends)
for library in libicu libqt6core6 libqt6widgets6 libstdc++6; do
  [[ $depends == *"$library"* ]] || fail "pelmora: Depends lacks $library: $depends"
done
# The window converts by itself: it needs nothing of the command line.
[[ $depends != *pelmora-cli* ]] || fail "pelmora depends on pelmora-cli: $depends"
expect_field pelmora Recommends fonts-noto-cjk
triggers=$(dpkg-deb -I "$(deb_of pelmora)" triggers 2>&1)
[[ $triggers == *"activate-noawait /usr/share/applications"* ]] ||
  fail "pelmora does not trigger update-desktop-database: $triggers"
# The desktop starts the program its entry names, and the store its metadata names.
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/pelmora.desktop")
[[ -n $program && -x $root/usr/bin/$program ]] || fail "Exec names '$program', not in usr/bin"
metainfo="$root/usr/share/metainfo/example.pelmora.pelmora.metainfo.xml"
grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide $program"
grep -q '<launchable type="desktop-id">pelmora.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch pelmora.desktop"
# The PNG icon is in the folder of its size.
size=$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/64x64/apps/pelmora.png" |
  awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
[[ $size == 64x64 ]] || fail "pelmora.png is $size, in the 64x64 folder"

# Each program is stripped, and its -dbgsym package, which depends on exactly its version,
# holds its debug symbols under its build ID.
programs=(pelmora-cli:pelmora-cli pelmora:Pelmora)
for entry in "${programs[@]}"; do
  package=${entry%%:*} program="$root/usr/bin/${entry#*:}"
  expect_files "$package-dbgsym" usr/lib/debug/.build-id/ID.debug "usr/share/doc/$package-dbgsym"
  expect_field "$package-dbgsym" Depends "$package (= $version)"
  expect_field "$package-dbgsym" Section debug
  ! readelf -S "$program" | grep -qE '\.symtab|\.debug_info' || fail "$program is not stripped"
  id=$(readelf -n "$program" | sed -n 's/^ *Build ID: \([0-9a-f]*\)$/\1/p')
  debug="$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [[ -n $id && -f $debug ]] || fail "no debug file for $program's build ID '$id'"
  readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "$debug holds no debug_info"
done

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
  cat "$scratch/runs.log" 2>/dev/null
  exit 1
fi
echo "${packages[*]} ${version}: reproducible; control fields, files and conversions as expected"
rm -rf "$scratch"
