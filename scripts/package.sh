#!/usr/bin/env bash
# Builds the Debian package build/pelmora_<version>_<arch>.deb from the normal build folder and
# checks it with lintian, which must find no errors. Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
scripts/build.sh build
report=$(cd build && cpack -G DEB)
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$report")
[[ -f "$deb" ]] || { echo "$report" >&2; exit 1; }
lintian --fail-on error "$deb"
echo "$deb"
