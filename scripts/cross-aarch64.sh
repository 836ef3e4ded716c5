#!/usr/bin/env bash
# Builds the pixel-arithmetic known-answer test and the view and surface tests for 64-bit Arm and runs them under qemu-user.
#
# long double there is the 113-bit format, not the 80-bit one of x86-64, so this shows that the
# sprites' and the player start's extended-precision arithmetic gives the same pixels on both,
# and that the drawing's own tests hold there. Exits non-zero when the build fails, a digest
# differs or a test fails.
# Usage: scripts/cross-aarch64.sh [--kat-only] [BUILD_FOLDER]   (default: build-aarch64 beside
#        the sources). --kat-only builds the known-answer test alone, which needs no Arm
#        libraries beyond the cross compiler's own.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kat_only=0
if [ "${1:-}" = --kat-only ]; then
  kat_only=1
  shift
fi
build="${1:-$here/build-aarch64}"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# The cross compiler and the emulator; for the tests also the Arm builds of the libraries they
# link, from Debian's arm64 architecture beside the host's.
packages=(g++-aarch64-linux-gnu qemu-user cmake make)
if [ "$kat_only" = 0 ]; then
  packages+=(libgtest-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
  fi
fi
. "$here/scripts/packages.bash"
install_packages "${packages[@]}"
. "$here/scripts/configure.bash"

emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
configure() {
  configure_build "$here" "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANVIEW_WERROR=ON "$@"
}
if [ "$kat_only" = 1 ]; then
  configure -DPLANVIEW_KAT_ONLY=ON
  cmake --build "$build" -j"$(nproc)"
  "${emulator[@]}" "$build/portable_kat"
  exit 0
fi

configure -DPLANVIEW_KAT_ONLY=OFF -DPLANVIEW_WINDOW=OFF
targets=(portable_kat test_view test_surface)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
# Side by side: the surface's tests take longest under the emulator.
pids=()
for t in "${targets[@]}"; do
  "${emulator[@]}" "$build/tests/$t" >"$build/tests/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "aarch64 ${targets[$i]}: $(tail -1 "$build/tests/${targets[$i]}.log")"
  else
    echo "aarch64 ${targets[$i]} FAILED:"
    tail -40 "$build/tests/${targets[$i]}.log"
    failed=1
  fi
done
exit "$failed"
