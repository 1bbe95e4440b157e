#!/usr/bin/env bash
# Builds the Debian source and binary packages into build/package/ the Debian way
# (dpkg-buildpackage -us -uc, debhelper with CMake, the unit tests in dh_auto_test unless
# DEB_BUILD_OPTIONS has nocheck) and checks both with lintian --pedantic: any error or warning
# fails, and every tag that remains is explained in debian/*lintian-overrides.
# The build runs on a copy of the source tree in <output>/kalvo-<version>/ (removed afterwards);
# packages of other versions already in the output folder stay. KALVO_PACKAGE_DIR chooses another
# output folder.
#
# Only the build dependencies of debian/control are installed (apt-get build-dep, as root), and
# lintian when it is missing; lintian runs as an ordinary user (nobody when started as root).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${KALVO_PACKAGE_DIR:-$here/build/package}")"
version="$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)"
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
src="$out/kalvo-$version"

# Build dependencies: those debian/control names that are missing, nothing more.
profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) profiles=(-P nocheck) ;; esac
if ! (cd "$here" && dpkg-checkbuilddeps "${profiles[@]}" 2>/dev/null); then
  if [ "$(id -u)" != 0 ]; then
    (cd "$here" && dpkg-checkbuilddeps "${profiles[@]}") || true
    echo "package: build dependencies missing; as root: apt-get build-dep $here" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq "${profiles[@]}" "$here"
fi
if ! command -v lintian >/dev/null; then
  [ "$(id -u)" = 0 ] || { echo "package: lintian is not installed" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lintian
fi

mkdir -p "$out"
# Only this version's earlier results are replaced.
rm -rf "$src"
rm -f "$out/kalvo_${version}"[._]* "$out/kalvo-dbgsym_${version}_"*
mkdir -p "$src"
# The source tree without build results and version control.
tar -C "$here" --exclude='./build' --exclude='./build-*' --exclude=./.git --exclude='./obj-*' -cf - . | tar -C "$src" -xf -

# Reuse compiled objects between package builds when ccache is there.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
log="$out/kalvo_${version}_$arch.build.log"
(
  cd "$src"
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
  dpkg-buildpackage -us -uc "${profiles[@]}" >"$log" 2>&1
) || {
  tail -n 40 "$log" >&2
  echo "package: dpkg-buildpackage failed, see $log" >&2
  exit 1
}
rm -rf "$src"

# lintian on the .changes file checks the source package and the binary packages it lists.
changes="$out/kalvo_${version}_$arch.changes"
report="$out/kalvo_${version}_$arch.lintian.txt"
linter=(lintian --pedantic --fail-on error,warning --info --display-info)
if [ "$(id -u)" = 0 ]; then
  # As nobody, in a folder of its own that it may write (lintian unpacks there).
  lint_home="$(mktemp -d)"
  trap 'rm -rf "$lint_home"' EXIT
  chown nobody "$lint_home"
  linter=(runuser -u nobody -- env HOME="$lint_home" TMPDIR="$lint_home" "${linter[@]}")
fi
if ! "${linter[@]}" "$changes" >"$report" 2>&1; then
  cat "$report" >&2
  echo "package: lintian found errors or warnings in $changes" >&2
  exit 1
fi
# Tags at pedantic or info level that no override explains are shown (the check does not fail on them).
grep -E '^[EWIPX]: ' "$report" || true
echo "package: $out/kalvo_${version}_$arch.deb"
