#!/usr/bin/env bash
# Installs the Debian packages Pelmora needs, only those missing; quiet when all are there.
# Usage: scripts/install-deps.sh [--bench] [--screen] [--package] [--windows]
#   --bench adds the tools the benchmarks compare with; --screen a window manager and a
#   screenshot tool, to look at the window on a virtual X server with real window frames;
#   --package the package checker lintian and hardening-check (in devscripts); --windows the
#   mingw-w64 cross compiler (posix threads, for std::thread), GoogleTest's sources for it, wine
#   to run what it builds (and xdotool to click its window), and NSIS and zip for the Windows
#   downloads.
set -euo pipefail

packages=(
  # build (gettext: msgfmt checks the translations)
  g++ cmake ninja-build pkg-config gettext
  # the Debian packages: built by dpkg-buildpackage and debhelper
  dpkg-dev debhelper
  # libraries
  libicu-dev libcli11-dev qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  # tests: real DXF readers, the window on a virtual screen, fonts for its Japanese captions
  python3 python3-ezdxf gdal-bin xvfb xauth fonts-noto-cjk
  # fuzzing, and the engine's tests built by a second compiler
  clang libclang-rt-14-dev
  # tests: the manual pages formatted and linted, the desktop entry and metainfo validated
  man-db mandoc desktop-file-utils appstream
)
for option in "$@"; do
  case "$option" in
    --bench) packages+=(time hyperfine imagemagick cloudcompare linux-perf) ;;
    --screen) packages+=(openbox imagemagick x11-utils) ;;
    --package) packages+=(lintian devscripts) ;;
    --windows) packages+=(g++-mingw-w64-x86-64-posix googletest wine wine64 nsis zip unzip
                          xdotool) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
