#!/usr/bin/env bash
# Installs every Debian package Kalvo needs to build, test and benchmark.
# Idempotent: packages already present are left alone, apt is only asked when something is missing.
set -euo pipefail

PACKAGES=(
  # build, tests, benchmarks
  cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang
  # window, printing, clipboard, Qt's own Croatian texts, the SVG window icon (and an X server with a window manager
  # for window tests)
  qt6-base-dev qt6-translations-l10n libqt6svg6 xvfb xauth openbox x11-utils
  # working database (embedded engine) and isql for the benchmark
  firebird3.0-server-core firebird-dev libfbclient2 firebird3.0-utils
  # spreadsheet application and its C++ SDK
  libreoffice-calc libreoffice-dev
  # schema validation, ZIP archives
  libxml2-dev libxml2-utils libzip-dev zlib1g-dev
  # test workbooks written the way report generators write them
  python3 python3-xlsxwriter python3-openpyxl
  # the JSON result's schema is checked in the tests with a real validator
  python3-jsonschema
  # benchmark references
  openssl hyperfine
  # the Debian package: build, man pages, checks of the package, desktop entry and AppStream data
  build-essential debhelper dpkg-dev fakeroot scdoc lintian desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
