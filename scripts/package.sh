#!/usr/bin/env bash
# Builds the Debian packages from the normal build folder into build/: pelmora-cli (the command
# line, without Qt) and pelmora (the window), each with its -dbgsym package. lintian must find
# nothing to say of them, and hardening-check nothing missing in the programs. Their time
# stamps are the last commit's, so two runs on one commit give the same bytes.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# cpack gives the archives inside each package the modes of the files it writes: Debian's, 0644,
# whatever the builder's umask, so that any builder gets the same bytes.
umask 022
scripts/install-deps.sh --package
# Only this project's own checkout counts, not sources unpacked inside another one.
if [[ $(git rev-parse --show-toplevel 2>/dev/null) == "$(pwd -P)" ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi
scripts/build.sh build
rm -f build/pelmora*_*.deb build/pelmora*_*.ddeb
report=$(cd build && cpack -G DEB)
mapfile -t debs < <(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$report")
((${#debs[@]} > 0)) || { echo "$report" >&2; exit 1; }

lintian --info --display-info --pedantic --display-experimental \
  --fail-on error,warning,info,pedantic,experimental "${debs[@]}"
# Two checks are left out. Control-flow protection cannot pass on Debian 12: glibc's start files
# carry no CET note, so the linker gives none to any program (the code has its landing pads all
# the same). And the window has no fortified call to find: each call glibc could check either
# was proven safe by the compiler or fills a buffer whose size only the run knows.
hardening-check --nocfprotection build/cli/pelmora-cli
if [[ -x build/app/Pelmora ]]; then
  hardening-check --nocfprotection --nofortify build/app/Pelmora
fi
printf '%s\n' "${debs[@]}"
