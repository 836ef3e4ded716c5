#!/usr/bin/env bash
# The Debian package made by cpack from a build folder holds every file it promises, its
# programs run from the unpacked tree, and lintian finds no error in it.
# Usage: package.sh BUILD_DIR SITE_DIR: BUILD_DIR is a native build (with the window), SITE_DIR
# the site folder of a web build; the build folder is configured to install that site.
set -euo pipefail
build="$(cd "$1" && pwd)"
site="$(cd "$2" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$(cd "$(dirname "$0")/../.." && pwd)" -B "$build" -DPLANVIEW_WEB_SITE="$site" >/dev/null
(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$(ls "$work/out"/planview_*_"$(dpkg --print-architecture)".deb)"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$work/list"
for f in usr/bin/planview usr/bin/plantool usr/share/man/man1/planview.1.gz \
         usr/share/man/man1/plantool.1.gz usr/share/doc/planview/README.md \
         usr/share/doc/planview/LICENSE usr/share/doc/planview/copyright \
         usr/share/doc/planview/changelog.Debian.gz usr/share/applications/planview.desktop \
         usr/share/mime/packages/planview.xml usr/share/icons/hicolor/scalable/apps/planview.svg \
         usr/share/bash-completion/completions/plantool usr/share/bash-completion/completions/planview \
         usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/planview.png; do
  grep -qx "$f" "$work/list" || fail "the package has no $f"
done
# The web page's folder holds every file of the site, whatever the site holds.
(cd "$site" && find . -type f | sed 's|^\./||') | while read -r f; do
  grep -qx "usr/share/planview/web/$f" "$work/list" || fail "the package has no web/$f"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the dependencies were not worked out from the libraries"

dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
file "$usr/bin/plantool" | grep -q ', stripped' || fail "plantool is not stripped"
"$usr/bin/planview" --version | grep -qx 'planview [0-9.]*' || fail "the packaged planview does not run"
(cd "$work" && "$usr/bin/plantool" demo demo.map && "$usr/bin/plantool" stats demo.map > stats.txt) ||
  fail "the packaged plantool does not run"
grep -q "^Number of sectors: " "$work/stats.txt" || fail "plantool stats printed no report"
gzip -t "$usr/share/man/man1/plantool.1.gz" || fail "plantool.1.gz is not gzip"
grep -q '^License: Expat' "$usr/share/doc/planview/copyright" || fail "the copyright file names no licence"

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1 || true
  if grep -q '^E:' "$work/lintian"; then
    cat "$work/lintian" >&2
    fail "lintian reports errors"
  fi
elif [ "${CI:-}" = true ]; then
  fail "lintian is not installed"
fi
echo "package: ok"
