#!/usr/bin/env bash
# The manual pages: each option `pelmora-cli --help` lists is in pelmora-cli(1), and man formats
# and mandoc lints both pages without a warning.
# Usage: check_manuals.sh PAGES_DIR PELMORA_CLI
set -u
pages=$1 cli=$2

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

for option in $("$cli" --help | grep -oE '^ +-[-a-z,]+' | tr -d ' ' | tr ',' ' '); do
  grep -qF -- "${option//-/\\-}" "$pages/pelmora-cli.1" || fail "pelmora-cli.1 lacks $option"
done

if command -v man >/dev/null; then
  for page in "$pages"/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$page: $warnings"
  done
else
  echo "man is missing: the pages' formatting is not checked"
fi
# mandoc reads the pages more strictly than man: their dates, for one, must be dates.
if command -v mandoc >/dev/null; then
  for page in "$pages"/*.1; do
    warnings=$(mandoc -Tlint -W warning "$page" 2>&1)
    [[ -z $warnings ]] || fail "$page: $warnings"
  done
else
  echo "mandoc is missing: the pages are not linted"
fi
((failures == 0)) && echo "manual pages as expected"
((failures == 0))
