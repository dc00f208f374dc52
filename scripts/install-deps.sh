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
  libexpat1-dev
  # Qt's own dialogs in the window's Japanese (shipped in the Windows download too)
  qt6-translations-l10n
  # tests: real DXF readers, the window on a virtual screen, fonts for its Japanese captions
  python3 python3-ezdxf gdal-bin xvfb xauth fonts-noto-cjk
  # tests: the README's batch across cores, through GNU parallel
  parallel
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

# Another apt or dpkg (a desktop's updater) may hold a package lock: wait for it a few minutes,
# saying so, then say what stopped us. The first try fails at once on a lock, so that the wait
# can be announced; later ones let apt-get wait for dpkg's locks itself. The lock of the
# package lists apt-get never waits for, so a run refused for a lock is tried again.
lock_wait=300
lock_deadline=$((SECONDS + lock_wait))
lock_timeout=0
apt_get() {
  local errors
  errors=$(mktemp)
  while true; do
    if "${sudo[@]}" apt-get -o "DPkg::Lock::Timeout=$lock_timeout" "$@" 2>"$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return 0
    fi
    # apt-get's words for a lock held by another (the second, once its own wait is over).
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg .*lock' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      echo "install-deps.sh: apt-get $1 failed." >&2
      exit 1
    fi
    if ((SECONDS >= lock_deadline)); then
      cat "$errors" >&2
      rm -f "$errors"
      echo "install-deps.sh: another package manager still holds its lock after" \
           "$lock_wait s; run this again once it has finished." >&2
      exit 1
    fi
    if ((lock_timeout == 0)); then
      echo "install-deps.sh: waiting up to $lock_wait s for another package manager to" \
           "finish: $(grep -m1 'Could not get lock' "$errors" | sed 's/^E: //')" >&2
    fi
    lock_timeout=$((lock_deadline - SECONDS))
    sleep 1
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
