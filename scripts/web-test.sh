#!/usr/bin/env bash
# The web page's tests: builds the site and a native plantool, then drives the page in headless
# Chromium (puppeteer-core from tests/web/package-lock.json) against plantool's pictures and
# reports, and runs the pixel arithmetic's known answers under node's WASI. Installs what it needs.
# With --bench it prints the page's speed figures instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

packages=(chromium)  # the browser the tests drive; node and npm come below when missing
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
. "$top/scripts/packages.bash"
install_packages "${packages[@]}"

site="$("$top/scripts/build-web.sh" | tail -n 1)"
host="$top/build-webhost"

# The benchmark levels (the usual limits, the stress grid), from the project's own generator.
levels="$host/levels"
mkdir -p "$levels"
cmake --build "$host" -j "$(nproc)" --target make_levels >&2
"$host/make_levels" "$levels"

cd "$top/tests/web"
npm ci --no-audit --no-fund --loglevel=error
export PLANVIEW_SITE="$site" PLANVIEW_PLANTOOL="$host/plantool" PLANVIEW_LEVELS="$levels" \
  PLANVIEW_EXAMPLES="$top/examples" PLANVIEW_KAT="$top/build-web/web/portable_kat.wasm" \
  PLANVIEW_SITE_VERSION="$top/cmake/site-version.cmake:$top/web/sw.js.in"
if [ "${1:-}" = --bench ]; then
  exec node bench.mjs
fi
node --test --test-concurrency=1 web_test.mjs site_test.mjs app_test.mjs
