# The inspection keys typed into the real window: Tab and the pointer on a wall pick it, l shows
# its links, f runs a query and n steps to the next match. After each the window must show what
# plantool render draws for the same steps. Then the hostile level whose 65535 sectors all list
# one long wall run: the find that marks every one of them, and SIGTERM leaving with the report.
# Usage: bash inspect.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

enter_virtual_screen 640x480
"$PLANTOOL" demo gen.map >/dev/null || fail "plantool demo could not write the level"
read -r wall wx wy <<<"$(python3 "$SCREEN_PY" wall gen.map)" || fail "no wall to point at in the level"
read -r ex ey <<<"$(python3 "$SCREEN_PY" empty gen.map)" || fail "no empty spot in the level"
render() {  # NAME OPTIONS...: plantool render's picture for those steps
  local name=$1
  shift
  "$PLANTOOL" render gen.map -o "$name.png" "$@" >/dev/null || fail "plantool render $* failed"
}
render picked --pick "wall:$wall"
render linked --links "wall:$wall"
render found --find "class enemy"
render second --find "class enemy" --match 2

xdotool mousemove "$ex" "$ey"
start_viewer gen.map
focus_viewer
xdotool mousemove --window "$WID" "$ex" "$ey"

xdotool key Tab
sleep 0.2
xdotool mousemove --window "$WID" "$wx" "$wy"
wait_picture picked picked.png 1 0 0
xdotool key l
wait_picture linked linked.png 1 0 0
# S stops the hover so that the pointer picks nothing once the view moves; l again narrows the
# links to the lotag; two more Tabs clear them and come back to sprites; the query typed at the
# prompt runs on Return.
xdotool key S l Tab Tab
xdotool mousemove --window "$WID" "$ex" "$ey"
xdotool key f
xdotool type --delay 30 "class enemy"
xdotool key Return
wait_picture found found.png 1 0 0
xdotool key n
wait_picture second second.png 1 0 0

# Esc at the prompt closes it; the next Esc leaves with the report.
xdotool key f Escape Escape
wait_exit
[ "$VIEWER_RC" = 0 ] || fail "planview ended with $VIEWER_RC: $(cat err.txt)"
expect_report "inspection run"
echo "ok: Tab pick of wall $wall, l, f class enemy, n, Esc"

# The build makes the extreme maps' writer beside the programs when it makes the tests.
[ -x "$BIN/extreme_maps" ] || fail "the extreme maps' writer is not built: $BIN/extreme_maps"
mkdir -p extreme && "$BIN/extreme_maps" extreme || fail "the extreme maps could not be written"
cp extreme/shared_runs_overlap.map hostile.map
"$PLANTOOL" render hostile.map -o hostile.png --find "tile 0" >/dev/null || fail "plantool render --find failed"
xdotool mousemove "$ex" "$ey"
start_viewer hostile.map
focus_viewer
xdotool key f
xdotool type --delay 30 "tile 0"
xdotool key Return
wait_picture hostile hostile.png 1 0 0
kill -TERM "$VIEWER_PID"
wait_exit
[ "$VIEWER_RC" = 0 ] || fail "planview ended with $VIEWER_RC after SIGTERM: $(cat err.txt)"
expect_report "hostile run"
echo "ok: f tile 0 on 65535 sectors sharing one run, SIGTERM"
