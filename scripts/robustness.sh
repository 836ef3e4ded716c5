#!/usr/bin/env bash
# Proof under hostile input: the libFuzzer targets under AddressSanitizer and
# UndefinedBehaviorSanitizer, plantool under valgrind on every corpus file and on
# generated extreme maps, and planview under valgrind in Xvfb, driven through every
# command. Installs nothing (scripts/deps.sh does), and builds everything it runs, each time, in
# build folders of its own. Any finding fails the script.
#
#   PLANVIEW_FUZZ_TIME  seconds per fuzz target (default 60; they all run side by side)
#   PLANVIEW_STEPS      which parts run (default "fuzz valgrind window")
#   PLANVIEW_KEEP_WORK  set to keep the work directory (logs, artifacts, generated maps)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
fuzz_time="${PLANVIEW_FUZZ_TIME:-60}"
steps=" ${PLANVIEW_STEPS:-fuzz valgrind window} "
work="$(mktemp -d "${TMPDIR:-/tmp}/planview-robustness.XXXXXX")"
failed=0
cleanup() {
  if [ -n "${PLANVIEW_KEEP_WORK:-}" ] || [ "$failed" -ne 0 ]; then
    echo "robustness: work directory kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
fail() {
  echo "robustness: FAIL: $*" >&2
  failed=1
}
want_step() { [[ "$steps" == *" $1 "* ]]; }
. "$top/scripts/configure.bash"

# --- the fuzz build (clang, both sanitizers): the fuzz targets and the extreme-map writer ---
fuzz_build="$top/build-fuzz"
build_fuzz() {  # builds the named targets of the fuzz build, configuring it first
  configure() {
    CC=clang CXX=clang++ configure_build "$top" "$fuzz_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPLANVIEW_FUZZ=ON -DPLANVIEW_WERROR=ON -DPLANVIEW_TESTS=OFF "$@"
  }
  if ! configure -DPLANVIEW_WINDOW=OFF 2>/dev/null; then
    configure -DPLANVIEW_WINDOW=ON || exit 1
  fi
  cmake --build "$fuzz_build" -j "$jobs" --target "$@" >"$work/fuzz-build.log" 2>&1 ||
    { tail -50 "$work/fuzz-build.log"; exit 1; }
}

# --- the extreme maps, written once for the fuzz seeds and the valgrind runs ---------------
extreme=""
extreme_setup() {
  [ -n "$extreme" ] && return 0
  build_fuzz extreme_maps
  extreme="$work/extreme"
  mkdir -p "$extreme"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$fuzz_build/extreme_maps" "$extreme" >"$work/extreme.log" 2>&1 ||
    { cat "$work/extreme.log"; exit 1; }
}

# --- 1. fuzz targets ---------------------------------------------------------------------
fuzz_step() {
  echo "== fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer, ${fuzz_time} s each)"
  local build="$fuzz_build" t c m i pids=() targets=() corpora=()
  build_fuzz fuzz_targets
  extreme_setup
  # Every target the fuzz build lists, with the corpus folder it starts from.
  while read -r t c; do
    if [ -n "$t" ]; then
      targets+=("$t")
      corpora+=("$c")
    fi
  done <"$build/fuzz/fuzz_targets.txt"

  # Each target starts from a copy of its corpus, so the run never writes into the tree; the
  # targets that read levels also start from every level the extreme-map writer wrote.
  i=0
  for t in "${targets[@]}"; do
    c="${corpora[$i]}"
    mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
    cp -r "$top/fuzz/corpus/$c/." "$work/$t/corpus/"
    if [ "$c" = map ]; then
      for m in "$extreme"/*.map; do cp "$m" "$work/$t/corpus/extreme_${m##*/}"; done
    fi
    (
      cd "$work/$t"
      ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/$t" -max_total_time="$fuzz_time" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" corpus >log 2>&1
    ) &
    pids+=("$!")
    i=$((i + 1))
  done
  i=0
  for t in "${targets[@]}"; do
    if wait "${pids[$i]}"; then
      echo "   $t: $(grep -Eo 'number_of_executed_units: *[0-9]+' "$work/$t/log" |
        grep -Eo '[0-9]+$' || echo '?') inputs ($(grep -Eo 'average_exec_per_sec: *[0-9]+' \
        "$work/$t/log" | grep -Eo '[0-9]+$' || echo '?') a second), no finding"
    else
      fail "$t found a fault (a crash, a sanitizer report, a leak or a time-out):"
      grep -E 'ERROR|runtime error|SUMMARY|Test unit written|_fuzz: ' "$work/$t/log" |
        head -20 >&2 || true
      tail -40 "$work/$t/log" >&2
      ls -l "$work/$t/artifacts" >&2
    fi
    i=$((i + 1))
  done
}

# --- shared by 2 and 3: the plain programs, the extreme maps, a names file ---------------
# The programs valgrind watches are built here every time, without sanitizers (valgrind and
# the sanitizers do not mix), so a run never tests binaries older than the tree.
plain_setup() {
  plain="$top/build-valgrind"
  configure_build "$top" "$plain" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANVIEW_WINDOW=ON \
    -DPLANVIEW_WERROR=ON -DPLANVIEW_TESTS=OFF -DPLANVIEW_SANITIZE=OFF -DPLANVIEW_FUZZ=OFF ||
    exit 1
  cmake --build "$plain" -j "$jobs" --target plantool planview >"$work/plain-build.log" 2>&1 ||
    { tail -50 "$work/plain-build.log"; exit 1; }
  extreme_setup
  names_h="$work/names.h"
  printf '%s\n' '// invented tile names' '#define GLOWMARK 1' '#define REBIRTH 9' \
    '#define CRATE 40' '#define STARTPAD 1405' '#define ROAMER 1700' '' >"$names_h"
}

# --- 2. plantool under valgrind ----------------------------------------------------------
run_one() {  # one tab-separated job line: id, then plantool's arguments
  local a id
  IFS=$'\t' read -r -a a <<<"$1"
  id="${a[0]}"
  a=("${a[@]:1}")
  a=("${a[@]//@PNG@/$VG/$id.png}")
  (cd "$VG/run" && timeout 900 valgrind -q --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --log-file="$VG/$id.vg" \
    "$PLANTOOL" "${a[@]}" >"$VG/$id.out" 2>"$VG/$id.err" </dev/null)
  echo "$?" >"$VG/$id.rc"
  rm -f "$VG/$id.png"
}

valgrind_step() {
  echo "== plantool under valgrind on every corpus file and on extreme maps"
  local vg="$work/valgrind" joblist="$work/valgrind/jobs" n=0 bad=0 m f line id rc demo
  mkdir -p "$vg/run"
  cp "$names_h" "$vg/run/names.h"
  demo="$top/examples/e1l1.map"
  [ -f "$demo" ] || demo="$top/fuzz/corpus/map/two_rooms.map"
  : >"$joblist"
  add_job() {
    n=$((n + 1))
    (IFS=$'\t'; printf '%s\t%s\n' "job$n" "$*") >>"$joblist"
  }
  for m in "$top"/fuzz/corpus/map/* "$extreme"/*.map "$demo"; do
    add_job stats "$m"
    add_job stats --json "$m"
    add_job check "$m"
    add_job dump "$m" sector 0
    add_job dump "$m" wall 0
    add_job dump "$m" sector 32767
    add_job dump "$m" wall 65534
    add_job info "$m" 0
    add_job render "$m" -o @PNG@
    add_job render "$m" -o @PNG@ --zoom 40 --centre -2147483648,2147483647 --select 0
    add_job render "$m" -o @PNG@ --scale 2 --centre 2147483647,-2147483648 --wall-level 1
    # Drawing sector by sector follows each sector's walls as often as its wall count says;
    # on the 65535-sector maps that is billions of steps, minutes under valgrind.
    if [ "$(stat -c %s "$m")" -lt 1000000 ]; then
      add_job render "$m" -o @PNG@ --method sectors --zoom -300 --sprite-level 0 --wall-level 2
    fi
    add_job find --json "$m" tile 0
    add_job links "$m" sector 0
    # Sectors that all list one long wall run: every sector matched, linked and marked.
    case "$m" in
      */shared_run*)
        add_job render "$m" -o @PNG@ --find "tile 0"
        add_job render "$m" -o @PNG@ --pick sector:1 --status 320,200
        add_job svg "$m" -o @PNG@ --find "tile 0" --labels sectors,walls,tags
        add_job svg "$m" -o @PNG@ --links sector:0
        ;;
    esac
  done
  # Batches: every corpus file and extreme map in one run, read by worker processes.
  add_job stats --json "$top"/fuzz/corpus/map/* "$extreme"/*.map
  add_job check --json --strict "$top"/fuzz/corpus/map/* "$extreme"/*.map
  for f in "$top"/fuzz/corpus/names/* "$extreme"/*.h; do
    add_job info "$extreme/stress.map" 1 --names "$f"
    add_job render "$demo" -o @PNG@ --select 2 --names "$f"
  done

  export -f run_one
  # shellcheck disable=SC2016  # "$1" belongs to the inner shell
  VG="$vg" PLANTOOL="$plain/plantool" \
    xargs -d '\n' -P "$jobs" -n 1 bash -c 'run_one "$1"' _ <"$joblist" || true

  while IFS= read -r line; do
    id="${line%%$'\t'*}"
    rc="$(cat "$vg/$id.rc" 2>/dev/null || echo missing)"
    case "$rc" in
      0 | 1 | 2 | 3) ;;  # plantool's own outcomes
      *)
        bad=$((bad + 1))
        fail "plantool $(tr '\t' ' ' <<<"${line#*$'\t'}") gave $rc (99: valgrind error or leak, 124: time-out)"
        head -40 "$vg/$id.vg" >&2 || true
        head -5 "$vg/$id.err" >&2 || true
        ;;
    esac
  done <"$joblist"
  echo "   $n plantool runs under valgrind, $bad with a finding"
}

# --- 3. planview under valgrind in Xvfb ---------------------------------------------------
window_step() {
  echo "== planview under valgrind in Xvfb on the stress level, through every command"
  local pv="$work/planview" rc=0 want
  mkdir -p "$pv"
  cp "$extreme/stress.map" "$pv/"
  cp "$names_h" "$pv/names.h"
  timeout 1200 bash "$top/tests/e2e/valgrind_tour.bash" "$plain" "$top" "$pv" >"$pv/tour.log" 2>&1 ||
    rc=$?
  case "$rc" in
    0) ;;
    77) fail "the window tour could not run: $(tail -1 "$pv/tour.log")" ;;
    99) fail "planview under valgrind: a memory error or a leak of ours"
        grep -v '^==[0-9]*== *$' "$pv/valgrind.log" | head -100 >&2 ;;
    *) fail "planview run ended with $rc"
       tail -20 "$pv/tour.log" >&2
       tail -20 "$pv/err.txt" >&2
       tail -40 "$pv/valgrind.log" >&2 ;;
  esac
  for want in "****** STATISTICS ******" "Number of walls: 65535" "Number of sprites: 65535" \
    "Core left now is"; do
    grep -qF "$want" "$pv/out.txt" || { fail "planview's output lacks \"$want\""; rc=1; }
  done
  if [ "$rc" = 0 ]; then
    echo "   planview went through every command, printed its report and leaked nothing"
  fi
}

want_step fuzz && fuzz_step
if want_step valgrind || want_step window; then plain_setup; fi
want_step valgrind && valgrind_step
want_step window && window_step

if [ "$failed" -ne 0 ]; then
  echo "== robustness: FAILED"
  exit 1
fi
echo "== robustness: no finding"
