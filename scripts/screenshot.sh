#!/usr/bin/env bash
# Pictures of the Kalvo window after demo runs, made under a virtual X server (Xvfb): builds the
# window program's full-run test with the demo package and workbooks, runs a clean and a faulty
# quarterly demo report from the window, and saves the window after each run:
#   <folder>/kalvo-clean.png   the run log of the clean pair ("Izvještaj je ispravan!")
#   <folder>/kalvo-errors.png  the run log of the faulty pair (coloured error lines)
#   <folder>/kalvo-*-report.png, kalvo-*-xml.png  the plain-text report and XML pages
#   <folder>/kalvo-640x480.png the window at its smallest size after the faulty run
#   <folder>/kalvo-scale2-*.png the same runs maximised on a 1920x1080 screen at QT_SCALE_FACTOR=2
# Both runs are under a window manager (openbox), as users have one.
# Usage: scripts/screenshot.sh [folder]   (default: build/screenshots)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${KALVO_BUILD_DIR:-$here/build}"
out="$(realpath -m "${1:-$build/screenshots}")"

bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2 --target kalvo_gui_full_run_test kalvo kalvo_demo_settings \
  kalvo_demo_workbooks

mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
KALVO_TEMP="$tmp/kalvo" KALVO_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1400x900x24" "$here/scripts/with_window_manager.sh" \
  "$build/bin/kalvo_gui_full_run_test"
KALVO_TEMP="$tmp/kalvo-scale2" KALVO_SCREENSHOT_DIR="$out" KALVO_SCREENSHOT_PREFIX=kalvo-scale2 \
  KALVO_SCREENSHOT_MAXIMISED=1 QT_SCALE_FACTOR=2 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$here/scripts/with_window_manager.sh" \
  "$build/bin/kalvo_gui_full_run_test"
ls -l "$out"/kalvo-*.png
