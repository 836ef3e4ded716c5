# The cost of an idle viewer: planview on the demo level under a virtual X server, left alone
# for a while; prints the processor time it used as a percentage of one core (target below 3%).
# With PLANVIEW_IDLE_WATCH=1 the viewer gets F5 first, so it watches its map file while idle.
# Usage: bash idle_cpu.sh BINDIR [SECONDS]   (exit 1 when above the target)
set -u
INSIDE=0
if [ "${1:-}" = --inside ]; then
  INSIDE=1
  shift
fi
BIN=$1
SECONDS_IDLE=${2:-10}
SRC=$(cd "$(dirname "$0")/.." && pwd)
. "$SRC/tests/e2e/xsession.bash"
TARGET=3

if [ "$INSIDE" = 0 ]; then
  for p in xvfb-run xauth xdotool; do
    command -v "$p" >/dev/null 2>&1 || { echo "idle_cpu: $p is not installed" >&2; exit 2; }
  done
  xvfb_run 640x480 bash "$0" --inside "$BIN" "$SECONDS_IDLE"
  exit $?
fi

wait_display
make_scratch
start_viewer e1l1.map
sleep 1  # let start-up and the first picture pass
if [ "${PLANVIEW_IDLE_WATCH:-0}" = 1 ]; then
  focus_viewer
  xdotool key F5
  sleep 1
fi

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks. The command name
# (field 2) is cut off first, as it may hold spaces.
ticks() {
  local stat fields
  stat=$(cat "/proc/$VIEWER_PID/stat") || fail "planview is gone"
  read -r -a fields <<<"${stat##*) }"
  echo $((fields[11] + fields[12]))
}
hz=$(getconf CLK_TCK)
t0=$(date +%s%N)
c0=$(ticks)
sleep "$SECONDS_IDLE"
c1=$(ticks)
t1=$(date +%s%N)
focus_viewer
xdotool key Escape
wait_exit

# Per mille of one core, for one decimal without floating point in the shell.
used=$((c1 - c0))
permille=$((used * 1000 * 1000000000 / (hz * (t1 - t0))))
printf 'idle planview: %d.%d%% of one core over %d s (%d ticks of 1/%d s; target below %d%%)\n' \
  $((permille / 10)) $((permille % 10)) "$SECONDS_IDLE" "$used" "$hz" "$TARGET"
[ "$permille" -lt $((TARGET * 10)) ] || exit 1
