#!/usr/bin/env bash
# The main job on the bundled demo data: builds everything, including the demo settings package
# kalvo.xmb beside the programs, and shows what the package holds.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/build.sh"
build="${KALVO_BUILD_DIR:-$here/build}"
package="$build/bin/kalvo.xmb"
if [ ! -f "$package" ]; then
  echo "Nema paketa postavki: $package (gradi ga data/demo iz data/demo/settings)" >&2
  exit 1
fi
"$build/bin/kalvo-pack" show "$package"
