# The whole viewer driven like a user: the pointer onto a sprite frames it and writes its
# information line, then '+', 's', 'w' and Esc; the window shows the selection, the console gets
# the level messages and the statistics report.
# Usage: bash interactive.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

enter_virtual_screen 640x480
"$PLANTOOL" demo gen.map >/dev/null || fail "plantool demo could not write the level"

read -r n px py <<<"$(python3 "$SCREEN_PY" hover gen.map)" || fail "no sprite to point at in the level"
read -r ex ey <<<"$(python3 "$SCREEN_PY" empty gen.map)" || fail "no empty spot in the level"
"$PLANTOOL" render gen.map -o start.png >/dev/null || fail "plantool render failed"
"$PLANTOOL" render gen.map --select "$n" -o selected.png >/dev/null || fail "plantool render --select failed"

xdotool mousemove "$ex" "$ey"
start_viewer gen.map
focus_viewer
xdotool mousemove --window "$WID" "$ex" "$ey"
wait_picture start start.png 1 0 0

# Onto the sprite: exactly what the hover selection of sprite n draws.
xdotool mousemove --window "$WID" "$px" "$py"
wait_picture hover selected.png 1 0 0
# The box in the selection colour (light red) around the sprite, and the information line in
# light cyan under the plan: both absent before.
box_before=$(python3 "$SCREEN_PY" count start.png 12 $((px - 20)) $((py - 20)) $((px + 20)) $((py + 20)))
box_after=$(python3 "$SCREEN_PY" count hover.xwd 12 $((px - 20)) $((py - 20)) $((px + 20)) $((py + 20)))
[ "$box_after" -gt "$box_before" ] || fail "no selection box around sprite $n at ($px, $py)"
line_before=$(python3 "$SCREEN_PY" count start.png 11 0 380 639 479)
line_after=$(python3 "$SCREEN_PY" count hover.xwd 11 0 380 639 479)
if [ "$line_before" != 0 ] || [ "$line_after" -le 0 ]; then
  fail "no information line under the plan ($line_before, then $line_after pixels of colour 11)"
fi

# '+' zooms in and redraws: the picture changes.
xdotool key plus
for _ in $(seq 1 50); do
  xwd -silent -id "$WID" >zoomed.xwd
  python3 "$SCREEN_PY" compare zoomed.xwd selected.png >/dev/null || break
  sleep 0.2
done
python3 "$SCREEN_PY" compare zoomed.xwd selected.png >/dev/null && fail "'+' changed nothing on the screen"

xdotool key s
xdotool key w
xdotool key Escape
wait_exit
[ "$VIEWER_RC" = 0 ] || fail "planview ended with $VIEWER_RC: $(cat err.txt)"
grep -qF "Sprite level 0" out.txt || fail "'s' did not print \"Sprite level 0\": $(cat out.txt)"
grep -qF "Wall level 1" out.txt || fail "'w' did not print \"Wall level 1\": $(cat out.txt)"
# The messages come before the report, which the closed window leaves to the console.
[ "$(grep -n 'Wall level 1' out.txt | head -n 1 | cut -d: -f1)" -le "$(grep -n 'STATISTICS' out.txt | cut -d: -f1)" ] ||
  fail "the level messages came after the report"
expect_report "interactive run"
echo "ok: hover over sprite $n, '+', 's', 'w', Esc"
