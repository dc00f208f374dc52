#!/usr/bin/env bash
# Builds the Debian source package and the binary packages into build/ with dpkg-buildpackage
# (debian/, by debhelper), from the checkout's files as git has them (packaging/build_debs.sh):
# pelmora-cli (the command line, without Qt) and pelmora (the window), each with its -dbgsym
# package. lintian must find nothing to say of the source or the packages, and hardening-check
# nothing missing in the programs. Their time stamps are the last commit's, so two runs on one
# commit give the same bytes, under any umask.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
umask 022
# Only this run's packages stay, so that build/pelmora-cli_*.deb names one.
rm -f build/pelmora*_*.{deb,dsc,tar.xz,buildinfo,changes,log}
mapfile -t debs < <(packaging/build_debs.sh . build)
((${#debs[@]} > 0)) || exit 1
version=$(dpkg-deb -f "${debs[0]}" Version)

lintian --info --display-info --pedantic --display-experimental \
  --fail-on error,warning,info,pedantic,experimental \
  "build/pelmora_${version}_$(dpkg --print-architecture).changes"
# Two checks are left out. Control-flow protection cannot pass on Debian 12: glibc's start files
# carry no CET note, so the linker gives none to any program (the code has its landing pads all
# the same). And the window has no fortified call to find: each call glibc could check either
# was proven safe by the compiler or fills a buffer whose size only the run knows.
unpacked=$(mktemp -d build/unpacked.XXXXXX)
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$unpacked"
done
hardening-check --nocfprotection "$unpacked/usr/bin/pelmora-cli"
hardening-check --nocfprotection --nofortify "$unpacked/usr/bin/Pelmora"
rm -rf "$unpacked"
printf '%s\n' "${debs[@]}"
