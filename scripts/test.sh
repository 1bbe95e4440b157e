#!/usr/bin/env bash
# Everything on a fresh machine: install dependencies, build, run every test (real Firebird,
# LibreOffice and libxml2 included).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${KALVO_BUILD_DIR:-$here/build}"
cd "$build"
ctest --output-on-failure -j 2 "$@"
