#!/usr/bin/env bash
# Installs every Debian package Kalvo needs to build, test and benchmark, on Debian 12 (bookworm) or
# Debian 13 (trixie). The package names follow the release in /etc/os-release (Firebird 3.0 on 12,
# Firebird 4.0 on 13, Qt's SVG image plugin in its own package on 13).
# Idempotent: packages already present are left alone, apt is only asked when something is missing.
#
# Usage: setup.sh [--office-from-backports] [--print]
#   --office-from-backports  Debian 12 only: take LibreOffice (Calc and its SDK) from bookworm-backports
#                            (24.8 or newer: XLOOKUP, XMATCH, LET and the spilling functions of recent
#                            Excel). Off by default; on Debian 13 the release's own LibreOffice is new enough.
#   --print                  print the packages this release needs, one a line, and install nothing.
# KALVO_OS_RELEASE names another os-release file (default /etc/os-release).
set -euo pipefail

office_from_backports=0
print_only=0
for arg in "$@"; do
  case "$arg" in
    --office-from-backports) office_from_backports=1 ;;
    --print) print_only=1 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "setup.sh: unknown option $arg (see setup.sh --help)" >&2; exit 2 ;;
  esac
done

# The Debian release's major number: 12, 13, or 14 for testing/unstable past trixie (no VERSION_ID).
debian_release() {
  local file="${KALVO_OS_RELEASE:-/etc/os-release}" id="" version_id="" codename=""
  if [ -r "$file" ]; then
    id="$(sed -n 's/^ID=//p' "$file" | tr -d '"')"
    version_id="$(sed -n 's/^VERSION_ID=//p' "$file" | tr -d '"')"
    codename="$(sed -n 's/^VERSION_CODENAME=//p' "$file" | tr -d '"')"
  fi
  if [ "$id" != debian ]; then
    echo "setup.sh: Kalvo supports Debian 12 and 13; this system is '${id:-unknown}' ($file)" >&2
    return 1
  fi
  case "${version_id%%.*}:$codename" in
    12:*|:bookworm) echo 12 ;;
    13:*|:trixie) echo 13 ;;
    :*) echo 14 ;;
    *)
      if [ "${version_id%%.*}" -gt 13 ] 2>/dev/null; then echo 14; return 0; fi
      echo "setup.sh: Kalvo supports Debian 12 and 13; this system is Debian $version_id" >&2
      return 1 ;;
  esac
}

release="$(debian_release)"
if [ "$release" = 12 ]; then
  firebird=(firebird3.0-server-core firebird3.0-utils)
  svg=(libqt6svg6)
else
  firebird=(firebird4.0-server-core firebird4.0-utils)
  svg=(libqt6svg6 qt6-svg-plugins)
fi

OFFICE=(libreoffice-calc libreoffice-dev)
PACKAGES=(
  # build, tests, benchmarks
  cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang ccache
  # window, printing, clipboard, Qt's own Croatian texts, the SVG window icon (and an X server with a window manager
  # for window tests)
  qt6-base-dev qt6-translations-l10n "${svg[@]}" xvfb xauth openbox x11-utils
  # working database (embedded engine) and isql for the benchmark
  "${firebird[@]}" firebird-dev libfbclient2
  # spreadsheet application and its C++ SDK
  "${OFFICE[@]}"
  # schema validation, ZIP archives
  libxml2-dev libxml2-utils libzip-dev zlib1g-dev
  # test workbooks written the way report generators write them
  python3 python3-xlsxwriter python3-openpyxl
  # the JSON result's schema is checked in the tests with a real validator
  python3-jsonschema
  # benchmark references
  openssl hyperfine
  # the Debian package: build, man pages, checks of the package, desktop entry and AppStream data,
  # its installed tests (autopkgtest)
  build-essential debhelper dpkg-dev fakeroot scdoc lintian desktop-file-utils appstream autopkgtest
)

if [ "$print_only" = 1 ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# Debian 12 with --office-from-backports: the office from bookworm-backports, installed first so the
# rest finds it present. A LibreOffice older than 24.8 is upgraded from there.
office_from_backports() {
  local version
  version="$(dpkg-query -W -f='${Version}' libreoffice-calc 2>/dev/null || true)"
  if [ -n "$version" ] && dpkg --compare-versions "$version" ge 4:24.8 \
      && dpkg-query -W -f='${Status}' libreoffice-dev 2>/dev/null | grep -q "install ok installed"; then
    return 0
  fi
  if ! grep -rqs '^[^#]*bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding bookworm-backports to apt's sources" >&2
    echo "deb http://deb.debian.org/debian bookworm-backports main" \
      | $SUDO tee /etc/apt/sources.list.d/kalvo-bookworm-backports.list >/dev/null
  fi
  echo "Installing LibreOffice from bookworm-backports: ${OFFICE[*]}" >&2
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends -t bookworm-backports "${OFFICE[@]}" >&2
}

if [ "$office_from_backports" = 1 ]; then
  if [ "$release" = 12 ]; then
    office_from_backports
  else
    echo "setup.sh: Debian $release's own LibreOffice is recent; --office-from-backports is not needed" >&2
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
