# Keys and right clicks typed into the real window reach the viewer as the console and pointer
# driver gave them: after each row of the table the window must show what plantool render draws
# for the view state the row leads to, and the console must get exactly the level messages.
# Usage: bash keys.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

enter_virtual_screen 640x480
read -r cx cy <<<"$(python3 "$SCREEN_PY" start e1l1.map)" || fail "cannot read the level"
# The pointer waits in the top left corner, on the frame, where the hover selection finds nothing.
[ "$(python3 "$SCREEN_PY" at e1l1.map 0 0)" = -1 ] || fail "the level has a sprite under the corner"
xdotool mousemove 0 0
start_viewer e1l1.map
focus_viewer
xdotool mousemove --window "$WID" 0 0

# ACTIONS: xdotool key names, or click3@X,Y / lshift+click3@X,Y / rshift+click3@X,Y (a right
# click at a screen pixel, with a Shift key held). Then the view the row must leave: the scale,
# the centre as offsets from the player start in map units, the sprite and wall levels.
# 'S' first turns the hover selection off, so the pointer selects nothing along the way.
# Pan steps are ten times the scale; a right click centres on the map point under the pointer,
# (pixel - (319, 192)) * scale from the centre, then zooms in, or out with Shift held.
row=0
while IFS='|' read -r actions scale dx dy sl wl; do
  actions=$(echo "$actions" | xargs)
  [ -z "$actions" ] && continue
  case "$actions" in "#"*) continue ;; esac
  row=$((row + 1))
  scale=${scale// /} sl=${sl// /} wl=${wl// /}
  for a in $actions; do
    case "$a" in
      *click3@*)
        xy=${a#*@}
        mod=${a%%+click3@*}
        [ "$mod" = "$a" ] && mod=""
        case "$mod" in
          lshift) xdotool keydown Shift_L ;;
          rshift) xdotool keydown Shift_R ;;
        esac
        xdotool mousemove --window "$WID" "${xy%,*}" "${xy#*,}"
        sleep 0.1
        xdotool click 3
        sleep 0.2
        case "$mod" in
          lshift) xdotool keyup Shift_L ;;
          rshift) xdotool keyup Shift_R ;;
        esac
        xdotool mousemove --window "$WID" 0 0
        ;;
      *) xdotool key --delay 20 "$a" ;;
    esac
  done
  sleep 0.3
  "$PLANTOOL" render e1l1.map --scale "$scale" --centre "$((cx + dx)),$((cy + dy))" \
    --sprite-level "$sl" --wall-level "$wl" -o "row$row.png" >/dev/null ||
    fail "plantool render failed for row $row"
  wait_picture "row$row" "row$row.png" 1 0 0
  echo "ok: $actions"
done <<'EOF'
# ACTIONS                                                   | SCALE | DX   | DY   | SL | WL
S                                                           | 49    | 0    | 0    | 5  | 0
plus                                                        | 40    | 0    | 0    | 5  | 0
minus                                                       | 48    | 0    | 0    | 5  | 0
equal                                                       | 40    | 0    | 0    | 5  | 0
Up                                                          | 40    | 0    | -400 | 5  | 0
Left                                                        | 40    | -400 | -400 | 5  | 0
Down Right                                                  | 40    | 0    | 0    | 5  | 0
s                                                           | 40    | 0    | 0    | 0  | 0
w                                                           | 40    | 0    | 0    | 0  | 1
# Keys bound to nothing (the extras' keys aside), and 'i' with nothing selected, 'd' and 'M'
# that show nothing: no change.
F10 F12 End Prior Next Insert Delete BackSpace Return D I W bar i d M  | 40 | 0 | 0 | 0 | 1
# Back to click mode; then typed in one go: none may be lost, and the order counts.
d plus plus minus                                           | 32    | 0    | 0    | 0  | 1
click3@329,202                                              | 26    | 320  | 320  | 0  | 1
lshift+click3@319,192                                       | 31    | 320  | 320  | 0  | 1
rshift+click3@309,182                                       | 37    | 10   | 10   | 0  | 1
s s                                                         | 37    | 10   | 10   | 2  | 1
EOF

focus_viewer
xdotool key Escape
wait_exit
[ "$VIEWER_RC" = 0 ] || fail "planview ended with $VIEWER_RC: $(cat err.txt)"
messages=$(grep -o "Sprite level [0-9]\|Wall level [0-9]" out.txt | tr '\n' ',')
[ "$messages" = "Sprite level 0,Wall level 1,Sprite level 1,Sprite level 2," ] ||
  fail "the console got the level messages '$messages'"
expect_report "keys"
echo "ok: Esc, and the level messages in order"
