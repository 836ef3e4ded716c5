#!/usr/bin/env bash
# Builds the web page: a native build for the font tool and plantool (build-webhost/), then the
# WebAssembly module and the static site (build-web/site/). Installs the Debian packages it needs.
# Prints the site folder on its last line.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"

packages=(
  build-essential cmake g++ zlib1g-dev libpng-dev console-setup-linux  # the native font tool, plantool
  clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32  # the WebAssembly build
  libclang-rt-14-dev-wasm32                                              # its compiler runtime
)
. "$top/scripts/packages.bash"
install_packages "${packages[@]}"
. "$top/scripts/configure.bash"

configure_build "$top" "$top/build-webhost" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_TESTS=OFF \
  -DPLANVIEW_WINDOW=OFF
cmake --build "$top/build-webhost" -j "$jobs" --target psf2c plantool >&2
configure_build "$top" "$top/build-web" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/wasm32-wasi.cmake" \
  -DPLANVIEW_WEB=ON -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_WERROR=ON \
  -DPLANVIEW_HOST_PSF2C="$top/build-webhost/psf2c"
cmake --build "$top/build-web" -j "$jobs" >&2
echo "$top/build-web/site"
