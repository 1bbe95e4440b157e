#!/usr/bin/env bash
# Runs one run's database work (N positions into VARS and ALL_VARS in one transaction, then M
# scalar checks) through our layer and the same statements through Firebird's isql, on the same
# machine and the same kind of database, and prints both times and their ratio.
#
# Each side is timed as whole processes (start, attach, work, exit), both as elapsed time and as
# CPU time (user + system of the process and its engine threads); on a busy machine the CPU time
# is the steadier figure. isql runs the inserts and the checks as two invocations so that the
# checks have a time of their own; an isql process with one trivial query gives its start-up cost.
#
#   bench/run_db_bench.sh [BUILD_DIR] [N] [M] [REPEATS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
positions="${2:-5000}"
checks="${3:-500}"
repeats="${4:-5}"
bench="$build/bin/kalvo_db_bench"
isql="$(command -v isql-fb || command -v isql)"
[ -x "$bench" ] || { echo "missing $bench (build target kalvo_db_bench)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KALVO_TEMP="$work/temp"
mkdir -p "$KALVO_TEMP/firebird-lock"
chmod 700 "$KALVO_TEMP" "$KALVO_TEMP/firebird-lock"
export FIREBIRD_LOCK="$KALVO_TEMP/firebird-lock"

# Our engine opens databases only inside its private temp folder.
ours_db="$KALVO_TEMP/ours.fdb"
isql_db="$KALVO_TEMP/isql.fdb"
"$bench" --create "$ours_db"
"$bench" --create "$isql_db"
"$bench" --isql-script "$work/run" "$positions" "$checks"
printf 'select 1 from rdb$database;\n' > "$work/empty.sql"

# measure OUT CMD...: runs CMD with its output in OUT; prints "elapsed_ms cpu_ms".
measure() {
  local out="$1"
  shift
  local times
  times=$({ TIMEFORMAT='%R %U %S'; time "$@" > "$out" 2>&1; } 2>&1)
  awk -v t="$times" 'BEGIN { split(t, v, " "); printf "%.1f %.1f", v[1] * 1000, (v[2] + v[3]) * 1000 }'
}
isql_run() {
  "$isql" -q -ch UTF8 -user SYSDBA -password masterkey "$isql_db" -i "$1"
}
check_isql_output() {
  if grep -q -i -E "error|failed" "$1"; then
    echo "isql reported an error:" >&2
    head -5 "$1" >&2
    exit 1
  fi
}
min() { awk -v a="$1" -v b="${2:-$1}" 'BEGIN { print (a < b ? a : b) }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a + b }'; }

declare -A best
keep() { best[$1]=$(min "$2" "${best[$1]:-}"); }

for ((r = 1; r <= repeats; r++)); do
  read -r ours_wall ours_cpu <<< "$(measure "$work/ours.out" \
    "$bench" --workload "$ours_db" "$positions" "$checks")"
  read -r open_ms insert_ms check_ms check_cpu < "$work/ours.out"
  read -r ins_wall ins_cpu <<< "$(measure "$work/isql-inserts.out" isql_run "$work/run.inserts.sql")"
  check_isql_output "$work/isql-inserts.out"
  read -r chk_wall chk_cpu <<< "$(measure "$work/isql-checks.out" isql_run "$work/run.checks.sql")"
  check_isql_output "$work/isql-checks.out"
  read -r nil_wall nil_cpu <<< "$(measure "$work/isql-empty.out" isql_run "$work/empty.sql")"
  isql_wall=$(sum "$ins_wall" "$chk_wall")
  isql_cpu=$(sum "$ins_cpu" "$chk_cpu")
  echo "run $r: our layer ${ours_wall} ms, CPU ${ours_cpu} ms (in process: attach+empty" \
       "${open_ms}, inserts ${insert_ms}, checks ${check_ms}, CPU ${check_cpu});" \
       "isql ${isql_wall} ms, CPU ${isql_cpu} ms (checks ${chk_wall} ms, CPU ${chk_cpu} ms;" \
       "empty isql ${nil_wall} ms, CPU ${nil_cpu} ms)"
  keep ours_wall "$ours_wall"; keep ours_cpu "$ours_cpu"; keep our_checks "$check_ms"; keep our_checks_cpu "$check_cpu"
  keep isql_wall "$isql_wall"; keep isql_cpu "$isql_cpu"
  keep chk_wall "$chk_wall"; keep chk_cpu "$chk_cpu"; keep nil_wall "$nil_wall"; keep nil_cpu "$nil_cpu"
done

passed=$(grep -c -E "^ +1 *$" "$work/isql-checks.out" || true)
echo "isql: $passed of $checks checks read 1 (our layer: all passed, or it would have failed)"
echo "best of $repeats, $positions positions (both tables) + $checks scalar checks:"
awk -v ow="${best[ours_wall]}" -v oc="${best[ours_cpu]}" -v iw="${best[isql_wall]}" \
    -v ic="${best[isql_cpu]}" 'BEGIN {
  printf "  elapsed: our layer %.1f ms, isql %.1f ms, ratio our layer / isql %.2f\n", ow, iw, ow / iw
  printf "  CPU:     our layer %.1f ms, isql %.1f ms, ratio our layer / isql %.2f\n", oc, ic, oc / ic
  print  "  (a ratio below 1: our layer is faster)" }'
awk -v o="${best[our_checks]}" -v c="${best[chk_wall]}" -v n="${best[nil_wall]}" \
    -v oc="${best[our_checks_cpu]}" -v cc="${best[chk_cpu]}" -v nc="${best[nil_cpu]}" 'BEGIN {
  printf "  checks alone, elapsed: our layer %.1f ms; isql %.1f ms less %.1f ms start-up = %.1f ms\n",
         o, c, n, c - n
  printf "  checks alone, CPU:     our layer %.1f ms; isql %.1f ms less %.1f ms start-up = %.1f ms\n",
         oc, cc, nc, cc - nc }'
