#!/usr/bin/env bash
# Runs a Windows program under wine, for the tests of the Windows build: in a wine prefix of the
# build's own (made on first use), without wine's debugging chatter, and with no X display.
# Usage: cmake/run-under-wine.sh PROGRAM.exe [ARGS...]
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# Neither Mono nor Gecko is needed, nor a question about installing them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine)
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w 2>/dev/null || wineserver -w 2>/dev/null || true
fi
exec "$wine" "$@"
