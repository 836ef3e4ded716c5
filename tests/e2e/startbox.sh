# A failing start with standard error not a terminal (as from a desktop entry) prints its message
# as before and also shows it in a message box, and ends with its code once the box is closed;
# PLANVIEW_MESSAGE_BOX=0 ends at once with no box.
# Usage: bash startbox.sh BINDIR SOURCEDIR
set -u
. "$(dirname "$0")/xsession.bash"
test_arguments "$@"
need_programs xwininfo
enter_virtual_screen 640x480

# One case: ARGS (the command line's words), MESSAGE (what the output must end with), the files
# of the scratch folder removed first.
run_case() {
  local remove=$1 message=$2
  shift 2
  rm -f $remove
  unset PLANVIEW_MESSAGE_BOX
  ("$PLANVIEW" "$@" </dev/null >out.txt 2>err.txt) &
  local pid=$! box=""
  for _ in $(seq 1 150); do
    # The box is the library's own X window, which xdotool's search does not list.
    box=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "planview": .*/\1/p' | head -n 1)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$box" ] || fail "$*: no message box (output: $(cat out.txt err.txt))"
  kill -0 "$pid" 2>/dev/null || fail "$*: planview did not wait for its box to be closed"
  # The message is printed before the box opens, as it is without one.
  case "$(cat out.txt)" in *"$message") ;; *) fail "$*: printed '$(cat out.txt)'" ;; esac
  xdotool key --window "$box" Return 2>/dev/null
  local rc=""
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; rc=$?; break; }
    sleep 0.1
  done
  [ -n "$rc" ] || { kill "$pid"; fail "$*: planview did not end when its box was closed"; }
  [ "$rc" = 3 ] || fail "$*: exit code $rc, not 3"

  PLANVIEW_MESSAGE_BOX=0 timeout 10 "$PLANVIEW" "$@" </dev/null >out.txt 2>err.txt
  rc=$?
  [ "$rc" = 3 ] || fail "$*: with PLANVIEW_MESSAGE_BOX=0, exit code $rc, not 3"
  case "$(cat out.txt)" in *"$message") ;; *) fail "$*: with PLANVIEW_MESSAGE_BOX=0, printed '$(cat out.txt)'" ;; esac
}

run_case "" "Can't find file: nowhere.map" nowhere.map
run_case names.h "Can't find file NAMES.H" e1l1.map
echo "startbox: ok"
