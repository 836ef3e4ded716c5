# The navigation extras in the real window: the wheel (buttons 4 and 5) zooms at the pointer, a
# middle-button drag pans, x cuts the plan at the frame, Home fits the level, c shows the status
# line, F1 the help panel, t the labels, F5 reloads the map and then the file is watched. After
# each step the window must show what plantool render draws for the view the step leads to.
# Usage: bash navigate.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

enter_virtual_screen 640x480
"$PLANTOOL" demo gen.map >/dev/null || fail "plantool demo could not write the level"
read -r sx sy <<<"$(python3 "$SCREEN_PY" start gen.map)" || fail "cannot read the level"
read -r ex ey <<<"$(python3 "$SCREEN_PY" empty gen.map)" || fail "no empty spot in the level"
expect() {  # NAME [SKIPY1 SKIPY2] -- RENDER OPTIONS...: the window shows that render
  local name=$1 skip=()
  shift
  while [ "$1" != -- ]; do skip+=("$1"); shift; done
  shift
  "$PLANTOOL" render gen.map -o "$name.png" "$@" >/dev/null || fail "plantool render $* failed"
  wait_picture "$name" "$name.png" 1 0 0 "${skip[@]}"
}
# Sets sprite 0's tile in the map file (the level's box stays as it is).
retile() {
  python3 - "$1" <<'PY' || fail "cannot change the map file"
import struct, sys
data = bytearray(open("gen.map", "rb").read())
pos = 20
pos += 2 + 40 * struct.unpack_from("<H", data, pos)[0]
pos += 2 + 32 * struct.unpack_from("<H", data, pos)[0]
struct.pack_into("<h", data, pos + 2 + 14, int(sys.argv[1]))
open("gen.map.new", "wb").write(data)
PY
  mv gen.map.new gen.map
}

xdotool mousemove "$ex" "$ey"
start_viewer gen.map
focus_viewer
xdotool mousemove --window "$WID" "$ex" "$ey"
# The wheel and the drag keep the map point under the pointer where it is, so the pointer stays
# on a spot where the hover selection finds nothing.
# Wheel up: scale 49 -> 40, the map point under the pointer stays under it.
px=$ex py=$ey
xdotool click 4
cx=$((sx + 9 * (px - 319))) cy=$((sy + 9 * (py - 192)))
expect wheel_in -- --scale 40 --centre "$cx,$cy"
xdotool click 5  # and down again: 40 -> 48
cx=$((cx - 8 * (px - 319))) cy=$((cy - 8 * (py - 192)))
expect wheel_out -- --scale 48 --centre "$cx,$cy"

# Hold the middle button and move 50 pixels right and 30 down: the view moves with the pointer.
xdotool mousedown 2
for step in 1 2 3 4 5; do
  xdotool mousemove --window "$WID" $((px + 10 * step)) $((py + 6 * step))
  sleep 0.05
done
xdotool mouseup 2
cx=$((cx - 50 * 48)) cy=$((cy - 30 * 48))
expect dragged -- --scale 48 --centre "$cx,$cy"

xdotool key x
expect clipped -- --scale 48 --centre "$cx,$cy" --clip
# In the corner of the plan nothing of the fitted level is near enough to be hovered.
xdotool mousemove --window "$WID" 6 6
xdotool key Home
expect fitted -- --fit --clip
xdotool key c
expect status -- --fit --clip --status 6,6
xdotool key F1
expect help -- --fit --clip --status 6,6 --help-screen
xdotool key Escape  # closes the panel only
expect closed -- --fit --clip --status 6,6
xdotool key t t  # the labels: sector numbers and tags, then wall numbers too
expect labelled -- --fit --clip --status 6,6 --labels walls
xdotool key t  # and off
expect unlabelled -- --fit --clip --status 6,6

# F5 reads the changed file (row 7 then tells of the reload: not compared); from then on a
# save is seen without a key.
retile 1700
xdotool key F5
expect reloaded 449 458 -- --fit --clip --status 6,6
sleep 1.1  # a new modification time
retile 40
expect watched 449 458 -- --fit --clip --status 6,6

xdotool key Escape
wait_exit
[ "$VIEWER_RC" = 0 ] || fail "planview ended with $VIEWER_RC: $(cat err.txt)"
expect_report "navigation run"
echo "ok: wheel in and out, middle drag, x, Home, c, F1, t, F5 and the file watch"
