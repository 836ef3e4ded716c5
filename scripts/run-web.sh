#!/usr/bin/env bash
# Builds the web page and serves it on the loopback address (installs the packages it needs).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
site="$("$top/scripts/build-web.sh" | tail -n 1)"
port="${PLANVIEW_WEB_PORT:-8000}"
echo "planview in a browser: http://127.0.0.1:$port/  (the demo level: http://127.0.0.1:$port/?map=e1l1.map&names=names.h)"
# Served beside the site, not inside it: the bundled demo level, so the address above opens it.
serve="$top/build-web/serve"
rm -rf "$serve"
mkdir -p "$serve"
cp "$site"/* "$top/examples/e1l1.map" "$top/examples/names.h" "$serve/"
cd "$serve"
exec python3 -m http.server --bind 127.0.0.1 "$port"
