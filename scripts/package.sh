#!/usr/bin/env bash
# Builds the Debian package build/package/kalvo_<version>_<arch>.deb the Debian way
# (dpkg-buildpackage -us -uc -b, debhelper with CMake) and checks it with lintian (no errors).
# The build runs on a copy of the source tree in build/package/kalvo-<version>/, so nothing is
# written beside the repository. KALVO_PACKAGE_DIR chooses another output folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
out="$(realpath -m "${KALVO_PACKAGE_DIR:-$here/build/package}")"
version="$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)"
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
src="$out/kalvo-$version"

mkdir -p "$out"
rm -rf "$src" "$out"/kalvo_* "$out"/kalvo-dbgsym_*
mkdir -p "$src"
# The source tree without build results and version control.
tar -C "$here" --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - . | tar -C "$src" -xf -

# Reuse compiled objects between package builds when ccache is there.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
(
  cd "$src"
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
  dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1
) || {
  tail -n 40 "$out/build.log" >&2
  echo "package: dpkg-buildpackage failed, see $out/build.log" >&2
  exit 1
}
rm -rf "$src"

deb="$out/kalvo_${version}_${arch}.deb"
# Errors fail the build; the tags lintian-overrides explains are left out of the report.
if ! lintian --fail-on error --info --display-info "$deb" >"$out/lintian.txt" 2>&1; then
  cat "$out/lintian.txt" >&2
  echo "package: lintian found errors in $deb" >&2
  exit 1
fi
grep -E '^[EWI]: ' "$out/lintian.txt" || true
echo "package: $deb"
