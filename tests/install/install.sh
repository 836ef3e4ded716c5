#!/usr/bin/env bash
# cmake --install puts the programs, a man page for each, the README with the documents it links
# and the licence, the desktop entry, the MIME type and the icons under the prefix, and the installed
# plantool runs.
# Usage: install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null
want=(bin/plantool share/doc/planview/README.md share/doc/planview/LICENSE share/man/man1/plantool.1
      share/mime/packages/planview.xml share/icons/hicolor/scalable/apps/planview.svg
      share/bash-completion/completions/plantool)
if [ -e "$build/planview" ]; then
  want+=(bin/planview share/man/man1/planview.1 share/applications/planview.desktop
         share/bash-completion/completions/planview)
fi
for n in 16 32 48 64 128 256; do
  want+=("share/icons/hicolor/${n}x$n/apps/planview.png")
done
for f in "${want[@]}"; do
  [ -s "$prefix/$f" ] || fail "cmake --install left out $f"
done
# Each PNG icon is a picture of its folder's size.
for n in 16 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${n}x$n/apps/planview.png" | grep -q "PNG image data, $n x $n," ||
    fail "the ${n}x$n icon is not a $n x $n PNG"
done
bash "$(dirname "$0")/../docs/links.sh" "$prefix/share/doc/planview" ||
  fail "the installed README's links do not all resolve"
"$prefix/bin/plantool" --version | grep -qx "plantool [0-9.]*" || fail "the installed plantool does not run"
# With a web build, the web page is installed and plantool site takes it from the prefix first.
web="$(sed -n 's/^PLANVIEW_WEB_SITE:PATH=//p' "$build/CMakeCache.txt")"
if [ -f "$web/index.html" ]; then
  [ -s "$prefix/share/planview/web/planview.wasm" ] || fail "cmake --install left out the web page"
  echo "<!-- installed -->" >>"$prefix/share/planview/web/index.html"
  "$prefix/bin/plantool" demo "$prefix/demo.map"
  "$prefix/bin/plantool" site "$prefix/demo.map" -o "$prefix/site" 2>/dev/null
  grep -q "<!-- installed -->" "$prefix/site/viewer/index.html" || fail "plantool site did not take the installed web page"
fi
# The man pages hold the help text: every command and the exit codes.
for word in stats check dump info render demo "output could not be written"; do
  grep -q -- "$word" "$prefix/share/man/man1/plantool.1" || fail "plantool.1 does not mention $word"
done
# Every command's synopsis is a line of its own, and each command's options are in the page.
page="$prefix/share/man/man1/plantool.1"
for cmd in stats check dump info links find render svg demo help; do
  grep -A1 -x '\.B plantool' "$page" | grep -qF -- "\\fI\\,$cmd " ||
    fail "plantool.1's synopsis has no line of its own for $cmd"
done
grep -q -- '\\-\\-select N' "$page" || fail "plantool.1 does not hold render's options"
if [ -e "$prefix/share/man/man1/planview.1" ]; then
  grep -q "MAPFILE" "$prefix/share/man/man1/planview.1" || fail "planview.1 has no usage"
  # Each key of planview --help is an item of its own in the page (help2man needs the key and
  # its meaning apart by two spaces, and one key a line).
  "$build/planview" --help | sed -n '/^Keys:$/,/^$/p' | sed -n 's/^  \([^ ].*\)$/\1/p' |  # a meaning's second line starts further in
    while IFS= read -r line; do
      key="${line%%  *}"
      [ "$key" != "$line" ] || fail "planview --help: no two spaces after the key in '$line'"
      meaning="${line#"$key"}"
      meaning="${meaning#"${meaning%%[! ]*}"}"
      case "$meaning" in *"  "*) fail "planview --help: two keys on the line '$line'" ;; esac
      item="$(printf '%s' "$key" | sed 's/-/\\-/g')"
      grep -A1 -x '\.TP' "$prefix/share/man/man1/planview.1" | grep -qxF -- "$item" ||
        fail "planview.1 has no item of its own for the key '$key'"
    done
fi
# A build that made the programs but not the man pages (a build of some targets only) installs
# what it made.
if [ -d "$build/man" ]; then
  partial="$(mktemp -d)"
  hidden="$build/man.hidden-$$"
  mv "$build/man" "$hidden"
  restore() { mv "$hidden" "$build/man"; rm -rf "$prefix" "$partial"; }
  trap restore EXIT
  cmake --install "$build" --prefix "$partial" >/dev/null || fail "cmake --install fails without the man pages"
  [ -x "$partial/bin/plantool" ] || fail "cmake --install without the man pages left out plantool"
  [ ! -e "$partial/share/man/man1/plantool.1" ] || fail "a man page that was not made was installed"
fi
echo "install: ok"
