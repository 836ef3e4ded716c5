# planview under valgrind in a virtual X server, worked through every command; run by scripts/robustness.sh.
# Usage: bash valgrind_tour.bash BINDIR SOURCEDIR WORKDIR
# WORKDIR holds stress.map and names.h; valgrind.log, out.txt and err.txt are left in it. Exit
# code: planview's, 99 for a valgrind finding, 98 when no window appeared, 97 when Esc did not end
# it, 77 when a program the tour needs is missing. Not a CTest test (the name does not end in .sh):
# valgrind makes it take minutes.
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"
[ "$INSIDE" = 1 ] || need_programs valgrind
enter_virtual_screen 1024x768
PV=${ARGS[0]}
cd "$PV" || fail "no work folder $PV"

# The software renderer keeps the system's GL stack out of the run; debug information of
# libraries the system unloads is kept, so their frames are named in the suppressions.
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 valgrind --error-exitcode=99 \
  --leak-check=full --errors-for-leak-kinds=definite,indirect --keep-debuginfo=yes \
  --suppressions="$SRC/fuzz/valgrind.supp" --gen-suppressions=all --log-file="$PV/valgrind.log" \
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
# The extras: picks, links, find, the cut plan, fit, the wheel, a middle drag, status, help, reload.
key Tab; for x in 150 250 350; do at "$x" 180 0.5; done
key l l Tab; at 300 200 1; key l Tab
key f t a g space 0 Return n N f Escape
key x Home c; at 320 200; xdotool click 4 click 4 click 5; sleep 2
xdotool mousedown 2; at 360 230 1; at 380 240 1; xdotool mouseup 2; sleep 1
key F1 Escape F5 x c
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
