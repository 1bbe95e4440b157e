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
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_BUILD_BENCH=OFF "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$(nproc)"
sanitizers="$here/scripts/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_odr_violation=0"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1"
cd "$build"
# The programs that end with the office's, the engine's and Qt's threads still stopping (the window
# tests, and the kalvo-cli processes that the command-line tests start and stop with signals) are
# checked for memory errors and undefined behaviour but not for leaks: the leak checker's
# stop-the-world pass crashes now and then ("Tracer caught signal 11") while those threads end at
# exit. Every other test program is checked for leaks too.
no_leak_check="^(kalvo_gui_full_run_test|kalvo_gui_findings_test|kalvo_gui_signal_tests|kalvo_gui_outlive_tests|kalvo_cli_tests)\$"
# The leak checker's own tracer can crash the same way in the others, rarely ("Tracer caught
# signal 11", seen once in kalvo_hostile_input_tests): that is the checker failing, not the test.
# Only when every failed test's output holds exactly that message are those tests run once more;
# any other failure fails at once.
if ! ctest --output-on-failure -j 2 -E "$no_leak_check" "$@"; then
  failed="$build/Testing/Temporary/LastTestsFailed.log"
  [ -s "$failed" ] || exit 1
  while IFS=: read -r _ name; do
    # The test's own section of the full log: from "Testing: <name>" to its "Test time".
    if ! awk -v name="$name" '$0 ~ "Testing: " name "$" {on = 1} on {print} on && /^Test time/ {exit}' \
        "$build/Testing/Temporary/LastTest.log" | grep -q "Tracer caught signal 11"; then
      echo "test_sanitized.sh: $name failed for another reason than the leak checker's tracer" >&2
      exit 1
    fi
  done <"$failed"
  echo "test_sanitized.sh: the leak checker's tracer crashed; running those tests once more" >&2
  ctest --output-on-failure --rerun-failed
fi
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -j 2 -R "$no_leak_check"
