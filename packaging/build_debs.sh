#!/usr/bin/env bash
# Builds the Debian source package and its binary packages from CHECKOUT's files as git has them
# (the last commit, with any changes to the files it tracks) into OUT_DIR: exported there as
# pelmora-VERSION/ as `git archive` exports it, given a changelog entry of its own between
# releases, and built there by dpkg-buildpackage. Prints the paths of the .deb files made.
# With --commit, that commit is built instead (as `git stash create` gives one for the changes).
# Usage: build_debs.sh [--commit COMMIT] CHECKOUT OUT_DIR [dpkg-buildpackage options...]
set -euo pipefail
commit=
if [[ $1 == --commit ]]; then
  commit=$2
  shift 2
fi
checkout=$1 out=$2
shift 2
# The packages hold Debian's modes whatever the builder's umask (dh_fixperms and dpkg-deb see to
# that); the source package's files too.
umask 022

# Changes not yet committed are packaged as a commit of their own, dated as the last one, so that
# the same changes give the same version and bytes.
if [[ -z $commit ]]; then
  commit=$(GIT_AUTHOR_DATE=$(git -C "$checkout" log -1 --format=%aD) \
    GIT_COMMITTER_DATE=$(git -C "$checkout" log -1 --format=%cD) git -C "$checkout" stash create)
  commit=${commit:-$(git -C "$checkout" rev-parse HEAD)}
fi
mkdir -p "$out"
out=$(cd "$out" && pwd -P)
export_dir=$(mktemp -d "$out/export.XXXXXX")
# The source package's folders and files at Debian's modes too (git archive's own are 0775/0664).
chmod 0755 "$export_dir"
git -C "$checkout" -c tar.umask=0022 archive "$commit" | tar -x -C "$export_dir"
version=$(cmake -DPELMORA_SOURCE_DIR="$export_dir" -P "$export_dir/packaging/version.cmake")
time=$(cmake -DPELMORA_SOURCE_DIR="$export_dir" -DPELMORA_PRINT=COMMIT_TIME \
  -P "$export_dir/packaging/version.cmake")
source_dir="$out/pelmora-$version"
rm -rf "$source_dir"
mv "$export_dir" "$source_dir"
"$source_dir/packaging/snapshot_changelog.sh" "$version" "$time" "$source_dir/debian/changelog" \
  >"$source_dir/debian/changelog.new"
mv "$source_dir/debian/changelog.new" "$source_dir/debian/changelog"

arch=$(dpkg --print-architecture)
rm -f "$out"/pelmora*_"$version"*
(cd "$source_dir" && dpkg-buildpackage -us -uc "$@") >"$out/pelmora_${version}_$arch.log" 2>&1 || {
  tail -n 40 "$out/pelmora_${version}_$arch.log" >&2
  echo "dpkg-buildpackage failed: $out/pelmora_${version}_$arch.log" >&2
  exit 1
}
rm -rf "$source_dir"
ls "$out"/pelmora*_"${version}"_*.deb
