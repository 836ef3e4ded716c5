#!/usr/bin/env bash
# Installs what is needed, builds planview and opens it on the bundled demo level.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
. "$top/scripts/configure.bash"
configure_build "$top" "$top/build-demo" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_TESTS=OFF
# Everything the build makes (the programs and their man pages), so cmake --install build-demo
# installs them all.
cmake --build "$top/build-demo" -j "$(nproc)"
cd "$top/examples"
exec "$top/build-demo/planview" e1l1.map
