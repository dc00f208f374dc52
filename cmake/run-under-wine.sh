#!/usr/bin/env bash
# Runs a Windows program under wine, for the tests of the Windows build: in a wine prefix of the
# build's own (made once, on first use), without wine's debugging chatter, and with no X display.
# The wine server is kept a little while after the last program ends, so that the many short
# test programs do not each start one.
# Usage: cmake/run-under-wine.sh PROGRAM.exe [ARGS...]
#        cmake/run-under-wine.sh            (only makes the prefix and starts the server)
#        cmake/run-under-wine.sh --start    (also keeps the server and wine's own services up
#                                            until `wineserver -k`, for a whole test run)
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# Neither Mono nor Gecko is needed, nor a question about installing them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine)
wineserver=/usr/lib/wine/wineserver64
[[ -x $wineserver ]] || wineserver=$(command -v wineserver64 || command -v wineserver)
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  # Two tests starting at once must not both make it: the first makes it, the other waits.
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$wineserver" -w
  fi
  flock -u 9
  exec 9>&-
fi
if [[ ${1-} == --start ]]; then
  "$wineserver" -p 2>/dev/null || true  # already running: it stays
  # The first program a server runs starts wine's services, which keep its standard output
  # and error open as long as they live: started here with neither, so that a test runner
  # reading a test's output sees it end when the test does.
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
  exit 0
fi
"$wineserver" -p 30 2>/dev/null || true  # already running: it stays
[[ $# -eq 0 ]] && exit 0
exec "$wine" "$@"
