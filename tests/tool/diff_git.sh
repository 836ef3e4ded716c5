#!/usr/bin/env bash
# plantool diff as git's external diff driver, in a real repository: two commits of a level, an added and a deleted one.
set -euo pipefail
bin=$1
command -v git >/dev/null || { echo "git is missing"; [ "${CI:-}" = true ] && exit 1; exit 77; }
command -v python3 >/dev/null || { echo "python3 is missing"; [ "${CI:-}" = true ] && exit 1; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PATH="$bin:$PATH" HOME="$work" GIT_CONFIG_NOSYSTEM=1
cd "$work"
fail() { echo "FAIL: $*"; exit 1; }

git init -q repo
cd repo
git config user.email t@example.invalid
git config user.name tester
# The two lines that turn it on.
echo '*.map diff=plan' > .gitattributes
git config diff.plan.command "plantool diff --git"

plantool demo level.map
git add .gitattributes level.map
git commit -qm first
# The second version: the first sprite's tile one higher (the tile is 14 bytes into a sprite).
python3 - level.map <<'PY'
import struct, sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
at = 20
ns = struct.unpack_from('<H', b, at)[0]; at += 2 + 40 * ns
nw = struct.unpack_from('<H', b, at)[0]; at += 2 + 32 * nw
nsp = struct.unpack_from('<H', b, at)[0]; at += 2
assert nsp > 0
tile = struct.unpack_from('<h', b, at + 14)[0]
struct.pack_into('<h', b, at + 14, tile + 1)
open(p, 'wb').write(b)
PY
git commit -qam second

out=$(git diff HEAD~1 HEAD)
grep -q '^plantool diff level.map$' <<<"$out" || fail "git diff has no header: $out"
grep -q '^sprite changed 0 -> 0 at .*: picnum ' <<<"$out" || fail "git diff has no change line: $out"
grep -q 'sprites: 0 added, 0 removed, 0 moved, 1 changed;' <<<"$out" || fail "git diff has no summary: $out"

out=$(git log -p --ext-diff -1)
grep -q '^sprite changed 0 -> 0 at ' <<<"$out" || fail "git log -p --ext-diff: $out"
# Without --ext-diff, git log keeps its own diff.
out=$(git log -p -1)
if grep -q '^plantool diff ' <<<"$out"; then fail "git log -p used the driver without --ext-diff"; fi

cp level.map other.map
git add other.map
git commit -qm added
out=$(git show --ext-diff HEAD)
grep -q '^plantool diff other.map$' <<<"$out" || fail "added level has no header: $out"
grep -Eq '^sectors: [1-9][0-9]* added, 0 removed' <<<"$out" || fail "added level is not all added: $out"

git rm -q other.map
git commit -qm deleted
out=$(git show --ext-diff HEAD)
grep -Eq '^sectors: 0 added, [1-9][0-9]* removed' <<<"$out" || fail "deleted level is not all removed: $out"
grep -Eq '^sprite removed 0 at ' <<<"$out" || fail "deleted level lists no removed sprite: $out"
echo ok
