#!/usr/bin/env bash
# Installs what is missing, builds, and converts the bundled example cloud with pelmora-cli.
# The DXF goes into the build folder, so the checkout stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
mkdir -p build/examples
build/cli/pelmora-cli -o build/examples/room.dxf examples/room.ply
echo "The DXF is in build/examples/room.dxf"
