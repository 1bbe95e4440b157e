#!/usr/bin/env bash
# Runs one run's database work (N positions into VARS and ALL_VARS in one transaction, then M
# scalar checks) through our layer and the same statements through Firebird's isql, on the same
# machine and the same kind of database, and prints both times and their ratio. Each side is
# timed as whole processes (start, attach, work, exit); isql runs the inserts and the checks as
# two invocations so that each phase has its own time.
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

ours_db="$work/ours.fdb"
isql_db="$work/isql.fdb"
"$bench" --create "$ours_db"
"$bench" --create "$isql_db"
"$bench" --isql-script "$work/run" "$positions" "$checks"

now_ms() { date +%s%N | awk '{ printf "%.1f", $1 / 1000000 }'; }
min() { awk -v a="$1" -v b="${2:-$1}" 'BEGIN { print (a < b ? a : b) }'; }
run_isql() {
  "$isql" -q -ch UTF8 -user SYSDBA -password masterkey "$isql_db" -i "$1" > "$2" 2>&1
  if grep -q -i -E "error|failed" "$2"; then
    echo "isql reported an error:" >&2
    head -5 "$2" >&2
    exit 1
  fi
}

best_ours="" best_isql="" best_ours_checks="" best_isql_checks=""
for ((r = 1; r <= repeats; r++)); do
  t0=$(now_ms)
  phases=$("$bench" --workload "$ours_db" "$positions" "$checks")
  t1=$(now_ms)
  run_isql "$work/run.inserts.sql" "$work/isql-inserts.out"
  t2=$(now_ms)
  run_isql "$work/run.checks.sql" "$work/isql-checks.out"
  t3=$(now_ms)
  ours=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')
  theirs=$(awk -v a="$t1" -v b="$t3" 'BEGIN { printf "%.1f", b - a }')
  theirs_checks=$(awk -v a="$t2" -v b="$t3" 'BEGIN { printf "%.1f", b - a }')
  read -r open_ms insert_ms check_ms <<< "$phases"
  echo "run $r: our layer ${ours} ms (in process: attach ${open_ms}, inserts ${insert_ms}," \
       "checks ${check_ms}); isql ${theirs} ms (checks process ${theirs_checks})"
  best_ours=$(min "$ours" "$best_ours")
  best_isql=$(min "$theirs" "$best_isql")
  best_ours_checks=$(min "$check_ms" "$best_ours_checks")
  best_isql_checks=$(min "$theirs_checks" "$best_isql_checks")
done

passed=$(grep -c -E "^ +1 *$" "$work/isql-checks.out" || true)
echo "isql: $passed of $checks checks read 1 (our layer: all passed, or it would have failed)"
echo "best of $repeats, $positions positions (both tables) + $checks scalar checks:"
echo "  our layer: ${best_ours} ms   isql: ${best_isql} ms"
awk -v a="$best_ours" -v b="$best_isql" \
  'BEGIN { printf "  ratio our layer / isql: %.2f (below 1: ours is faster)\n", a / b }'
awk -v a="$best_ours_checks" -v b="$best_isql_checks" \
  'BEGIN { printf "  checks alone: ours %.1f ms, isql %.1f ms (isql incl. its start)\n", a, b }'
