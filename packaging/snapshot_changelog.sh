#!/usr/bin/env bash
# Prints the Debian changelog CHANGELOG with, when VERSION is not its latest entry's (a build
# between releases), an entry of VERSION on top dated TIME (seconds since 1970, UTC), naming the
# commit that ends VERSION. It names the latest release's distribution: a clean clone's
# dpkg-buildpackage, whose .changes follows the release's entry, then says the same.
# Usage: snapshot_changelog.sh VERSION TIME CHANGELOG
set -euo pipefail
version=$1 time=$2 changelog=$3
if [[ $version != "$(dpkg-parsechangelog -l "$changelog" -S Version)" ]]; then
  maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
  distribution=$(dpkg-parsechangelog -l "$changelog" -S Distribution)
  printf 'pelmora (%s) %s; urgency=medium\n\n' "$version" "$distribution"
  printf '  * A snapshot of the development sources at commit %s.\n\n' "${version##*.}"
  printf ' -- %s  %s\n\n' "$maintainer" "$(LC_ALL=C TZ=UTC date -R -d "@$time")"
fi
cat "$changelog"
