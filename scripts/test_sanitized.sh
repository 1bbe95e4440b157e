#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in their own folder
# (build-asan/, or $KALVO_ASAN_BUILD_DIR; no benchmarks) and runs them: a memory error, a leak of
# our own or undefined behaviour fails the run. Suppressions (scripts/sanitizers/) cover only the
# office, the database engine and Qt, each with its reason.
#   scripts/test_sanitized.sh [ctest arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
build="${KALVO_ASAN_BUILD_DIR:-$here/build-asan}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$(nproc)"
sanitizers="$here/scripts/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_odr_violation=0"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1"
cd "$build"
# The window's full run is checked for memory errors and undefined behaviour but not for leaks:
# the leak checker's stop-the-world pass crashes now and then ("Tracer caught signal 11") while the
# window's, Qt's and the office's threads are ending at exit.
full_run=kalvo_gui_full_run_test
ctest --output-on-failure -j 2 -E "^$full_run\$" "$@"
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -R "^$full_run\$"
