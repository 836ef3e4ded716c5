# Keys held with left Alt, Super or Ctrl run no command in the real window: after a burst of such
# chords the window still shows the start-up plan, then plain '+' zooms and plain '8' inserts a
# sprite as always; Ctrl+[ leaves like Esc, and the report title after "Sprite level 0" starts a
# line of its own.
# Usage: bash modkeys.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

enter_virtual_screen 640x480
read -r cx cy <<<"$(python3 "$SCREEN_PY" start e1l1.map)" || fail "cannot read the level"
[ "$(python3 "$SCREEN_PY" at e1l1.map 0 0)" = -1 ] || fail "the level has a sprite under the corner"
"$PLANTOOL" render e1l1.map --scale 49 --centre "$cx,$cy" -o start.png >/dev/null || fail "plantool render failed"
"$PLANTOOL" render e1l1.map --scale 40 --centre "$cx,$cy" -o zoomed.png >/dev/null || fail "plantool render failed"
"$PLANTOOL" render e1l1.map --scale 40 --centre "$cx,$cy" --sprite-level 0 -o level0.png >/dev/null ||
  fail "plantool render failed"

xdotool mousemove 0 0
start_viewer e1l1.map
focus_viewer
xdotool mousemove --window "$WID" 0 0
# The hover selection off, so the pointer selects nothing along the way.
xdotool key S
wait_picture start start.png 1 0 0

# Each of these would change the view, the drawing or the clear method, insert a sprite, select
# one or leave, were its modifier let through: Alt and Super give no command at all, Ctrl with a
# digit or a symbol gives nothing.
chords="alt+8 alt+m alt+s alt+w alt+equal alt+plus alt+minus alt+slash alt+asterisk alt+Up alt+Left
        alt+Escape alt+shift+s super+8 super+m super+plus super+Escape super+Up ctrl+8 ctrl+equal
        ctrl+minus ctrl+plus ctrl+slash ctrl+asterisk"
for k in $chords; do
  xdotool key --delay 30 "$k"
done
# The chords are all read before a plain key that comes after them: the first picture that
# shows '+' done shows whatever the chords did too.
xdotool key plus
wait_picture chords zoomed.png 1 0 0
kill -0 "$VIEWER_PID" 2>/dev/null || fail "a chord made planview leave"

# Plain '8' still inserts a sprite at the view centre: the picture changes.
xdotool key 8
changed=0
for _ in $(seq 1 75); do
  xwd -silent -id "$WID" >inserted.xwd 2>/dev/null &&
    ! python3 "$SCREEN_PY" compare inserted.xwd zoomed.png 1 0 0 >/dev/null && changed=1 && break
  sleep 0.2
done
[ "$changed" = 1 ] || fail "plain '8' inserted no sprite"

# Sprite level 0 hides every sprite, the inserted one too; with the clear method still off
# the redraw clears the level message away.
xdotool key s
wait_picture level0 level0.png 1 0 0

# Ctrl+[ is Esc.
xdotool key ctrl+bracketleft
wait_exit
[ "$VIEWER_RC" = 0 ] || fail "planview ended with $VIEWER_RC: $(cat err.txt)"
messages=$(grep -o "Sprite level [0-9]\|Wall level [0-9]" out.txt | tr '\n' ',')
[ "$messages" = "Sprite level 0," ] || fail "the console got the level messages '$messages'"
expect_report "modkeys"
python3 - out.txt <<'EOF' || fail "the report title does not start its own line: $(cat out.txt)"
import sys
text = open(sys.argv[1], encoding="latin-1").read()
sys.exit(0 if "Sprite level 0\n****** STATISTICS ******\nNumber of sectors: " in text else 1)
EOF
echo "ok: no chord ran a command, '+' and '8' did, Ctrl+[ left, the title has its own line"
