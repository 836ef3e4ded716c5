#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate, and the installed MIME type claims version-7
# levels by their content whatever their name, never a text file named .map.
# Usage: desktop.sh SOURCE_DIR PLANTOOL. Skipped (77) without the freedesktop tools, failed
# instead under CI=true, where the set-up script has installed them.
set -euo pipefail
src="$1"
plantool="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate update-mime-database gio; do
  if ! command -v "$tool" >/dev/null; then
    [ "${CI:-}" = true ] && fail "$tool is not installed"
    echo "SKIP: $tool is not installed"; exit 77
  fi
done
desktop-file-validate "$src/desktop/planview.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=planview %f' "$src/desktop/planview.desktop" || fail "the entry does not open a file"
grep -qx 'MimeType=application/x-planview-map;' "$src/desktop/planview.desktop" ||
  fail "the entry does not claim the level type"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/mime/packages"
cp "$src/desktop/planview-map.xml" "$work/data/mime/packages/planview.xml"
update-mime-database "$work/data/mime" >/dev/null 2>&1 || fail "update-mime-database refused the type"
"$plantool" demo "$work/level.map"
cp "$work/level.map" "$work/level.bin"
printf 'version 7\nsome text\n' > "$work/notes.map"
# A file whose first four bytes say 7 in big-endian order is not a level.
printf '\0\0\0\7 rest' > "$work/other.map"
type_of() {
  XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/data:/usr/share" \
    gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'
}
while read -r file want; do
  got="$(type_of "$work/$file")"
  if [ "$want" = ours ]; then
    [ "$got" = application/x-planview-map ] || fail "$file is $got, not the level type"
  else
    [ "$got" != application/x-planview-map ] || fail "$file is claimed as a level"
  fi
done <<'TABLE'
level.map ours
level.bin ours
notes.map other
other.map other
TABLE
echo "desktop: ok"
