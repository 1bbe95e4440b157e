#!/usr/bin/env bash
# Settings benchmarks side by side (hyperfine):
#   (a) deciphering a 16 MiB settings package   vs  openssl enc -d -bf-cbc on 16 MiB
#   (b) loading a >= 12 MB data packet          vs  xmllint --noout on the same file
# Builds what it needs in ./build (or $KALVO_BUILD_DIR), writes its data to build/bench-data.
#   bench/run_settings_bench.sh [--micro]   (--micro also runs the Google Benchmark program)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KALVO_BUILD_DIR:-$here/build}"
key="Kv7pQ2xZ9"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j 2 --target bench_decipher bench_packet_load bench_make_settings_data \
  settings_bench >/dev/null
bin="$build/bin"
data="$build/bench-data"
mkdir -p "$data"
[ -f "$data/large.xml" ] || "$bin/bench_make_settings_data" "$data" "$key"
ls -l "$data"

# OpenSSL 3 keeps Blowfish in its legacy provider. -nopad: the data is a whole number of blocks.
openssl_cmd="openssl enc -d -bf-cbc -provider legacy -provider default \
-K 4b7637705132785a3900000000000000 -iv 0001020304050607 -nopad -in $data/cipher16.bin -out /dev/null"
results="$data/results"
mkdir -p "$results"

hyperfine -N --warmup 3 --runs 20 --export-json "$results/cipher.json" \
  -n "kalvo decipher 16 MiB" "$bin/bench_decipher $key $data/package16.xmb" \
  -n "openssl bf-cbc -d 16 MiB" "$openssl_cmd"
hyperfine -N --warmup 3 --runs 20 --export-json "$results/packet.json" \
  -n "kalvo packet load" "$bin/bench_packet_load $data/large.xml" \
  -n "xmllint --noout" "xmllint --noout $data/large.xml"

ratio() {  # ratio JSON: mean of the second command / mean of the first
  python3 - "$1" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
a, b = r[0], r[1]
print(f"  {a['command']}: {a['mean']*1000:.1f} ms   {b['command']}: {b['mean']*1000:.1f} ms   "
      f"-> ours is {b['mean']/a['mean']:.2f}x as fast")
PY
}
echo
echo "Summary (means):"
ratio "$results/cipher.json"
ratio "$results/packet.json"

if [ "${1:-}" = "--micro" ]; then
  "$bin/settings_bench"
fi
