#!/usr/bin/env bash
# Makes the desktop icons packaging/icons/kalvo-<size>.png from the program's one icon drawing,
# src/app/gui/files/kalvo-icon.svg (the window's icon, installed as the scalable icon too). Run it
# after changing the drawing and commit the pictures. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/src/app/gui/files/kalvo-icon.svg" \
    -o "$here/packaging/icons/kalvo-$size.png"
done
