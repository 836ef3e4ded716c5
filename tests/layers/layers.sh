#!/usr/bin/env bash
# The include check: a file under src/A/ includes headers of A itself or of subsystems ranked below A only.
#
# Ranks: platform 0 (with its back ends platform/sdl, platform/script, platform/web and the
# native programs' pieces platform/posix); map, names 1; stats, surface 2; view 3; interaction 4;
# driver, tool 5. A header of a subsystem of the same rank is refused as well, so that the graph
# cannot close a cycle sideways. A folder under src/ that has no rank here fails too: a new
# subsystem gets its place in this table first.
#
# A back end's own headers (platform/B/*.h, and platform/B.h for the scripted one, which the
# tests drive) are for the programs that pick a back end: driver and tool under src/, and the
# tests, fuzz targets and benchmarks outside it, which this check does not read. Under src/ only
# driver, tool and the back end's own folder include them; everything else sees the platform
# through its shared headers, whichever back end is linked.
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

# The back end whose own header the include $1 is ("" when it is none).
back_end_of() {
  case "$1" in
    platform/sdl/* | platform/sdl.h) echo sdl ;;
    platform/script/* | platform/script.h) echo script ;;
    platform/web/* | platform/web.h) echo web ;;
    platform/posix/* | platform/posix.h) echo posix ;;
    *) echo "" ;;
  esac
}

# Prints one line per forbidden include under the tree $1 (a src folder); returns 1 when
# there is any.
check_tree() {
  local src=$1 bad=0 file sub from inc target to rel back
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
    rel=${file#"$src"/}
    while IFS= read -r inc; do
      back=$(back_end_of "$inc")
      if [ -n "$back" ] && [ "$sub" != driver ] && [ "$sub" != tool ] &&
        [ "${rel#platform/"$back"/}" = "$rel" ]; then
        echo "$rel: includes \"$inc\", the $back back end's own header, from $sub"
        bad=1
        continue
      fi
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
    "platform_core_takes_the_scripted_back_end:fail:platform/video.cpp=platform/script.h"
    "programs_take_a_back_end:pass:driver/web.cpp=platform/web/web.h tool/t.cpp=platform/script.h"
    "back_end_takes_its_own_headers:pass:platform/sdl/input.cpp=platform/sdl/window.h platform/script/script.cpp=platform/script.h"
    "view_takes_the_window:fail:view/v.cpp=platform/sdl/window.h"
    "interaction_takes_the_page:fail:interaction/m.cpp=platform/web/web.h"
    "back_end_takes_another:fail:platform/sdl/w.cpp=platform/web/web.h"
    "shared_platform_header_of_a_back_end_name:pass:view/v.cpp=platform/scripts.h"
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

# The real tree with one planted include of a back end's header, from the view and from the
# interaction in turn: the check must refuse each, so the rule holds on the files as they are.
planted_copy_test() {
  local root=$1 work ok=1 entry dir inc
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  for entry in view:platform/sdl/window.h interaction:platform/web/web.h interaction:platform/script.h; do
    dir=${entry%%:*}
    inc=${entry#*:}
    rm -rf "${work:?}/src"
    cp -R "$root/src" "$work/src"
    printf '#include "%s"\n' "$inc" >"$work/src/$dir/planted.cpp"
    if check_tree "$work/src" >/dev/null; then
      echo "layers.sh self-test: src/$dir/ including \"$inc\" passed in a copy of the tree"
      ok=0
    fi
  done
  [ $ok = 1 ]
}

root=${1:?usage: layers.sh SOURCE_DIR}
self_test || exit 2
planted_copy_test "$root" || exit 2
if check_tree "$root/src"; then
  echo "includes under src/ go downward only"
else
  echo "includes above: see the lines before"
  exit 1
fi
