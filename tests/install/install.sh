#!/usr/bin/env bash
# cmake --install puts the programs, a man page for each, the README and the licence, the
# desktop entry and the MIME type under the prefix, and the installed plantool runs.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null
want=(bin/plantool share/doc/planview/README.md share/doc/planview/LICENSE share/man/man1/plantool.1
      share/mime/packages/planview.xml)
if [ -e "$build/planview" ]; then
  want+=(bin/planview share/man/man1/planview.1 share/applications/planview.desktop)
fi
for f in "${want[@]}"; do
  [ -s "$prefix/$f" ] || fail "cmake --install left out $f"
done
"$prefix/bin/plantool" --version | grep -qx "plantool [0-9.]*" || fail "the installed plantool does not run"
# The man pages hold the help text: every command and the exit codes.
for word in stats check dump info render demo "output could not be written"; do
  grep -q -- "$word" "$prefix/share/man/man1/plantool.1" || fail "plantool.1 does not mention $word"
done
if [ -e "$prefix/share/man/man1/planview.1" ]; then
  grep -q "MAPFILE" "$prefix/share/man/man1/planview.1" || fail "planview.1 has no usage"
fi
echo "install: ok"
