#!/usr/bin/env bash
# The bash completions offer, for each command line of the table, what the user may type next:
# commands, a command's options, option values, record words, query words and map files.
# Usage: completion.sh SOURCE_DIR. Skipped (77) without bash-completion, failed instead under
# CI=true, where the set-up script has installed it.
set -uo pipefail
src="$(cd "$1" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
helpers=/usr/share/bash-completion/bash_completion
if [ ! -r "$helpers" ]; then
  [ "${CI:-}" = true ] && fail "bash-completion is not installed"
  echo "SKIP: bash-completion is not installed"; exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub
touch e1l1.map E2L2.MAP notes.txt shot.png plan.svg

# complete LINE: what completing at the end of LINE offers, sorted, one line. The words are split
# as bash splits them for completion (at blanks, and around = and :, which COMP_WORDBREAKS holds).
complete_line() {
  bash -c '
    . "$1" >/dev/null 2>&1
    . "$2/completion/plantool"
    . "$2/completion/planview"
    compopt() { :; }  # only readline may change the options of the completion under way
    line=$3
    words=()
    for w in $line; do
      while [[ $w =~ ^([^=:]*)([=:])(.*)$ ]]; do
        [ -n "${BASH_REMATCH[1]}" ] && words+=("${BASH_REMATCH[1]}")
        words+=("${BASH_REMATCH[2]}")
        w=${BASH_REMATCH[3]}
      done
      [ -n "$w" ] && words+=("$w")
    done
    [[ $line == *" " ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    "_${words[0]}" "${words[0]}" "${words[COMP_CWORD]}" "${words[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " " | sed "s/ $//"
  ' complete "$helpers" "$src" "$1"
}

status=0
while IFS='|' read -r line want; do
  [ -z "$line" ] && continue
  got="$(complete_line "$line")"
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' offers '$got', not '$want'" >&2
    status=1
  fi
done <<'TABLE'
plantool s|site stats svg
plantool --v|--version
plantool help r|render
plantool check --|--help --json --strict
plantool links -|--help --json --names --tag
plantool svg e1l1.map --th|--theme
plantool svg e1l1.map --theme |dark light
plantool svg e1l1.map --theme=l|light
plantool render e1l1.map --pick w|wall:
plantool render e1l1.map --links s|sector: sprite:
plantool render e1l1.map --method |sectors walls
plantool render e1l1.map --sprite-level |0 1 2 3 4 5
plantool render e1l1.map --scale |
plantool render e1l1.map -o |shot.png sub
plantool svg e1l1.map --labels sectors,w|sectors,walls
plantool svg e1l1.map --labels walls,sectors,|walls,sectors,sprites walls,sectors,tags
plantool links --tag |both hi lo
plantool stats |E2L2.MAP e1l1.map sub
plantool dump e1l1.map |sector sprite wall
plantool dump --json e1l1.map w|wall
plantool info --names notes.txt e1l1.map |sector sprite wall
plantool info e1l1.map wall |
plantool find e1l1.map |class hitag lotag name sector sprite tag tile wall
plantool find e1l1.map tile |
plantool find e1l1.map tile 1 lo|lotag
plantool find --names notes.txt e1l1.map n|name
plantool diff e1l1.map |E2L2.MAP e1l1.map sub
plantool diff e1l1.map E2L2.MAP |
plantool diff -|--git --help --json --names
plantool site e1l1.map -o |sub
plantool site -|--help --names --picture --title --viewer -o
plantool site e1l1.map --picture |png svg
plantool demo --collection |sub
plantool demo -|--collection --help --icon
plantool demo --icon 1|128 16
plantool demo --icon 16 |shot.png sub
planview -|-- --diff --fill --fill= --help --names --version
planview --diff |E2L2.MAP e1l1.map sub
planview --names |E2L2.MAP e1l1.map notes.txt plan.svg shot.png sub
planview --fill=|
planview -- |E2L2.MAP e1l1.map sub
TABLE
[ $status -eq 0 ] && echo "completion: ok"
exit $status
