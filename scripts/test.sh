#!/usr/bin/env bash
# Everything on a fresh machine: install dependencies, build, run every test (real Firebird,
# LibreOffice and libxml2 included), then build the Debian package and check it as a user gets it
# (scripts/package_check.sh; KALVO_SKIP_PACKAGE=1 leaves that out).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${KALVO_BUILD_DIR:-$here/build}"
(cd "$build" && ctest --output-on-failure -j 2 "$@")
if [ "${KALVO_SKIP_PACKAGE:-0}" != 1 ]; then
  bash "$here/scripts/package_check.sh"
fi
