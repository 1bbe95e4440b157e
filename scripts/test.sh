#!/usr/bin/env bash
# Everything on a fresh machine: install dependencies, build, run every test (real Firebird,
# LibreOffice and libxml2 included); then the same tests built with the address and
# undefined-behaviour sanitizers, a minute of fuzzing the packet loader, and the Debian package
# built and checked as a user gets it (scripts/package_check.sh).
# KALVO_SKIP_SANITIZERS=1 / KALVO_SKIP_FUZZ=1 / KALVO_SKIP_PACKAGE=1 leave those out.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${KALVO_BUILD_DIR:-$here/build}"
(cd "$build" && ctest --output-on-failure -j 2 "$@")
if [ "${KALVO_SKIP_SANITIZERS:-0}" != 1 ]; then
  bash "$here/scripts/test_sanitized.sh" "$@"
fi
if [ "${KALVO_SKIP_FUZZ:-0}" != 1 ]; then
  # The fuzzer reports every new input; only the end (or a crash) is of interest here.
  fuzz_log="$build/packet-fuzz.log"
  if ! bash "$here/fuzz/run_packet_fuzz.sh" 60 >"$fuzz_log" 2>&1; then
    tail -n 60 "$fuzz_log"
    echo "packet fuzzing found a fault (full output: $fuzz_log)" >&2
    exit 1
  fi
  grep -E "^Done [0-9]+ runs" "$fuzz_log" || tail -n 5 "$fuzz_log"
fi
if [ "${KALVO_SKIP_PACKAGE:-0}" != 1 ]; then
  bash "$here/scripts/package_check.sh"
fi
