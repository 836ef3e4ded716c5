#!/usr/bin/env bash
# Installs what is needed, builds planview and plantool, and runs every test:
# the plain build (g++), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang++), then the robustness checks.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$top/scripts/deps.sh"

echo "== build and test (g++)"
cmake -S "$top" -B "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANVIEW_BENCH=ON >/dev/null
cmake --build "$top/build-test" -j "$jobs"
ctest --test-dir "$top/build-test" -j "$jobs" --output-on-failure --timeout 600

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer (clang++)"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DPLANVIEW_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
# The window tests drive the system's X and SDL libraries, whose own leaks are not ours;
# they run in the plain build above and under valgrind below.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-asan" -j "$jobs" --output-on-failure --timeout 900 -E '^e2e_'

if [ -x "$top/scripts/robustness.sh" ]; then
  echo "== robustness"
  "$top/scripts/robustness.sh"
fi
echo "== all tests passed"
