#!/usr/bin/env bash
# The build, the test suite and the demo in a clean Debian 13 (trixie) system, as a new user there
# gets them: a chroot made with mmdebstrap from deb.debian.org, with the packages scripts/setup.sh
# installs on Debian 13. The source tree is copied in; inside, as root, runs
#   KALVO_SKIP_SANITIZERS=1 KALVO_SKIP_FUZZ=1 KALVO_SKIP_PACKAGE=1 bash scripts/test.sh
#   bash scripts/demo.sh
# then checks the demo's three exit statuses (0, 0, 1) and that its three reports are byte for byte
# those of this machine's own demo run (the release it runs on, Debian 12 in CI).
#
# The chroot is kept as a tarball in $KALVO_CI_CACHE (default /var/cache/kalvo-ci) and made again
# when its package list changes; the compiler cache of the chroot's builds lives there too. Each run
# unpacks a fresh copy and works in a mount, PID, IPC and network namespace of its own, so nothing
# it mounts or starts outlives it. Needs root. Usage: test_debian13.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cache="${KALVO_CI_CACHE:-/var/cache/kalvo-ci}"
suite=trixie
mirror="http://deb.debian.org/debian"
security="http://deb.debian.org/debian-security"
# Beyond setup.sh's packages: the compiler cache shared by the chroot's runs.
extra_packages=(ca-certificates ccache)

log() { echo "test_debian13: $*" >&2; }

if [ "$(id -u)" -ne 0 ]; then
  log "needs root (mmdebstrap, chroot and mounts)"
  exit 2
fi

# ensure_host_tools: mmdebstrap and zstd on this machine.
ensure_host_tools() {
  local missing=()
  command -v mmdebstrap >/dev/null || missing+=(mmdebstrap)
  command -v zstd >/dev/null || missing+=(zstd)
  if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
}

# package_list: every package the chroot holds beyond the base system, one a line, sorted.
package_list() {
  local release
  release="$(mktemp)"
  printf 'ID=debian\nVERSION_ID="13"\nVERSION_CODENAME=%s\n' "$suite" >"$release"
  { KALVO_OS_RELEASE="$release" bash "$here/scripts/setup.sh" --print; printf '%s\n' "${extra_packages[@]}"; } \
    | sort -u
  rm -f "$release"
}

# chroot_tarball: prints the path of the cached chroot for today's package list, making it first
# when there is none (older ones are removed).
chroot_tarball() {
  local packages key tarball
  packages="$(package_list)"
  key="$(printf '%s\n%s %s %s\n' "$packages" "$suite" "$mirror" "$security" | sha256sum | cut -c1-16)"
  tarball="$cache/$suite-$key.tar.zst"
  if [ -s "$tarball" ]; then
    echo "$tarball"
    return 0
  fi
  mkdir -p "$cache"
  chmod 0700 "$cache"
  log "making a clean $suite chroot (its package list changed or there was none)"
  local started=$SECONDS
  rm -f "$cache/.$suite-new.tar.zst"
  # shellcheck disable=SC2016  # "$1" is the hook's own argument
  mmdebstrap --variant=apt --quiet \
    --aptopt='Acquire::Retries "3"' \
    --include="$(echo "$packages" | paste -sd, -)" \
    --customize-hook='rm -f "$1"/var/cache/apt/archives/*.deb' \
    "$suite" "$cache/.$suite-new.tar.zst" \
    "deb $mirror $suite main" "deb $mirror $suite-updates main" "deb $security $suite-security main" >&2
  find "$cache" -maxdepth 1 -name "$suite-*.tar.zst" -delete
  mv "$cache/.$suite-new.tar.zst" "$tarball"
  log "chroot made in $((SECONDS - started)) s ($(du -h "$tarball" | cut -f1))"
  echo "$tarball"
}

# host_reports DIR: this machine's demo run into DIR (the reports the chroot's must equal).
host_reports() {
  log "the demo on this machine"
  KALVO_DEMO_OUT="$1" bash "$here/scripts/demo.sh" >"$1.log" 2>&1 || {
    tail -n 40 "$1.log" >&2
    log "the demo failed on this machine"
    return 1
  }
}

# copy_source ROOT: the source tree without builds and git's data into ROOT/src/kalvo.
copy_source() {
  mkdir -p "$1/src/kalvo"
  tar -C "$here" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$1/src/kalvo" -xf -
}

# The commands run inside the chroot, as root with a clean environment.
inside_script() {
  cat <<'EOF'
set -uo pipefail
cd /src/kalvo
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR=/var/cache/ccache
KALVO_SKIP_SANITIZERS=1 KALVO_SKIP_FUZZ=1 KALVO_SKIP_PACKAGE=1 bash scripts/test.sh
echo "tests: exit status $?" >/src/result
bash scripts/demo.sh 2>&1 | tee /src/demo.log
echo "demo: exit status ${PIPESTATUS[0]}" >>/src/result
EOF
}

# run_in_chroot ROOT: mounts what the tests need and runs inside_script in ROOT, all in namespaces
# of their own (the mounts, the processes and the network die with the command).
run_in_chroot() {
  local root="$1"
  mkdir -p "$cache/ccache-$suite" "$root/var/cache/ccache"
  inside_script >"$root/src/run.sh"
  # shellcheck disable=SC2016  # expanded by the inner shell
  ROOT="$root" CCACHE_HOST="$cache/ccache-$suite" \
  unshare --mount --pid --ipc --net --fork --kill-child --propagation private bash -euc '
    ip link set lo up
    mount -t proc proc "$ROOT/proc"
    mount --rbind /sys "$ROOT/sys"
    mount --rbind /dev "$ROOT/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$ROOT/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$ROOT/tmp"
    mount --bind "$CCACHE_HOST" "$ROOT/var/cache/ccache"
    exec chroot "$ROOT" /usr/bin/env -i HOME=/root TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /src/run.sh' &
  # The first process of a PID namespace ignores SIGTERM: a stopped run ends the namespace by
  # killing unshare, which takes its child and with it every process inside.
  local inside=$!
  trap 'kill -KILL '"$inside"' 2>/dev/null; exit 143' INT TERM
  wait "$inside" || true
  trap - INT TERM
}

# check_demo ROOT HOST_OUT: the chroot's demo ended 0, 0, 1 and its reports equal the host's.
check_demo() {
  local root="$1" host_out="$2" ok=0 name expected report
  cat "$root/src/result" >&2
  grep -qx "tests: exit status 0" "$root/src/result" || { log "the test suite failed on Debian 13"; ok=1; }
  for pair in T-cisti:0 G-cisti:0 T-greske:1; do
    name="${pair%%:*}" expected="${pair##*:}"
    if ! grep -q "^=== $name: exit status $expected " "$root/src/demo.log"; then
      log "demo $name: not exit status $expected"
      ok=1
    fi
    for report in "$host_out/$name"/*-PELORIN.xml; do
      if ! cmp "$report" "$root/src/kalvo/build/demo-run/$name/${report##*/}"; then
        log "demo $name: the report differs from this machine's"
        ok=1
      fi
    done
  done
  return "$ok"
}

work=""
# Everything mounted lives in the namespaces of run_in_chroot, gone when it returns.
trap '[ -z "$work" ] || rm -rf --one-file-system "$work"' EXIT

main() {
  local started=$SECONDS tarball status=0
  ensure_host_tools
  work="$(mktemp -d /var/tmp/kalvo-debian13.XXXXXX)"
  host_reports "$work/demo-host"
  tarball="$(chroot_tarball)"
  mkdir "$work/root"
  zstd -dc "$tarball" | tar -C "$work/root" -xf - --numeric-owner
  copy_source "$work/root"
  log "build, tests and demo in the $suite chroot"
  run_in_chroot "$work/root"
  check_demo "$work/root" "$work/demo-host" || status=1
  if [ "$status" = 0 ]; then
    log "Debian 13: tests pass, demo reports identical ($((SECONDS - started)) s)"
  else
    log "Debian 13: FAILED ($((SECONDS - started)) s)"
  fi
  return "$status"
}

main "$@"
