#!/usr/bin/env bash
# The documents' check: every relative link of README.md and docs/*.md names a file that exists
# (and a heading of it, for a link with #anchor), and the README stays a short front door.
#
# Usage: links.sh DIR (a folder holding README.md and docs/: the checkout or an installed copy).
# The rules are tried on small planted trees first, so a check that has stopped catching
# anything fails instead of passing.
set -u

readme_most_lines=150

# The anchor a heading gets: lower case, punctuation dropped, spaces to hyphens.
slug() {
  printf '%s\n' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

has_heading() {  # FILE ANCHOR
  local line
  while IFS= read -r line; do
    [ "$(slug "${line#"${line%%[!#]*}"}" | sed 's/^-*//')" = "$2" ] && return 0
  done < <(grep -E '^#{1,6} ' "$1")
  return 1
}

# Prints one line per fault; returns 1 when there is any.
check_tree() {
  local root="$1" bad=0 file dir link target anchor rel lines
  for file in "$root/README.md" "$root"/docs/*.md; do
    [ -f "$file" ] || continue
    dir="$(dirname "$file")"
    while IFS= read -r link; do
      case "$link" in http://* | https://* | mailto:*) continue ;; esac
      target="${link%%#*}"
      anchor=""
      [ "$target" != "$link" ] && anchor="${link#*#}"
      if [ -z "$target" ]; then
        target="$file"
      else
        target="$dir/$target"
      fi
      if [ ! -e "$target" ]; then
        rel="$(realpath -m --relative-to="$root" "$target")"
        echo "${file#"$root"/}: link to $link: no such file"
        bad=1
      elif [ -n "$anchor" ] && ! has_heading "$target" "$anchor"; then
        echo "${file#"$root"/}: link to $link: no heading of that name"
        bad=1
      fi
    done < <(grep -o '](\([^)]*\))' "$file" | sed 's/^](//; s/)$//')
  done
  lines=$(wc -l < "$root/README.md")
  if [ "$lines" -gt "$readme_most_lines" ]; then
    echo "README.md: $lines lines, more than $readme_most_lines: move the detail to docs/"
    bad=1
  fi
  return $bad
}

fail=0
plant="$(mktemp -d)"
trap 'rm -rf "$plant"' EXIT

# A sound planted tree passes: links to files, to headings with punctuation, within a file.
mkdir -p "$plant/good/docs"
printf '# T\n\n![p](docs/p.png) [a](docs/a.md#set-up-on-a-machine) [w](https://x.org/y)\n' \
  > "$plant/good/README.md"
printf '# A\n\n## Set-up on a machine\n\n[back](../README.md) [self](#a) [self2](#set-up-on-a-machine)\n' \
  > "$plant/good/docs/a.md"
: > "$plant/good/docs/p.png"
if ! out="$(check_tree "$plant/good")"; then
  echo "FAIL: the check refuses a sound tree: $out"
  fail=1
fi

# Each planted fault is caught.
plant_fault() {  # NAME FILE TEXT
  rm -rf "$plant/$1"
  cp -r "$plant/good" "$plant/$1"
  printf '%s\n' "$3" >> "$plant/$1/$2"
  if check_tree "$plant/$1" > /dev/null; then
    echo "FAIL: the check misses $1"
    fail=1
  fi
}
plant_fault missing_file README.md '[gone](docs/gone.md)'
plant_fault missing_picture docs/a.md '![gone](gone.png)'
plant_fault missing_anchor README.md '[a](docs/a.md#no-such-part)'
plant_fault missing_self_anchor docs/a.md '[self](#nowhere)'
plant_fault up_one_too_many docs/a.md '[out](../../README.md#t)'
plant_fault long_readme README.md "$(seq 1 $readme_most_lines)"

# The real tree.
if ! out="$(check_tree "$1")"; then
  printf 'FAIL: %s\n' "$out"
  fail=1
fi
exit $fail
