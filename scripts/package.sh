#!/usr/bin/env bash
# Builds the Debian package planview_VERSION_ARCH.deb from clean folders under build-package/:
# the native programs (Release, /usr), the web page (WebAssembly), then cpack -G DEB.
# Installs the Debian packages it needs. PLANVIEW_JOBS sets the parallel jobs (default: nproc).
# Prints the package's path on its last line.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${PLANVIEW_JOBS:-$(nproc)}"
out="$top/build-package"

packages=(dpkg-dev fakeroot help2man file)  # cpack's DEB generator (dpkg-shlibdeps), the man pages
. "$top/scripts/packages.bash"
install_packages "${packages[@]}"

rm -rf "$out"
mkdir -p "$out"
site="$(PLANVIEW_JOBS="$jobs" "$top/scripts/build-web.sh" "$out" | tail -n 1)"
cmake -S "$top" -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPLANVIEW_TESTS=OFF -DPLANVIEW_BENCH=OFF -DPLANVIEW_WINDOW=ON -DPLANVIEW_WERROR=OFF \
  -DPLANVIEW_WEB_SITE="$site" >/dev/null
cmake --build "$out/native" -j "$jobs" >&2
(cd "$out/native" && cpack -G DEB >&2)
deb="$(ls "$out/native"/planview_*.deb)"
echo "$deb"
