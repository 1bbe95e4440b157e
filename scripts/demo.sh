#!/usr/bin/env bash
# The main job on the bundled demo data. Builds everything (the programs, the demo settings package
# kalvo.xmb beside them, the demo workbooks), then runs kalvo-cli three times:
#   1. a quarterly report (T) from the clean demo workbooks  -> expected "Izvještaj je ispravan!"
#   2. an annual report (G) from the clean demo workbooks    -> expected "Izvještaj je ispravan!"
#   3. a quarterly report from the faulty demo workbooks      -> expected "Izvještaj nije ispravan!"
# and says where the reports, their log folders and the marked copies of the workbooks are.
# KALVO_DEMO_OUT chooses the output folder (default: build/demo-run).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${KALVO_BUILD_DIR:-$here/build}"
bin="$build/bin"
books="$build/demo"
out="${KALVO_DEMO_OUT:-$build/demo-run}"

for f in "$bin/kalvo-cli" "$bin/kalvo.xmb" "$books/PELORIN-FIN.xls" "$books/PELORIN-DOD.xls" \
         "$books/PELORIN-FIN-greske.xls" "$books/PELORIN-DOD-greske.xls"; do
  if [ ! -e "$f" ]; then
    echo "demo: $f is missing after the build" >&2
    exit 1
  fi
done

rm -rf "$out"
mkdir -p "$out"
failed=0

# The demo company's configuration: its institution code and name, and the number format its
# workbooks are written in (1.234,50). The program itself has no company defaults.
cp "$here/data/demo/demo.ini" "$out/kalvo.ini"
export KALVO_CONFIG="$out/kalvo.ini"

# run NAME EXPECTED_EXIT ARGS...: one kalvo-cli run, its log on the terminal and in NAME.log.
run() {
  local name="$1" expected="$2"
  shift 2
  mkdir -p "$out/$name"
  echo
  echo "=== $name: kalvo-cli run $*"
  set +e
  "$bin/kalvo-cli" run "$@" --settings "$bin/kalvo.xmb" --marked-copies "$out/$name/oznaceno" \
      | tee "$out/$name/kalvo-cli.log"
  local rc="${PIPESTATUS[0]}"
  set -e
  echo "=== $name: exit status $rc (expected $expected)"
  if [ "$rc" != "$expected" ]; then failed=1; fi
}

run T-cisti 0 --type T --period 4 --fin "$books/PELORIN-FIN.xls" --dod "$books/PELORIN-DOD.xls" \
    --out "$out/T-cisti/T-PELORIN.xml"
run G-cisti 0 --type G --fin "$books/PELORIN-FIN.xls" --dod "$books/PELORIN-DOD.xls" \
    --out "$out/G-cisti/G-PELORIN.xml"
run T-greske 1 --type T --period 4 --fin "$books/PELORIN-FIN-greske.xls" \
    --dod "$books/PELORIN-DOD-greske.xls" --out "$out/T-greske/T-PELORIN.xml"

echo
echo "Results in $out:"
for name in T-cisti G-cisti T-greske; do
  report="$(ls "$out/$name"/*-PELORIN.xml 2>/dev/null | head -1 || true)"
  logs="$(ls -d "$out/$name"/logs/*/ 2>/dev/null | head -1 || true)"
  echo "  $name"
  echo "    report:        ${report:-(none)}"
  echo "    log folder:    ${logs:-(none)}"
  echo "    marked copies: $out/$name/oznaceno/"
  echo "    run log:       $out/$name/kalvo-cli.log"
done
if [ "$failed" != 0 ]; then
  echo "demo: a run did not end as expected" >&2
  exit 1
fi
