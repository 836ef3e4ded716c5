#!/usr/bin/env bash
# The include check: a file under src/A/ includes headers of A itself or of subsystems ranked below A only.
#
# Ranks: platform 0 (with its back ends platform/sdl and platform/script); map, names 1;
# stats, surface 2; view 3; interaction 4; driver, tool 5. A header of a subsystem of the same
# rank is refused as well, so that the graph cannot close a cycle sideways. A folder under src/
# that has no rank here fails too: a new subsystem gets its place in this table first.
#
# Usage: layers.sh SOURCE_DIR (the checkout). The rules are tried on small planted trees
# first, so a check that has stopped catching anything fails instead of passing.
set -u

rank_of() {
  case "$1" in
    platform) echo 0 ;;
    map | names) echo 1 ;;
    stats | surface) echo 2 ;;
    view) echo 3 ;;
    interaction) echo 4 ;;
    driver | tool) echo 5 ;;
    *) echo "" ;;
  esac
}

# Prints one line per forbidden include under the tree $1 (a src folder); returns 1 when
# there is any.
check_tree() {
  local src=$1 bad=0 file sub from inc target to
  while IFS= read -r file; do
    sub=${file#"$src"/}
    sub=${sub%%/*}
    from=$(rank_of "$sub")
    if [ -z "$from" ]; then
      echo "${file#"$src"/}: src/$sub/ is no subsystem of the include check"
      bad=1
      continue
    fi
    # Quoted includes that name a folder: "view/view.h". A bare name is the file's own folder.
    while IFS= read -r inc; do
      target=${inc%%/*}
      [ "$target" = "$sub" ] && continue
      to=$(rank_of "$target")
      if [ -z "$to" ]; then
        echo "${file#"$src"/}: includes \"$inc\", of no subsystem"
        bad=1
      elif [ "$to" -ge "$from" ]; then
        echo "${file#"$src"/}: includes \"$inc\" ($target, rank $to) from $sub (rank $from)"
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
  done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  return $bad
}

# A planted tree: each argument is FILE=INCLUDE (INCLUDE empty for none).
plant() {
  local dir=$1 entry file inc
  shift
  for entry in "$@"; do
    file=${entry%%=*}
    inc=${entry#*=}
    mkdir -p "$dir/$(dirname "$file")"
    if [ -n "$inc" ]; then
      printf '// planted\n#include "%s"\n' "$inc" >>"$dir/$file"
    else
      printf '// planted\n' >>"$dir/$file"
    fi
  done
}

self_test() {
  local work ok=1 name expect entry
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  # name, expected result (pass/fail), then the planted files.
  local cases=(
    "downward:pass:view/a.cpp=surface/graph.h view/a.h=map/maptypes.h tool/t.cpp=interaction/info.h"
    "own_folder_and_bare_names:pass:interaction/m.cpp=interaction/select.h platform/sdl/w.cpp=window.h"
    "back_end_is_platform:pass:platform/sdl/w.cpp=platform/display.h surface/g.cpp=platform/display.h"
    "view_reads_the_pointer:fail:view/v.cpp=interaction/mouseu.h"
    "stats_uses_the_view:fail:stats/s.cpp=view/view.h"
    "platform_uses_its_back_end_folder_name:pass:platform/video.cpp=platform/script.h"
    "sideways_between_equal_ranks:fail:map/a.cpp=names/nameh.h"
    "tool_to_driver_sideways:fail:tool/x.cpp=driver/loadmaq7.h"
    "back_end_above_platform:fail:platform/sdl/input.cpp=interaction/mouseu.h"
    "unknown_folder:fail:extras/e.cpp=view/view.h"
    "unknown_target:fail:view/v.cpp=helpers/util.h"
    "indented_directive:fail:map/m.h=  #  include \"stats/stats.h\""
  )
  for entry in "${cases[@]}"; do
    name=${entry%%:*}
    entry=${entry#*:}
    expect=${entry%%:*}
    entry=${entry#*:}
    rm -rf "${work:?}/$name"
    mkdir -p "$work/$name"
    if [ "$name" = indented_directive ]; then
      mkdir -p "$work/$name/map"
      printf '// planted\n  #  include "stats/stats.h"\n' >"$work/$name/map/m.h"
    else
      # shellcheck disable=SC2086
      plant "$work/$name" $entry
    fi
    if check_tree "$work/$name" >/dev/null; then got=pass; else got=fail; fi
    if [ "$got" != "$expect" ]; then
      echo "layers.sh self-test: case $name gave $got, wants $expect"
      ok=0
    fi
  done
  [ $ok = 1 ]
}

root=${1:?usage: layers.sh SOURCE_DIR}
self_test || exit 2
if check_tree "$root/src"; then
  echo "includes under src/ go downward only"
else
  echo "includes above: see the lines before"
  exit 1
fi
