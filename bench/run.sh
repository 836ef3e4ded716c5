#!/usr/bin/env bash
# Builds the benchmarks in a release build and runs them all: line drawing against a bare loop
# and SDL2's software renderer, whole-plan redraws, the hover selection, the whole-level view
# (fit, under 1 ms on the stress level), plantool render as a
# process, plantool check of a level at the usual limits, plantool stats over a collection of
# levels beside cat of the same files, and the CPU an idle viewer uses.
# Usage: bench/run.sh [REPETITIONS]
#        bench/run.sh --check [ROUNDS]   the drawing targets, each printed met or missed; exits 1
#                                         on any miss (not part of CI: it needs a quiet machine)
# --check builds the redraw benchmarks of this tree and, beside them in a git worktree, of the
# commit in PLANVIEW_BENCH_BASE (default 1cfe28e, the drawing before the lines were reworked),
# runs both by turns on one core and checks: every redraw within 15% of the base's, those at
# scales 20 and 5 no slower than the base's, the limits level under 1 ms and the stress level
# under 8 ms at every scale (clearing the whole screen; erasing in black draws the plan twice),
# and plan-sized segments (2-40 px) drawn at least 3x faster than by SDL2's software renderer.
# Segments across the whole screen are reported, not checked. PLANVIEW_BENCH_BUILD names the
# release build folder of this tree (default build-bench).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
reps="${1:-$([ "$check" = 1 ] && echo 5 || echo 10)}"
bench="${PLANVIEW_BENCH_BUILD:-$top/build-bench}"  # the release build of this tree
"$top/scripts/deps.sh"
cmake -S "$top" -B "$bench" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_BENCH=ON \
  -DPLANVIEW_TESTS=OFF >/dev/null
cmake --build "$bench" -j "$(nproc)"
# One core, as the targets are stated.
pin=""
if command -v taskset >/dev/null; then pin="taskset -c 1"; fi

if [ "$check" = 0 ]; then
  for b in lines_bench redraw_bench select_bench render_process_bench check_bench fit_bench inspect_bench svg_process_bench hostile_process_bench; do
    echo "== $b"
    # Repetitions of the benchmarks interleaved, so that a spell of load on a shared machine
    # falls on all of them alike rather than on whichever ran then.
    $pin "$bench/bench/$b" --benchmark_repetitions="$reps" \
      --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
  done
  # A batch runs over the machine's cores, as users run it: not pinned.
  echo "== batch_process_bench"
  "$bench/bench/batch_process_bench" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
  # A site of a thousand levels is seconds a run: three runs give its least.
  echo "== site_process_bench"
  "$bench/bench/site_process_bench" --benchmark_report_aggregates_only=true
  echo "== idle viewer"
  bash "$top/bench/idle_cpu.sh" "$bench"
  exit 0
fi

base="${PLANVIEW_BENCH_BASE:-1cfe28e}"
work="$(mktemp -d)"
trap 'git -C "$top" worktree remove --force "$work/base-src" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
echo "== building the redraw benchmarks of $base beside this tree's"
git -C "$top" worktree add --detach "$work/base-src" "$base" >/dev/null 2>&1
# The same benchmark program on both sides: this tree's sources, built against the base's code.
cp "$top/bench/redraw_bench.cpp" "$top/bench/levels.h" "$top/bench/least.h" "$work/base-src/bench/"
cmake -S "$work/base-src" -B "$work/base" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_BENCH=ON \
  -DPLANVIEW_TESTS=OFF >"$work/base.log" 2>&1 &&
  cmake --build "$work/base" -j "$(nproc)" --target redraw_bench >>"$work/base.log" 2>&1 ||
  { tail -30 "$work/base.log"; exit 1; }

# Prints "name microseconds" for every benchmark line of a Google Benchmark console table.
micros() {
  awk '$1 ~ /^BM_/ && $3 ~ /^(ns|us|ms|s)$/ {
    f = $3 == "ns" ? 0.001 : $3 == "us" ? 1 : $3 == "ms" ? 1000 : 1000000
    print $1, $2 * f }'
}
echo "== redraws, $reps rounds of $base and this tree by turns"
for _ in $(seq "$reps"); do
  $pin "$work/base/bench/redraw_bench" 2>/dev/null | micros >>"$work/base.txt"
  $pin "$bench/bench/redraw_bench" 2>/dev/null | micros >>"$work/new.txt"
done
echo "== lines"
$pin "$bench/bench/lines_bench" --benchmark_repetitions="$reps" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  2>/dev/null | tee "$work/lines.log" | grep -E '^(segments|  )' || true
sed -n 's/^\(BM_[^ ]*\)_min /\1 /p' "$work/lines.log" | micros >"$work/lines.txt"

# The least time of each benchmark over the rounds: others' work on a shared machine only adds.
awk -v base="$work/base.txt" -v new="$work/new.txt" -v lines="$work/lines.txt" '
  function least(file, into,   k, v) {
    while ((getline < file) > 0) { k = $1; v = $2 + 0; if (!(k in into) || v < into[k]) into[k] = v }
  }
  function verdict(ok, text) {
    printf "%-7s %s\n", ok ? "met" : "MISSED", text
    if (!ok) missed++
  }
  BEGIN {
    least(base, b); least(new, n); least(lines, l)
    printf "%-30s %12s %12s %8s\n", "redraw (least of the rounds)", "base us", "this us", "ratio"
    count = 0
    for (k in n) if (k in b) keys[++count] = k
    # Sorted by name, so the table reads the same every run.
    for (i = 2; i <= count; i++) for (j = i; j > 1 && keys[j - 1] > keys[j]; j--) {
      t = keys[j]; keys[j] = keys[j - 1]; keys[j - 1] = t
    }
    for (i = 1; i <= count; i++) printf "%-30s %12.2f %12.2f %7.3fx\n", keys[i], b[keys[i]], n[keys[i]], n[keys[i]] / b[keys[i]]
    if (count == 0) verdict(0, "no redraw benchmark ran on both sides")
    for (i = 1; i <= count; i++) {
      k = keys[i]; split(k, part, "/"); r = n[k] / b[k]
      verdict(r <= 1.15, sprintf("%s within 15%% of the base: %.3fx", k, r))
      if (part[2] == 20 || part[2] == 5)
        verdict(r <= 1.0, sprintf("%s at scale %s no slower than the base: %.3fx", k, part[2], r))
      if (part[3] == 0 && part[1] == "BM_RedrawLimits")
        verdict(n[k] < 1000, sprintf("%s under 1 ms: %.0f us", k, n[k]))
      if (part[3] == 0 && part[1] == "BM_RedrawStress")
        verdict(n[k] < 8000, sprintf("%s under 8 ms: %.0f us", k, n[k]))
    }
    solid = l["BM_SurfaceSolid/1"]; sdl = l["BM_SdlSoftwareRenderer/1"]
    if (solid > 0 && sdl > 0) verdict(sdl / solid >= 3, sprintf("plan-sized segments at least 3x faster than SDL2: %.2fx", sdl / solid))
    else verdict(0, "plan-sized segments: the line benchmarks did not run")
    solid = l["BM_SurfaceSolid/0"]; sdl = l["BM_SdlSoftwareRenderer/0"]
    if (solid > 0 && sdl > 0) printf "%-7s segments across the screen, SDL2 / ours: %.2fx\n", "report", sdl / solid
    print missed ? missed " targets missed" : "every target met"
    exit missed ? 1 : 0
  }'
