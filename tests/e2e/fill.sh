# Fill mode in the real window: under a virtual X server the window shows what plantool render
# --size draws at the window's drawable size divided by the factor, the remainder black and the
# screen centred; it follows resizes, falls back to the letterboxed classic picture in a window
# too small for the factor, F11 turns it on and off (the setting written to the case's own
# settings file), and the pointer picks the sprite under it on the larger screen.
# Usage: bash fill.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

# One case, run inside its own virtual X server.
#   SCREEN  the X screen size
#   START   --fill, --fill=N, remembered (no option, "fill = 1" in the settings file) or classic
#   STEP... what is done and what the window must then show, as ACT:WxH/SCALE+LEFT+TOP: ACT is
#           the window's size when it opens (the first step), a size it is then given, or F11;
#           WxH the screen, shown at SCALE from (LEFT, TOP) of the window
run_case() {
  local screen=$1 start=$2
  shift 2
  local sw=${screen%x*} sh=${screen#*x}
  local label="screen $screen, start $start"
  wait_display
  make_scratch
  cd "$SCRATCH" || fail "no scratch folder"
  # The pointer stays in the X screen's corner, outside the window, which the steps keep at
  # smaller sizes; planview then holds it at the screen's centre, moved in proportion when the
  # screen changes size, a pixel or so from the classic screen's (320, 240) relative to the
  # centre mark. The pictures are drawn with nothing selected, so no sprite may be that near.
  xdotool mousemove $((sw - 1)) $((sh - 1))
  local px py
  for px in 319 320 321; do
    for py in 239 240 241; do
      [ "$(python3 "$SCREEN_PY" at e1l1.map "$px" "$py")" = -1 ] ||
        fail "a sprite of the demo level lies under the pointer's place ($px, $py): the pictures would show it selected"
    done
  done

  local option=() fill=0
  case "$start" in
    --fill*) option=("$start") fill=1 ;;
    remembered)
      printf '# a remembered fill mode\nfill = 1\n' >"$PLANVIEW_CONFIG"
      fill=1
      ;;
    classic) ;;
    *) fail "unknown start $start" ;;
  esac
  start_viewer "${option[@]}" e1l1.map

  local step n=0 act shown size scale left top moved=0 ref picked=() sprite
  for step in "$@"; do
    n=$((n + 1))
    act=${step%%:*} shown=${step#*:}
    size=${shown%%/*} shown=${shown#*/}
    scale=${shown%%+*} shown=${shown#*+}
    left=${shown%%+*} top=${shown#*+}
    label="screen $screen, start $start, step $n ($step)"
    if [ "$n" = 1 ]; then
      [ "$(window_size)" = "$act" ] || fail "$label: the window opened at $(window_size), not $act"
    elif [ "$act" = F11 ]; then
      focus_viewer
      xdotool key F11
      fill=$((1 - fill))
    elif [ "$act" = hover ]; then
      [ "$n" = "$#" ] || fail "$label: the pointer is left on the sprite, so hover is the last step"
      local target
      target=$(python3 "$SCREEN_PY" hover e1l1.map) || fail "the demo level has no sprite to point at"
      read -r sprite px py <<<"$target"
      # The sprite's classic pixel moved by the centre marks' difference: the larger screen's is
      # the halved sum of its plan area's edges, 5 and width - 6, 5 and height - 101.
      local w=${size%x*} h=${size#*x}
      px=$((px + (w - 1) / 2 - 319)) py=$((py + (h - 96) / 2 - 192))
      picked=(--select "$sprite")
      xdotool mousemove --window "$WID" $((left + scale * px + scale / 2)) $((top + scale * py + scale / 2))
    else
      if [ "$moved" = 0 ]; then
        xdotool windowmove --sync "$WID" 0 0 2>/dev/null || xdotool windowmove "$WID" 0 0
        moved=1
      fi
      xdotool windowsize --sync "$WID" "${act%x*}" "${act#*x}" 2>/dev/null ||
        xdotool windowsize "$WID" "${act%x*}" "${act#*x}"
      [ "$(window_size)" = "$act" ] || fail "$label: the window could not be resized to $act"
    fi
    # Fill mode's screen is render --size's; out of fill mode it is the plain render.
    ref=step$n.png
    if [ "$fill" = 1 ]; then
      "$PLANTOOL" render e1l1.map --size "$size" "${picked[@]}" -o "$ref" >/dev/null ||
        fail "plantool render --size $size ${picked[*]} failed"
    else
      [ "$size" = 640x480 ] || fail "$label: the table gives the classic screen the size $size"
      "$PLANTOOL" render e1l1.map "${picked[@]}" -o "$ref" >/dev/null || fail "plantool render ${picked[*]} failed"
    fi
    wait_picture "step$n" "$ref" "$scale" "$left" "$top"
    if [ "$act" = F11 ]; then
      grep -qx "fill = $fill" "$PLANVIEW_CONFIG" ||
        fail "$label: F11 left the settings file as: $(cat "$PLANVIEW_CONFIG" 2>/dev/null)"
    fi
  done

  focus_viewer
  xdotool key Escape
  expect_clean_exit "$label"
  echo "ok: screen $screen, start $start: $*"
}

if [ "$INSIDE" = 1 ]; then
  run_case "${ARGS[@]}"
  exit 0
fi

need_programs xvfb-run xauth xdotool xwd python3

# The factor is --fill=N's, else one per 1200 rows of the display begun (1 on a 1200-row screen,
# 2 on a 2400-row one). A window opens at the classic screen's largest whole scale that fits.
status=0
#        SCREEN    START      STEPS: ACT:SCREEN/SCALE+LEFT+TOP
while read -r screen start steps; do
  [ -z "$screen" ] && continue
  # shellcheck disable=SC2086  # the steps are words
  xvfb_run "$screen" bash "$0" --inside "$BIN" "$SRC" "$screen" "$start" $steps || status=1
done <<'EOF'
1600x1200 --fill     1280x960:1280x960/1+0+0  1001x701:1001x701/1+0+0  hover:1001x701/1+0+0
1600x1200 classic    1280x960:640x480/2+0+0   F11:1280x960/1+0+0       1000x700:1000x700/1+0+0  F11:640x480/1+180+110
1600x2400 remembered 1280x960:640x480/2+0+0   1500x1100:750x550/2+0+0  F11:640x480/2+110+70
2400x1800 --fill=3   1920x1440:640x480/3+0+0  2005x1502:668x500/3+0+1  2000x1500:666x500/3+1+0  hover:666x500/3+1+0
1600x1200 --fill=2   1280x960:640x480/2+0+0   1000x700:640x480/1+180+110  1500x1100:750x550/2+0+0  F11:640x480/2+110+70
EOF
exit $status
