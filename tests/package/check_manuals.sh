#!/usr/bin/env bash
# The manual pages: each program's --help and the OPTIONS of its page name the same options
# (pelmora-cli and, when built, Pelmora), each --help fits 80 columns, and man formats and
# mandoc lint both pages without a warning.
# Usage: check_manuals.sh PAGES_DIR PELMORA_CLI [PELMORA]
set -u
pages=$1 cli=$2 window=${3:-}

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The options of a help text: those its indented lines begin with, before the description (a
# description's own lines, further in, are no option's).
help_options() {
  sed -n 's/^ \{1,6\}\(-[^ ].*\)$/\1/p' | sed 's/  .*//' |
    grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,' | LC_ALL=C sort -u
}
# The options of a page: those the heads of the entries in its OPTIONS section name.
page_options() {
  awk '/^\.SH /{options = ($2 == "OPTIONS"); next} options && previous == ".TP" {print}
       {previous = $0}' "$1" | sed 's/\\-/-/g' |
    grep -oE '(^|[ "])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' "' | LC_ALL=C sort -u
}
compare_options() {
  local program=$1 page=$2 help listed
  help=$(QT_QPA_PLATFORM=offscreen "$program" --help | help_options)
  listed=$(page_options "$page")
  [[ -n $help ]] || fail "no options found in $program --help"
  [[ $help == "$listed" ]] ||
    fail "$(basename "$program") --help (<) and $(basename "$page") (>) name other options:"$'\n'"$(
      diff <(echo "$help") <(echo "$listed") | grep '^[<>]')"
}
# Each program's --help fits an 80-column terminal, and begins as GNU programs' do.
check_help_layout() {
  local program=$1 name help wide
  name=$(basename "$program" .exe)
  help=$(COLUMNS=80 QT_QPA_PLATFORM=offscreen "$program" --help | tr -d '\r')
  wide=$(LC_ALL=C.UTF-8 awk 'length > 80 {print NR ": " length " columns"}' <<<"$help")
  [[ -z $wide ]] || fail "$name --help has lines wider than 80 columns:"$'\n'"$wide"
  [[ $help == "Usage: $name "* ]] || fail "$name --help does not begin with 'Usage: $name '"
}
compare_options "$cli" "$pages/pelmora-cli.1"
check_help_layout "$cli"
if [[ -n $window ]]; then
  compare_options "$window" "$pages/Pelmora.1"
  check_help_layout "$window"
fi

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
