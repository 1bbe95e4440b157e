#!/usr/bin/env bash
# The package as a user gets it: builds it (scripts/package.sh), unpacks it with dpkg -x into a
# temporary folder and runs the programs from there with a HOME of their own: --version, a wrong
# option, the demo (clean T and G reports exit 0, the faulty T report exit 1), the settings
# package commands; the documentation files; desktop-file-validate and appstreamcli validate on
# the unpacked files. Then the package's autopkgtest (debian/tests) on this machine (the null
# runner installs the package; as root, a package that was not installed before is purged after).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/package.sh"
version="$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)"
out="$(realpath -m "${KALVO_PACKAGE_DIR:-$here/build/package}")"
deb="$out/kalvo_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
root="$tmp/root"
dpkg -x "$deb" "$root"
mkdir -p "$tmp/home"
failed=0
fail() {
  echo "package check: $*" >&2
  failed=1
}

# The programs with nothing of the caller's: their own HOME and no other variable (no locale,
# no Kalvo or XDG settings), as a minimal session or cron starts them.
as_user() {
  env -i PATH=/usr/bin:/bin HOME="$tmp/home" "$@"
}

for program in kalvo kalvo-cli kalvo-pack; do
  [ "$(as_user "$root/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version"
  grep -q "Upotreba" <<<"$(as_user "$root/usr/bin/$program" --help)" || fail "$program --help"
done
# A wrong option of the window: the usage on standard error, status 64, no window.
set +e
as_user "$root/usr/bin/kalvo" --bogus >"$tmp/bogus.out" 2>"$tmp/bogus.err"
status=$?
set -e
[ "$status" = 64 ] || fail "kalvo --bogus ended with $status (expected 64)"
[ ! -s "$tmp/bogus.out" ] && grep -q "Upotreba" "$tmp/bogus.err" || fail "kalvo --bogus: no usage on standard error"
grep -qx /etc/kalvo/kalvo.ini <<<"$(dpkg-deb -I "$deb" conffiles)" ||
  fail "/etc/kalvo/kalvo.ini is not a conffile"
if grep -Eq '^[[:space:]]*(CompanyName|InstitutionCode)[[:space:]]*=' "$root/etc/kalvo/kalvo.ini"; then
  fail "the system configuration sets company data"
fi
for page in kalvo kalvo-cli kalvo-pack; do
  for folder in man1 hr/man1; do
    [ -s "$root/usr/share/man/$folder/$page.1.gz" ] || fail "no man page $folder/$page.1"
    # No troff warnings, and the Croatian letters readable in a C locale.
    shown="$(LC_ALL=C MANWIDTH=80 man -l "$root/usr/share/man/$folder/$page.1.gz" 2>&1)"
    grep -q "warning" <<<"$shown" && fail "$folder/$page.1: troff warnings"
    grep -q "Izvjetaj\|izvjetaj" <<<"$shown" && fail "$folder/$page.1: letters dropped in a C locale"
  done
done
for file in README.md.gz kalvo-result.schema.json kalvo-clean.png; do
  [ -s "$root/usr/share/doc/kalvo/$file" ] || fail "no /usr/share/doc/kalvo/$file"
done
for completion in kalvo kalvo-cli kalvo-pack; do
  bash -n "$root/usr/share/bash-completion/completions/$completion" || fail "completion $completion"
done

# The demo from the unpacked package.
set +e
as_user "$root/usr/bin/kalvo-cli" demo "$tmp/demo" >"$tmp/demo.log" 2>&1
status=$?
set -e
for line in "T-cisti: izlazni status 0 (očekivano 0)" "G-cisti: izlazni status 0 (očekivano 0)" \
            "T-greske: izlazni status 1 (očekivano 1)"; do
  grep -qF "=== $line" "$tmp/demo.log" || fail "demo: no \"$line\""
done
[ "$status" = 0 ] || fail "kalvo-cli demo ended with $status"
for report in T-cisti/T-PELORIN.xml G-cisti/G-PELORIN.xml T-greske/T-PELORIN.xml; do
  [ -s "$tmp/demo/$report" ] || fail "demo: no $report"
done

# The settings package: the shipped one, a refused broken one, then the user's own copy.
shown="$(as_user "$root/usr/bin/kalvo-cli" settings show)" || fail "settings show"
grep -qF "$root/usr/share/kalvo/kalvo.xmb (paket programa)" <<<"$shown" ||
  fail "settings show: not the shipped package"
head -c 5000 /dev/urandom >"$tmp/broken.xmb"
if as_user "$root/usr/bin/kalvo-cli" settings install "$tmp/broken.xmb" 2>/dev/null; then
  fail "settings install took in a broken package"
fi
[ ! -e "$tmp/home/.local/share/kalvo/kalvo.xmb" ] || fail "a broken package became the user's copy"
as_user "$root/usr/bin/kalvo-cli" settings install "$root/usr/share/kalvo/kalvo.xmb" >/dev/null ||
  fail "settings install of the shipped package"
shown="$(as_user "$root/usr/bin/kalvo-cli" settings show)" || fail "settings show"
grep -qF "$tmp/home/.local/share/kalvo/kalvo.xmb (korisnička kopija)" <<<"$shown" ||
  fail "settings show: not the user's copy"

desktop-file-validate "$root/usr/share/applications/kalvo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/hr.kalvo.Kalvo.metainfo.xml" ||
  fail "appstreamcli validate"

# The autopkgtest of the source package against this binary package, on this machine.
installed_before=0
dpkg-query -W -f='${Status}' kalvo 2>/dev/null | grep -q "ok installed" && installed_before=1
if ! autopkgtest --output-dir "$tmp/autopkgtest" "$deb" "$out/kalvo_${version}.dsc" -- null \
    >"$tmp/autopkgtest.log" 2>&1; then
  tail -n 40 "$tmp/autopkgtest.log" >&2
  fail "autopkgtest"
fi
if [ "$installed_before" = 0 ] && [ "$(id -u)" = 0 ]; then
  dpkg --purge kalvo >/dev/null || fail "kalvo could not be purged after the autopkgtest"
fi

if [ "$failed" != 0 ]; then
  echo "--- demo log:" >&2
  tail -n 30 "$tmp/demo.log" >&2
  exit 1
fi
echo "package check: $deb passes"
