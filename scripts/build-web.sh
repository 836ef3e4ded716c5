#!/usr/bin/env bash
# Builds the web page: a native build for the font tool and plantool (build-webhost/), then the
# WebAssembly module and the static site (build-web/site/). Installs the Debian packages it needs.
# Prints the site folder on its last line. Usage: build-web.sh [FOLDER]: the two build folders
# go in FOLDER (default: the source tree); PLANVIEW_JOBS sets the parallel jobs (default: nproc).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$top}"
jobs="${PLANVIEW_JOBS:-$(nproc)}"

packages=(
  build-essential cmake g++ zlib1g-dev libpng-dev console-setup-linux  # the native font tool, plantool
  clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32  # the WebAssembly build
  libclang-rt-14-dev-wasm32                                              # its compiler runtime
)
. "$top/scripts/packages.bash"
install_packages "${packages[@]}"
. "$top/scripts/configure.bash"

configure_build "$top" "$out/build-webhost" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_TESTS=OFF \
  -DPLANVIEW_WINDOW=OFF
cmake --build "$out/build-webhost" -j "$jobs" --target psf2c plantool >&2
configure_build "$top" "$out/build-web" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/wasm32-wasi.cmake" \
  -DPLANVIEW_WEB=ON -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_WERROR=ON \
  -DPLANVIEW_HOST_PSF2C="$out/build-webhost/psf2c" -DPLANVIEW_HOST_PLANTOOL="$out/build-webhost/plantool"
cmake --build "$out/build-web" -j "$jobs" >&2
echo "$out/build-web/site"
