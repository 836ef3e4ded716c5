#!/usr/bin/env bash
# Installs what is needed, builds planview and plantool, and runs every test, once for each
# documented build: the plain build (g++, every test, the window tests included), a Release
# build and one without the window (the unit tests), the surface and view tests on the
# reference line walk alone, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang++), then the robustness checks, which build and run the fuzz
# targets (-DPLANVIEW_FUZZ=ON). Warnings are errors in every one of them (-DPLANVIEW_WERROR=ON).
# Each build has its folder, configured with every option spelled out, so a folder left by an
# earlier run with other options cannot change what is tested; CI starts from a clean clone.
# Under CI=true a window test whose tools are missing fails instead of being skipped.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$top/scripts/deps.sh"
. "$top/scripts/configure.bash"

# configure FOLDER [OPTION...]: configures (warnings as errors) and builds everything.
configure() {
  local dir=$1
  shift
  configure_build "$top" "$top/$dir" -DPLANVIEW_WERROR=ON "$@"
  cmake --build "$top/$dir" -j "$jobs"
}

echo "== build and test (g++)"
configure build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANVIEW_BENCH=ON
ctest --test-dir "$top/build-test" -j "$jobs" --output-on-failure --timeout 600

# The window tests need the window, and the plain build has run them: these two builds run the
# unit tests and the install check.
echo "== Release build (g++): the unit tests"
configure build-release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$top/build-release" -j "$jobs" --output-on-failure --timeout 600 -E '^e2e_'

echo "== build without the window (-DPLANVIEW_WINDOW=OFF): the unit tests"
configure build-nowindow -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANVIEW_WINDOW=OFF
ctest --test-dir "$top/build-nowindow" -j "$jobs" --output-on-failure --timeout 600

echo "== the reference line walk alone (-DPLANVIEW_REFERENCE_LINES=ON): the surface and view tests"
configure_build "$top" "$top/build-reference" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANVIEW_WERROR=ON \
  -DPLANVIEW_WINDOW=OFF -DPLANVIEW_REFERENCE_LINES=ON
cmake --build "$top/build-reference" -j "$jobs" --target test_surface test_view
"$top/build-reference/tests/test_surface" --gtest_brief=1
"$top/build-reference/tests/test_view" --gtest_brief=1

echo "== the drawing arithmetic's known answers on 64-bit Arm (cross build under qemu-user)"
"$top/scripts/cross-aarch64.sh" --kat-only "$top/build-aarch64"

echo "== the web page in headless Chromium (WebAssembly build, node's WASI for the known answers)"
"$top/scripts/web-test.sh"

echo "== the Debian package (cpack from the Release build, with the web build's site)"
"$top/tests/install/package.sh" "$top/build-release" "$top/build-web/site"

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer (clang++)"
CC=clang CXX=clang++ configure build-asan -DCMAKE_BUILD_TYPE=Debug -DPLANVIEW_SANITIZE=ON
# The window tests drive the system's X and SDL libraries, whose own leaks are not ours;
# they run in the plain build above and under valgrind below.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-asan" -j "$jobs" --output-on-failure --timeout 900 -E '^e2e_'

echo "== robustness"
"$top/scripts/robustness.sh"
echo "== all tests passed"
