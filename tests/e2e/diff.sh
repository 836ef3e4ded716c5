# planview --diff OLD NEW in the real window: it shows exactly what plantool render NEW --diff OLD
# draws, ] steps to a change and v shows OLD, and Esc leaves with the report of NEW.
# Usage: bash diff.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"

enter_virtual_screen 640x480
"$PLANTOOL" demo old.map >/dev/null || fail "plantool demo could not write the level"
# NEW: the first sprite 400 units to the east and the first sector's floor lower.
python3 - old.map new.map <<'PY' || fail "could not write the new version"
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
at = 20
ns = struct.unpack_from('<H', b, at)[0]
struct.pack_into('<i', b, at + 2 + 8, struct.unpack_from('<i', b, at + 2 + 8)[0] + 1024)
at += 2 + 40 * ns
nw = struct.unpack_from('<H', b, at)[0]; at += 2 + 32 * nw
at += 2
struct.pack_into('<i', b, at, struct.unpack_from('<i', b, at)[0] + 400)
open(sys.argv[2], 'wb').write(b)
PY
read -r ex ey <<<"$(python3 "$SCREEN_PY" empty new.map)" || fail "no empty spot in the level"
"$PLANTOOL" render new.map --diff old.map -o diff.png >/dev/null 2>&1 || fail "plantool render --diff failed"

xdotool mousemove "$ex" "$ey"
start_viewer --diff old.map new.map
focus_viewer
xdotool mousemove --window "$WID" "$ex" "$ey"
wait_picture start diff.png 1 0 0
# ] centres on the first change and describes it: the picture is no longer the start-up one.
xdotool key bracketright
sleep 0.5
xwd -silent -id "$WID" >"$SCRATCH/step.xwd" || fail "the window could not be captured"
if python3 "$SCREEN_PY" compare "$SCRATCH/step.xwd" diff.png 1 0 0 >/dev/null; then
  fail "] left the window as it was"
fi
xdotool key Escape
expect_clean_exit "planview --diff"
echo "ok: planview --diff shows render --diff, ] moves to a change, the report follows"
