# Shared steps of the window tests: a scratch level, planview under a virtual X server, screenshots.
# Sourced by the *.sh tests of this folder, which then call test_arguments "$@"; a caller that sets
# BIN (the build's program folder) and SRC (the source tree) itself may source it alone.

# Where the programs and the screen helper are, from BIN and SRC.
find_programs() {
  SCREEN_PY="$SRC/tests/e2e/screen.py"
  PLANVIEW="$BIN/planview"
  PLANTOOL="$BIN/plantool"
}
if [ -n "${BIN:-}" ] && [ -n "${SRC:-}" ]; then find_programs; fi

# The words every test takes: [--inside] BINDIR SOURCEDIR [the test's own words]. --inside marks
# the run under the virtual X server that the first run started (see enter_virtual_screen); sets
# INSIDE, BIN, SRC and ARGS (the test's own words).
test_arguments() {
  INSIDE=0
  if [ "${1:-}" = --inside ]; then
    INSIDE=1
    shift
  fi
  [ "$#" -ge 2 ] || { echo "usage: bash $0 BINDIR SOURCEDIR" >&2; exit 2; }
  BIN=$1
  SRC=$2
  shift 2
  ARGS=("$@")
  find_programs
}

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${SCRATCH:-}" ]; then
    echo "(scratch files kept in $SCRATCH)" >&2
    KEEP_SCRATCH=1
  fi
  exit 1
}

# Runs a command under a virtual X server with a screen of SIZE (WxH); the display number search
# starts at a random place so that tests run side by side do not race for the same one. A server
# that never answered (exit code 3 from wait_display) gets a second try.
xvfb_run() {
  local size=$1 rc
  shift
  for _ in 1 2; do
    xvfb-run -n $((200 + RANDOM % 700)) -a -s "-screen 0 ${size}x24" "$@"
    rc=$?
    [ "$rc" = 3 ] || break
  done
  return $rc
}

# For a test that runs whole inside one virtual X server of SIZE: the first call (INSIDE=0) runs
# the script again under the server, with the same words, and ends with its exit code; inside, it
# waits for the display and moves into a fresh scratch folder.
enter_virtual_screen() {
  if [ "$INSIDE" = 0 ]; then
    need_programs xvfb-run xauth xdotool xwd python3
    xvfb_run "$1" bash "$0" --inside "$BIN" "$SRC" "${ARGS[@]}"
    exit $?
  fi
  wait_display
  make_scratch
  cd "$SCRATCH" || fail "no scratch folder"
}

# When a program the test needs is missing, the test cannot run: it exits 77, which CTest shows as
# skipped, never as passed. Under continuous integration (CI=true), where the setup script has
# installed them all, a missing program fails the test instead.
need_programs() {
  local p
  for p in "$@"; do
    if ! command -v "$p" >/dev/null 2>&1; then
      if [ "${CI:-}" = true ]; then
        echo "FAIL: $p is not installed, and under CI=true no window test may be skipped" >&2
        exit 1
      fi
      echo "SKIP: $p is not installed (scripts/deps.sh installs it)"
      exit 77
    fi
  done
}

# A scratch folder holding the demo level as e1l1.map and its names.h.
make_scratch() {
  SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/planview-e2e.XXXXXX")
  # The remembered settings of these runs stay in the scratch folder, never the user's.
  export PLANVIEW_CONFIG="$SCRATCH/planview.conf"
  # A start that fails under the virtual server prints its message and opens no box to wait on.
  export PLANVIEW_MESSAGE_BOX=0
  KEEP_SCRATCH=0
  trap 'stop_viewer; [ "$KEEP_SCRATCH" = 1 ] || rm -rf "$SCRATCH"' EXIT
  [ -x "$PLANVIEW" ] || fail "no planview program in $BIN"
  [ -x "$PLANTOOL" ] || fail "no plantool program in $BIN"
  if [ -f "$SRC/examples/e1l1.map" ]; then
    cp "$SRC/examples/e1l1.map" "$SCRATCH/e1l1.map"
  else
    "$PLANTOOL" demo "$SCRATCH/e1l1.map" >/dev/null || fail "plantool demo could not write the level"
  fi
  if [ -f "$SRC/examples/names.h" ]; then
    cp "$SRC/examples/names.h" "$SCRATCH/names.h"
  else
    printf '// tile names for the window tests\n#define TESTWALL 0\n#define TESTMARKER 1\n' >"$SCRATCH/names.h"
  fi
}

# Starts planview in the scratch folder (standard input closed, so the last key wait passes at
# once) and waits for its window; sets VIEWER_PID and WID. Now and then, on a freshly started
# virtual X server that answers every other client, planview's first start reports that it found
# no display, and a second start at once reaches it: a start that ends before its window opens
# gets one more try, and a second such end fails the test.
start_viewer() {
  local try
  for try in 1 2; do
    (cd "$SCRATCH" && exec "$PLANVIEW" "$@" </dev/null >"$SCRATCH/out.txt" 2>"$SCRATCH/err.txt") &
    VIEWER_PID=$!
    WID=""
    for _ in $(seq 1 150); do
      WID=$(xdotool search --onlyvisible --name '^planview' 2>/dev/null | head -n 1)
      [ -n "$WID" ] && return 0
      kill -0 "$VIEWER_PID" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$WID" ] && return 0
    kill -0 "$VIEWER_PID" 2>/dev/null && fail "no planview window within 15 s"
    [ "$try" = 1 ] && echo "planview found no display at the first start, starting it again: $(tail -c 120 "$SCRATCH/out.txt")" >&2
  done
  fail "planview ended before its window opened: $(cat "$SCRATCH/out.txt" "$SCRATCH/err.txt")"
}

stop_viewer() {
  if [ -n "${VIEWER_PID:-}" ] && kill -0 "$VIEWER_PID" 2>/dev/null; then
    kill "$VIEWER_PID" 2>/dev/null
    for _ in $(seq 1 30); do
      kill -0 "$VIEWER_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$VIEWER_PID" 2>/dev/null
    wait "$VIEWER_PID" 2>/dev/null
  fi
  VIEWER_PID=""
}

# Waits (up to 10 s) until the virtual X server answers; exit code 3 when it never does, which
# the callers take for a server that failed to start, not for a fault of planview.
wait_display() {
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the virtual X server on $DISPLAY does not answer" >&2
  exit 3
}

# Waits (up to 15 s) until the window shows REF.png at SCALE from (LEFT, TOP), black around it.
# Leaves the last screenshot in $SCRATCH/NAME.xwd.
wait_picture() {  # NAME REF SCALE LEFT TOP [SKIPY1 SKIPY2]: rows SKIPY1..SKIPY2 not compared
  local name=$1 ref=$2 scale=$3 left=$4 top=$5 why=""
  shift 5
  for _ in $(seq 1 75); do
    if xwd -silent -id "$WID" >"$SCRATCH/$name.xwd" 2>/dev/null; then
      why=$(python3 "$SCREEN_PY" compare "$SCRATCH/$name.xwd" "$ref" "$scale" "$left" "$top" "$@") && return 0
    else
      why="the window could not be captured"
    fi
    sleep 0.2
  done
  fail "$name: the window never showed $(basename "$ref") at scale $scale from ($left, $top): $why"
}

# Waits (up to 15 s) for planview to end; sets VIEWER_RC.
wait_exit() {
  for _ in $(seq 1 150); do
    if ! kill -0 "$VIEWER_PID" 2>/dev/null; then
      wait "$VIEWER_PID"
      VIEWER_RC=$?  # read by the tests
      export VIEWER_RC
      VIEWER_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "planview did not end within 15 s of being told to leave"
}

# The window's size as WxH.
window_size() {
  xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: *\([0-9]*x[0-9]*\).*/\1/p'
}

# Gives the window the keyboard (there is no window manager to do it).
focus_viewer() {
  xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
}

expect_report() {
  grep -qF "****** STATISTICS ******" "$SCRATCH/out.txt" || fail "$1: no statistics report on standard output: $(cat "$SCRATCH/out.txt")"
  grep -q "^Number of sprites: " "$SCRATCH/out.txt" || fail "$1: the report has no sprite count"
}

# LABEL: the viewer, told to leave, ends with exit code 0 and its report.
expect_clean_exit() {
  wait_exit
  [ "$VIEWER_RC" = 0 ] || fail "$1: planview ended with $VIEWER_RC: $(cat "$SCRATCH/err.txt")"
  expect_report "$1"
}
