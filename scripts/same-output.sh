#!/usr/bin/env bash
# Builds plantool from an earlier commit and from the working tree side by side and compares
# what both make, byte for byte: renders of the demo, limits, stress and every generated extreme
# map at scales 49, 20, 5 and 2, both drawing methods, wall levels 0-2, sprite levels 0 and 5,
# with and without --select; and stats and check of every corpus and extreme map (output, errors
# and exit code). For changes that must leave every pixel, text and exit code as it was.
# Usage: scripts/same-output.sh [REV]   (REV defaults to HEAD)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rev="${1:-HEAD}"
jobs="$(nproc)"
work="$(mktemp -d)"
trap 'git -C "$top" worktree remove --force "$work/old-src" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$top/scripts/deps.sh"

echo "== building $rev and the working tree"
git -C "$top" worktree add --detach "$work/old-src" "$rev" >/dev/null 2>&1
build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DPLANVIEW_TESTS=OFF -DPLANVIEW_WINDOW=OFF \
    >"$2.log" 2>&1 && cmake --build "$2" -j "$jobs" --target plantool >>"$2.log" 2>&1 ||
    { tail -30 "$2.log"; exit 1; }
}
build "$work/old-src" "$work/old" &
build "$top" "$work/new" &
wait %1 && wait %2
old="$work/old/plantool" new="$work/new/plantool"

echo "== making the levels"
maps="$work/maps"
mkdir -p "$maps"
c++ -std=c++20 -O2 -o "$work/extreme_maps" "$top/fuzz/extreme_maps.cpp"
"$work/extreme_maps" "$maps" >/dev/null
rm -f "$maps"/*.h
c++ -std=c++20 -O2 -I "$top/src" -I "$top/bench" -o "$work/make_levels" "$top/tools/make_levels.cpp" \
  "$work/new/libpv_map.a" "$work/new/libpv_platform.a"
"$work/make_levels" "$maps"  # limits.map and stress_grid.map
cp "$top/examples/e1l1.map" "$maps/demo.map"
cp "$top/examples/names.h" "$work/names.h"

# One job a line: a name, then plantool's arguments; each build runs it with its own output.
jobsfile="$work/jobs"
: >"$jobsfile"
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
            a="render $m --names $work/names.h --scale $scale --method $method --wall-level $wl --sprite-level $sl"
            [ "$sel" = none ] || a="$a --select $sel"
            printf '%s\t%s\n' "$b-$scale-$method-w$wl-s$sl-$sel" "$a -o @OUT@.png" >>"$jobsfile"
          done
        done
      done
    done
  done
done
for m in "$top"/fuzz/corpus/map/* "$maps"/*.map; do
  b="$(basename "$(dirname "$m")")-$(basename "$m")"
  printf '%s\t%s\n' "$b-stats" "stats $m" >>"$jobsfile"
  printf '%s\t%s\n' "$b-check" "check $m" >>"$jobsfile"
done

run_job() {  # tab-separated job line; runs it on both builds and compares everything
  local id args o n
  id="${1%%$'\t'*}"
  args="${1#*$'\t'}"
  for side in old new; do
    o="$OUT/$side/$id"
    # shellcheck disable=SC2086  # the arguments are words without blanks
    (cd "$OUT" && "${!side}" ${args//@OUT@/$o} >"$o.out" 2>"$o.err" </dev/null; echo "$?" >"$o.rc")
  done
  for ext in out err rc png; do
    o="$OUT/old/$id.$ext" n="$OUT/new/$id.$ext"
    if [ -e "$o" ] || [ -e "$n" ]; then
      cmp -s "$o" "$n" || { echo "DIFFERS: $id ($ext): $args"; diff "$o" "$n" | head -5; return 1; }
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
