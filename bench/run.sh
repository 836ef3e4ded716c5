#!/usr/bin/env bash
# Builds the benchmarks in a release build and runs them all: line drawing against a bare loop
# and SDL2's software renderer, whole-plan redraws, the hover selection, plantool render as a
# process, plantool check of a level at the usual limits, plantool stats over a collection of
# levels beside cat of the same files, and the CPU an idle viewer uses. Usage: bench/run.sh [REPETITIONS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
reps="${1:-10}"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_BENCH=ON \
  -DPLANVIEW_TESTS=OFF >/dev/null
cmake --build "$top/build-bench" -j "$(nproc)"
# One core, as the targets are stated.
pin=""
if command -v taskset >/dev/null; then pin="taskset -c 1"; fi
for b in lines_bench redraw_bench select_bench render_process_bench check_bench; do
  echo "== $b"
  # Repetitions of the benchmarks interleaved, so that a spell of load on a shared machine
  # falls on all of them alike rather than on whichever ran then.
  $pin "$top/build-bench/bench/$b" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
done
# A batch runs over the machine's cores, as users run it: not pinned.
echo "== batch_process_bench"
"$top/build-bench/bench/batch_process_bench" --benchmark_repetitions="$reps" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
echo "== idle viewer"
bash "$top/bench/idle_cpu.sh" "$top/build-bench"
