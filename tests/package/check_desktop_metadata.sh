#!/usr/bin/env bash
# What a desktop and a software centre read of the window: the desktop entry and the AppStream
# metainfo pass their validators, and the metainfo's latest release is the changelog's.
# Usage: check_desktop_metadata.sh APP_DIR CHANGELOG
set -u
app=$1 changelog=$2
metainfo="$app/example.pelmora.pelmora.metainfo.xml"

for tool in appstreamcli desktop-file-validate dpkg-parsechangelog; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (Debian: appstream, desktop-file-utils, dpkg-dev)"
    exit 77
  fi
done

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Errors and warnings fail; notes for information alone do not.
report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
  fail "appstreamcli validate:"$'\n'"$report"
report=$(desktop-file-validate "$app/pelmora.desktop" 2>&1)
[[ -z $report ]] || fail "desktop-file-validate:"$'\n'"$report"

release=$(dpkg-parsechangelog -l "$changelog" -S Version)
date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
listed=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
[[ $listed == "<release version=\"$release\" date=\"$date\"" ]] ||
  fail "the metainfo's latest release is [$listed], the changelog's $release of $date"

((failures == 0)) && echo "desktop entry and metainfo as expected"
((failures == 0))
