#!/usr/bin/env bash
# Builds the packet loader fuzz target with clang (address and undefined-behaviour sanitizers,
# libraries instrumented) in build-fuzz/ and runs it for SECONDS seconds (default 60).
#   fuzz/run_packet_fuzz.sh [SECONDS] [extra libFuzzer arguments...]
# The corpus grows in build-fuzz/packet-corpus (seeded from tests/data/packets); crashes land in
# build-fuzz/packet-artifacts.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${KALVO_FUZZ_BUILD_DIR:-$here/build-fuzz}"
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -g"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DKALVO_BUILD_GUI=OFF -DKALVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 2 --target packet_loader_fuzz
corpus="$build/packet-corpus"
artifacts="$build/packet-artifacts"
mkdir -p "$corpus" "$artifacts"
cp -n "$here"/tests/data/packets/*.xml "$corpus"/ 2>/dev/null || true
cp -n "$here"/fuzz/corpus/packet/* "$corpus"/ 2>/dev/null || true
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec "$build/bin/packet_loader_fuzz" "$corpus" -dict="$here/fuzz/packet.dict" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$@"
