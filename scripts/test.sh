#!/usr/bin/env bash
# Everything on a fresh machine: install dependencies, build, run every test (real Firebird,
# LibreOffice and libxml2 included); then the same tests built with the address and
# undefined-behaviour sanitizers, and a minute of fuzzing the packet loader.
# KALVO_SKIP_SANITIZERS=1 / KALVO_SKIP_FUZZ=1 leave those two out.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${KALVO_BUILD_DIR:-$here/build}"
(cd "$build" && ctest --output-on-failure -j 2 "$@")
if [ "${KALVO_SKIP_SANITIZERS:-0}" != 1 ]; then
  bash "$here/scripts/test_sanitized.sh" "$@"
fi
if [ "${KALVO_SKIP_FUZZ:-0}" != 1 ]; then
  bash "$here/fuzz/run_packet_fuzz.sh" 60
fi
