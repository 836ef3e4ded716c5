#!/usr/bin/env bash
# Proof under hostile input: the libFuzzer targets under AddressSanitizer and
# UndefinedBehaviorSanitizer, plantool under valgrind on every corpus file and on
# generated extreme maps, and planview under valgrind in Xvfb, driven through every
# command. Installs nothing (scripts/deps.sh does). Any finding fails the script.
#
#   PLANVIEW_FUZZ_TIME  seconds per fuzz target (default 60; the three run side by side)
#   PLANVIEW_STEPS      which parts run (default "fuzz valgrind window")
#   PLANVIEW_KEEP_WORK  set to keep the work directory (logs, artifacts, generated maps)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
fuzz_time="${PLANVIEW_FUZZ_TIME:-60}"
steps=" ${PLANVIEW_STEPS:-fuzz valgrind window} "
work="$(mktemp -d "${TMPDIR:-/tmp}/planview-robustness.XXXXXX")"
failed=0
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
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

# --- 1. fuzz targets ---------------------------------------------------------------------
fuzz_step() {
  echo "== fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer, ${fuzz_time} s each)"
  local build="$top/build-fuzz" t i pids=()
  configure() {
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPLANVIEW_FUZZ=ON -DPLANVIEW_TESTS=OFF -DPLANVIEW_BENCH=OFF "$@" \
      >"$work/fuzz-configure.log" 2>&1
  }
  if ! configure -DPLANVIEW_WINDOW=OFF; then
    configure -DPLANVIEW_WINDOW=ON || { cat "$work/fuzz-configure.log"; exit 1; }
  fi
  cmake --build "$build" -j "$jobs" --target map_fuzz names_fuzz input_fuzz \
    >"$work/fuzz-build.log" 2>&1 || { tail -50 "$work/fuzz-build.log"; exit 1; }

  # Each target starts from a copy of its corpus, so the run never writes into the tree.
  for t in map names input; do
    mkdir -p "$work/fuzz-$t/corpus" "$work/fuzz-$t/artifacts"
    cp -r "$top/fuzz/corpus/$t/." "$work/fuzz-$t/corpus/"
    (
      cd "$work/fuzz-$t"
      ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/${t}_fuzz" -max_total_time="$fuzz_time" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/fuzz-$t/artifacts/" corpus >log 2>&1
    ) &
    pids+=("$!")
  done
  i=0
  for t in map names input; do
    if wait "${pids[$i]}"; then
      echo "   ${t}_fuzz: $(grep -Eo 'number_of_executed_units: *[0-9]+' "$work/fuzz-$t/log" |
        grep -Eo '[0-9]+$' || echo '?') inputs, no finding"
    else
      fail "${t}_fuzz found a fault (a crash, a sanitizer report, a leak or a time-out):"
      grep -E 'ERROR|runtime error|SUMMARY|Test unit written|_fuzz: ' "$work/fuzz-$t/log" |
        head -20 >&2 || true
      tail -40 "$work/fuzz-$t/log" >&2
      ls -l "$work/fuzz-$t/artifacts" >&2
    fi
    i=$((i + 1))
  done
}

# --- shared by 2 and 3: the plain programs, the extreme maps, a names file ---------------
plain_setup() {
  plain="$top/build-test"
  if [ ! -x "$plain/plantool" ] || [ ! -x "$plain/planview" ]; then
    plain="$top/build-valgrind"
    cmake -S "$top" -B "$plain" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLANVIEW_TESTS=OFF \
      >"$work/plain-configure.log" 2>&1 || { cat "$work/plain-configure.log"; exit 1; }
    cmake --build "$plain" -j "$jobs" --target plantool planview >"$work/plain-build.log" 2>&1 ||
      { tail -50 "$work/plain-build.log"; exit 1; }
  fi
  extreme="$work/extreme"
  mkdir -p "$extreme"
  c++ -std=c++20 -O2 -o "$work/extreme_maps" "$top/fuzz/extreme_maps.cpp"
  "$work/extreme_maps" "$extreme"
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
  cat >"$pv/drive.sh" <<'EOF'
#!/usr/bin/env bash
# Runs on the Xvfb display: starts planview under valgrind and works every command.
set -u
cd "$PV"
# The software renderer keeps the system's GL stack out of the run; debug information of
# libraries the system unloads is kept, so their frames are named in the suppressions.
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 valgrind --error-exitcode=99 \
  --leak-check=full --errors-for-leak-kinds=definite,indirect --keep-debuginfo=yes \
  --suppressions="$TOP/fuzz/valgrind.supp" --gen-suppressions=all --log-file="$PV/valgrind.log" \
  "$PLANVIEW" stress.map </dev/null >"$PV/out.txt" 2>"$PV/err.txt" &
pid=$!
win=""
for _ in $(seq 1 300); do
  win="$(xdotool search --name '^planview' 2>/dev/null | head -1)"
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
if [ -z "$win" ]; then
  echo "no planview window appeared" >&2
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 98
fi
sleep 5  # the first drawing of the stress level, under valgrind
xdotool windowfocus "$win" 2>/dev/null || true
at() { xdotool mousemove --window "$win" "$1" "$2"; sleep "${3:-1}"; }
key() { for k in "$@"; do xdotool key "$k"; sleep 1; done; }
at 319 192 2
key plus plus minus slash question 8 M S S d d i
key m s w Up Down Left Right m
key s s s s s w w
# Hover across the plan, then the buttons: right, Shift+right, both, the pen, drag mode.
for x in 100 200 300 400 500; do at "$x" 150 0.5; done
at 320 200; xdotool click 3; sleep 3
at 300 180; xdotool keydown shift click 3 keyup shift; sleep 3
at 330 210; xdotool mousedown 1 mousedown 3; sleep 2; xdotool mouseup 1 mouseup 3; sleep 3
at 200 200; key asterisk
xdotool mousedown 1; sleep 1
for x in 220 260 300 340 380; do at "$x" $((x / 2 + 100)) 0.5; done
xdotool mouseup 1; sleep 2
key d; at 250 250; xdotool mousedown 3; sleep 2; at 260 260 2; xdotool mouseup 3; sleep 2; key d
key Escape
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "planview did not end after Esc" >&2
  kill "$pid"
  wait "$pid"
  exit 97
fi
wait "$pid"
EOF
  # A server of our own; it picks a free display number itself and writes it to fd 3, so
  # runs side by side never race for one.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$pv/display" >"$pv/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$pv/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$pv/display" ]; then
    fail "Xvfb did not start"
    cat "$pv/xvfb.log" >&2
    return
  fi
  DISPLAY=":$(head -1 "$pv/display")" PV="$pv" TOP="$top" PLANVIEW="$plain/planview" \
    timeout 1200 bash "$pv/drive.sh" || rc=$?
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  case "$rc" in
    0) ;;
    99) fail "planview under valgrind: a memory error or a leak of ours"
        grep -v '^==[0-9]*== *$' "$pv/valgrind.log" | head -100 >&2 ;;
    *) fail "planview run ended with $rc"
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
