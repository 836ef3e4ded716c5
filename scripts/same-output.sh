#!/usr/bin/env bash
# Builds plantool from an earlier commit and from the working tree side by side and compares
# what both make, byte for byte (output, errors, exit code and the file written): renders of the
# demo, limits, stress and every generated extreme map at scales 49, 20, 5 and 2, both drawing
# methods, wall levels 0-2, sprite levels 0 and 5, with and without --select; and of every corpus
# and generated map the statistics and the check, the SVG picture (plain, with every label, with
# find and links marks, on paper, to standard output), find queries (matching, not matching,
# malformed), the links of a sprite, a wall and a sector (each tag rule) and the information
# lines of a sprite, a wall and a sector, as text and as JSON. For changes that must leave every
# pixel, text and exit code as it was.
# Usage: scripts/same-output.sh [REV]   (REV defaults to HEAD)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rev="${1:-HEAD}"
jobs="$(nproc)"
work="$(mktemp -d)"
trap 'git -C "$top" worktree remove --force "$work/old-src" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$top/scripts/deps.sh"
. "$top/scripts/configure.bash"

echo "== building $rev and the working tree"
git -C "$top" worktree add --detach "$work/old-src" "$rev" >/dev/null 2>&1
build() {  # source folder, build folder, targets...
  configure_build "$1" "$2" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_TESTS=OFF -DPLANVIEW_WINDOW=OFF
  cmake --build "$2" -j "$jobs" --target "${@:3}" >"$2/build.log" 2>&1 || { tail -30 "$2/build.log"; exit 1; }
}
# The levels come from the working tree's generators, the same files for both sides.
build "$work/old-src" "$work/old" plantool &
build "$top" "$work/new" plantool make_levels extreme_maps &
wait %1 && wait %2
old="$work/old/plantool" new="$work/new/plantool"

echo "== making the levels"
maps="$work/maps"
mkdir -p "$maps"
"$work/new/extreme_maps" "$maps" >/dev/null
rm -f "$maps"/*.h
"$work/new/make_levels" "$maps"  # limits.map and stress_grid.map
cp "$top/examples/e1l1.map" "$maps/demo.map"
cp "$top/examples/names.h" "$work/names.h"

# One job a line, its words separated by tabs: a name, then plantool's arguments (a word may
# hold blanks: a query); @OUT@ stands for the output file of the side that runs it.
jobsfile="$work/jobs"
: >"$jobsfile"
job() {  # NAME ARGUMENT...
  (IFS=$'\t'; printf '%s\n' "$*") >>"$jobsfile"
}
names=(--names "$work/names.h")
for m in "$maps"/*.map; do
  b="$(basename "$m" .map)"
  for scale in 49 20 5 2; do
    for method in walls sectors; do
      # Drawing sector by sector follows each sector's walls as often as its wall count says:
      # on the 65535-sector maps that is minutes a picture, and the walls method draws the same.
      if [ "$method" = sectors ] && [ "$(stat -c %s "$m")" -ge 1000000 ]; then continue; fi
      for wl in 0 1 2; do
        for sl in 0 5; do
          for sel in none 0; do
            a=(render "$m" "${names[@]}" --scale "$scale" --method "$method" --wall-level "$wl"
               --sprite-level "$sl")
            [ "$sel" = none ] || a+=(--select "$sel")
            job "$b-$scale-$method-w$wl-s$sl-$sel" "${a[@]}" -o @OUT@.png
          done
        done
      done
    done
  done
done
for m in "$top"/fuzz/corpus/map/* "$maps"/*.map; do
  b="$(basename "$(dirname "$m")")-$(basename "$m")"
  job "$b-stats" stats "$m"
  job "$b-check" check "$m"
  job "$b-svg" svg "$m" "${names[@]}" -o @OUT@.svg
  job "$b-svg-labels" svg "$m" "${names[@]}" -o @OUT@.svg --labels sectors,walls,sprites,tags
  job "$b-svg-paper" svg "$m" "${names[@]}" -o @OUT@.svg --labels walls,tags --theme light \
    --scale 20 --wall-level 2 --sprite-level 0
  job "$b-svg-find" svg "$m" "${names[@]}" -o @OUT@.svg --find "lotag 1" --labels sectors
  job "$b-svg-links" svg "$m" "${names[@]}" -o - --links sector:0 --sprite-level 5
  job "$b-svg-links-wall" svg "$m" "${names[@]}" -o @OUT@.svg --links wall:1 --labels tags
  job "$b-svg-links-sprite" svg "$m" "${names[@]}" -o @OUT@.svg --links sprite:1 --labels sprites
  job "$b-find-tile" find "$m" "${names[@]}" tile 0
  job "$b-find-json" find --json "$m" "${names[@]}" lotag 1
  job "$b-find-and" find "$m" "${names[@]}" class enemy lotag 0
  job "$b-find-name" find --json "$m" "${names[@]}" name a
  job "$b-find-bad" find "$m" "${names[@]}" tile
  job "$b-links-sector" links "$m" "${names[@]}" sector 0
  job "$b-links-wall" links --json "$m" "${names[@]}" wall 1
  job "$b-links-sprite-lo" links --tag lo "$m" "${names[@]}" sprite 0
  job "$b-links-sector-hi" links --json --tag hi "$m" "${names[@]}" sector 1
  job "$b-links-sprite-json" links --json "$m" "${names[@]}" sprite 1
  job "$b-info-sprite" info "$m" "${names[@]}" 0
  job "$b-info-sprite-json" info --json "$m" "${names[@]}" sprite 1
  job "$b-info-nonames" info "$m" sprite 0
  job "$b-info-wall" info "$m" "${names[@]}" wall 0
  job "$b-info-wall-json" info --json "$m" "${names[@]}" wall 3
  job "$b-info-sector" info "$m" "${names[@]}" sector 0
  job "$b-info-sector-json" info --json "$m" "${names[@]}" sector 1
  job "$b-info-last" info --json "$m" "${names[@]}" wall 65534
done

run_job() {  # one job line; runs it on both builds and compares everything
  local a id side o n ext
  IFS=$'\t' read -r -a a <<<"$1"
  id="${a[0]}"
  a=("${a[@]:1}")
  for side in old new; do
    o="$OUT/$side/$id"
    # A run that does not end is cut after five minutes, and its exit code is timeout's 124.
    (cd "$OUT" && timeout 300 "${!side}" "${a[@]//@OUT@/$o}" >"$o.out" 2>"$o.err" </dev/null
     echo "$?" >"$o.rc")
  done
  for ext in out err rc png svg; do
    o="$OUT/old/$id.$ext" n="$OUT/new/$id.$ext"
    if [ -e "$o" ] || [ -e "$n" ]; then
      cmp -s "$o" "$n" || { echo "DIFFERS: $id ($ext): ${a[*]}"; diff "$o" "$n" | head -5; return 1; }
    fi
  done
  rm -f "$OUT"/old/"$id".* "$OUT"/new/"$id".*
}
export -f run_job
mkdir -p "$work/out/old" "$work/out/new"
total="$(wc -l <"$jobsfile")"
echo "== comparing $total runs"
if OUT="$work/out" old="$old" new="$new" xargs -d '\n' -P "$jobs" -n 1 bash -c 'run_job "$1"' _ \
  <"$jobsfile" >"$work/diffs" 2>&1; then
  echo "== same output: all $total runs agree byte for byte"
else
  head -20 "$work/diffs"
  echo "== $(grep -c DIFFERS "$work/diffs" || true) of $total runs differ"
  exit 1
fi
