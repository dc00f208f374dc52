#!/usr/bin/env bash
# The version of every way of getting the sources: a full clone, a shallow clone and a
# `git archive` tarball of one commit give it the same version; the release's tagged commit
# gives the release alone; later commits, on the same day too, sort later for dpkg. The commits
# are made in a scratch clone of the checkout, with dates of their own.
# Usage: check_version.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
source=$1 scratch=$2

for tool in git dpkg; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing"
    exit 77
  fi
done
if [[ $(git -C "$source" rev-parse --show-toplevel 2>/dev/null) != "$(cd "$source" && pwd -P)" ]]
then
  echo "SKIPPED: $source is not a git checkout"
  exit 77
fi

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
version_of() {
  cmake -DPELMORA_SOURCE_DIR="$1" -P "$source/packaging/version.cmake"
}

rm -rf "$scratch"
mkdir -p "$scratch"
export GIT_CONFIG_NOSYSTEM=1 HOME=$scratch GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example TZ=Asia/Tokyo
release=$(<"$source/VERSION")
full="$scratch/full"
git clone -q --no-local "$source" "$full" || { echo "FAILED: git clone"; exit 1; }
git -C "$full" checkout -q --detach "$(git -C "$source" rev-parse HEAD)"
[[ $(version_of "$full") == "$(version_of "$source")" ]] ||
  fail "a clone says $(version_of "$full"), its source $(version_of "$source")"

# The release is tagged on the checkout's commit; two commits follow it a day later, one second
# apart, late in the evening in Tokyo and so on the same day in UTC.
git -C "$full" tag "v$release"
base=$(git -C "$full" log -1 --format=%ct)
for name in first second; do
  if [[ $name == first ]]; then base=$((base + 86400)); else base=$((base + 1)); fi
  GIT_COMMITTER_DATE="@$base +0900" git -C "$full" commit -q --allow-empty -m "$name"
  git -C "$full" branch "$name"
done

ordered=()
for ref in "v$release" first second; do
  git -C "$full" checkout -q --detach "$ref"
  from_full=$(version_of "$full")
  shallow="$scratch/shallow-$ref"
  git clone -q --depth 1 --branch "$ref" "file://$full" "$shallow" 2>/dev/null ||
    fail "no shallow clone of $ref"
  from_shallow=$(version_of "$shallow")
  tarball="$scratch/tarball-$ref"
  mkdir "$tarball"
  git -C "$full" archive "$ref" | tar -x -m -C "$tarball"
  from_tarball=$(version_of "$tarball")
  echo "$ref: full clone $from_full, shallow clone $from_shallow, git archive $from_tarball"
  [[ $from_shallow == "$from_full" && $from_tarball == "$from_full" ]] ||
    fail "$ref has versions $from_full, $from_shallow and $from_tarball"
  ordered+=("$from_full")
done

[[ ${ordered[0]} == "$release" ]] || fail "the release's commit is ${ordered[0]}, not $release"
day=$(TZ=UTC date -d "@$base" +%Y%m%d)
hash=$(git -C "$full" rev-parse --short=7 second)
[[ ${ordered[2]} =~ ^"$release+git$day".[0-9]{6}."$hash"$ ]] ||
  fail "the second commit's version ${ordered[2]} is not $release+git$day.HHMMSS.$hash"
for i in 1 2; do
  dpkg --compare-versions "${ordered[i - 1]}" lt "${ordered[i]}" ||
    fail "${ordered[i - 1]} does not sort before ${ordered[i]}"
done
# A tarball's bytes do not hang on the branches that hold its commit.
before=$(git -C "$full" archive first packaging/commit | tar -xO)
git -C "$full" branch another first
[[ $(git -C "$full" archive first packaging/commit | tar -xO) == "$before" ]] ||
  fail "packaging/commit in a tarball changes with the branches: $before"
# A copy of the files alone has no commit: it gets the release.
mkdir "$scratch/copy"
cp "$source/VERSION" "$scratch/copy"
[[ $(version_of "$scratch/copy") == "$release" ]] || fail "a copy says $(version_of "$scratch/copy")"

((failures == 0)) && echo "versions as expected" && rm -rf "$scratch"
((failures == 0))
