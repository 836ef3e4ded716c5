# The real window: without a display start-up fails with exit code 2; under a virtual X server the
# window shows exactly what plantool render draws, at the largest whole scale, letterboxed when
# resized, and leaving by Esc, by closing the window or by SIGTERM still prints the report.
# Usage: bash window.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

# One case, run inside its own virtual X server.
#   SCREEN   the X screen size
#   START    the window size planview must open with
#   RESIZE   the size the window is then given, or -
#   SCALE LEFT TOP  where the screen must then stand in the window
#   POINTER  none: the pointer stays outside the window; hover: it moves onto a sprite
#   LEAVE    esc, close (the window manager's close request), or term (SIGTERM to the process)
run_case() {
  local screen=$1 start=$2 resize=$3 scale=$4 left=$5 top=$6 pointer=$7 leave=$8
  local label="screen $screen, window $start, resized to $resize, pointer $pointer, leave by $leave"
  local sw=${screen%x*} sh=${screen#*x}
  wait_display
  make_scratch
  cd "$SCRATCH" || fail "no scratch folder"
  # The pointer stays where planview first reads it: the middle of a screen-sized window, or a
  # corner outside a window that does not fill the screen. The hover selection then looks at
  # screen pixel (320, 240), so the start-up picture is the render with whatever sprite is there.
  if [ "$start" = "$screen" ]; then xdotool mousemove 320 240; else xdotool mousemove $((sw - 1)) $((sh - 1)); fi
  local first
  first=$(python3 "$SCREEN_PY" at e1l1.map 320 240) || fail "cannot read the demo level"
  if [ "$first" -ge 0 ]; then
    "$PLANTOOL" render e1l1.map --select "$first" -o ref.png >/dev/null || fail "plantool render failed"
  else
    "$PLANTOOL" render e1l1.map -o ref.png >/dev/null || fail "plantool render failed"
  fi

  start_viewer e1l1.map
  local title
  title=$(xdotool getwindowname "$WID")
  [ "$title" = "planview — e1l1.map" ] || fail "$label: the window is titled '$title'"
  [ "$(window_size)" = "$start" ] || fail "$label: the window opened at $(window_size), not $start"
  if [ "$resize" != "-" ]; then
    xdotool windowmove --sync "$WID" 0 0 2>/dev/null || xdotool windowmove "$WID" 0 0
    xdotool windowsize --sync "$WID" "${resize%x*}" "${resize#*x}" 2>/dev/null ||
      xdotool windowsize "$WID" "${resize%x*}" "${resize#*x}"
    [ "$(window_size)" = "$resize" ] || fail "$label: the window could not be resized to $resize"
  fi
  wait_picture start ref.png "$scale" "$left" "$top"

  if [ "$pointer" = hover ]; then
    local target n px py
    target=$(python3 "$SCREEN_PY" hover e1l1.map) || fail "the demo level has no sprite to point at"
    read -r n px py <<<"$target"
    "$PLANTOOL" render e1l1.map --select "$n" -o selected.png >/dev/null || fail "plantool render --select failed"
    # The middle of the sprite's screen pixel, in window units.
    xdotool mousemove --window "$WID" $((left + scale * px + scale / 2)) $((top + scale * py + scale / 2))
    wait_picture hover selected.png "$scale" "$left" "$top"
  fi

  if [ "$leave" = close ]; then
    python3 "$SCREEN_PY" close "$WID" || fail "$label: could not ask the window to close"
  elif [ "$leave" = term ]; then
    kill -TERM "$VIEWER_PID" || fail "$label: could not send SIGTERM"
  else
    focus_viewer
    xdotool key Escape
  fi
  expect_clean_exit "$label"
  echo "ok: $label"
}

if [ "$INSIDE" = 1 ]; then
  run_case "${ARGS[@]}"
  exit 0
fi

# Without any display, the graphics screen cannot be opened: one message, exit code 2, no report.
make_scratch
(cd "$SCRATCH" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$PLANVIEW" e1l1.map </dev/null >out.txt 2>err.txt)
rc=$?
[ "$rc" = 2 ] || fail "without a display planview ended with $rc, not 2: $(cat "$SCRATCH/out.txt")"
grep -q "Problem loading graphics driver - ..*" "$SCRATCH/out.txt" ||
  fail "without a display the message is: $(cat "$SCRATCH/out.txt")"
grep -qF "STATISTICS" "$SCRATCH/out.txt" && fail "without a display the report was printed"
echo "ok: no display gives: $(grep -o 'Problem loading graphics driver - .*' "$SCRATCH/out.txt")"
rm -rf "$SCRATCH"

need_programs xvfb-run xauth xdotool xwd python3

status=0
#        SCREEN     START     RESIZE    SCALE LEFT TOP POINTER LEAVE
while read -r screen start resize scale left top pointer leave; do
  [ -z "$screen" ] && continue
  xvfb_run "$screen" bash "$0" --inside "$BIN" "$SRC" "$screen" "$start" "$resize" "$scale" "$left" "$top" "$pointer" "$leave" ||
    status=1
done <<'EOF'
640x480   640x480   -         1 0   0   none  esc
640x480   640x480   -         1 0   0   hover close
640x480   640x480   -         1 0   0   hover term
1600x1200 1280x960  -         2 0   0   none  close
1600x1200 1280x960  1000x700  1 180 110 none  esc
1600x1200 1280x960  1500x1100 2 110 70  hover esc
EOF
exit $status
