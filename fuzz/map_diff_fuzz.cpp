// Fuzz target: map file bytes compared with a mutation of themselves, and with themselves, as plantool diff compares levels.
#include <cstdint>
#include <cstring>
#include <vector>

#include "interaction/difftext.h"
#include "map/diff.h"
#include "map/mapbuild.h"
#include "map_fuzz.h"

namespace {

using map_fuzz::Finding;

// Records of each kind compared: the matching is O(n log n), so this bounds the time of an
// input, not its reach (every stage and every damaged index is met at this size).
constexpr uint32_t kDiffRecords = 2048;

// A copy of the level with its own arrays.
Tmap* Copy(const Tmap* m) {
  Tmap* c = MapNew();
  MapResize(c, m->numsectors, m->numwalls, m->numsprites);
  c->version = m->version;
  c->playerstart = m->playerstart;
  if (m->numsectors) std::memcpy(c->sector, m->sector, sizeof(Tsector) * m->numsectors);
  if (m->numwalls) std::memcpy(c->wall, m->wall, sizeof(Twall) * m->numwalls);
  if (m->numsprites) std::memcpy(c->sprite, m->sprite, sizeof(Tsprite) * m->numsprites);
  return c;
}

// Edits picked by the input's last bytes: a corner moved, sprites rotated (renumbered, their
// references left as they are), a sprite dropped, a tag, a floor and an index changed.
void Mutate(Tmap* m, const uint8_t* data, size_t size) {
  const uint8_t a = size ? data[size - 1] : 0, b = size > 1 ? data[size - 2] : 0;
  if (m->numwalls) {
    Twall& w = m->wall[b % m->numwalls];
    // 32-bit wrap explicit: a corner at the edge of the range moves round to the other side.
    if (a & 1) w.x = static_cast<int32_t>(static_cast<uint32_t>(w.x) + 64u * (b + 1u));
    if (a & 2) w.point2 = static_cast<int16_t>(w.point2 + b - 128);
    if (a & 4) w.nextwall = static_cast<int16_t>(b - 1);
  }
  if (m->numsprites > 1 && (a & 8)) {
    Tsprite first = m->sprite[0];
    std::memmove(&m->sprite[0], &m->sprite[1], sizeof(Tsprite) * (m->numsprites - 1u));
    m->sprite[m->numsprites - 1] = first;
  }
  if (m->numsprites && (a & 16)) --m->numsprites;  // the last record stays in the array, unread
  if (m->numsprites && (a & 32)) m->sprite[b % m->numsprites].lotag ^= 0x8001u;
  if (m->numsectors && (a & 64)) {
    int32_t& z = m->sector[b % m->numsectors].floorz;
    z = static_cast<int32_t>(static_cast<uint32_t>(z) - 1024u);
  }
  if (m->numsectors && (a & 128)) m->sector[b % m->numsectors].wallptr = static_cast<int16_t>(b * 300);
}

// The matchings are one to one both ways, and the counts add up to the records.
void CheckConsistent(const Tmap* om, const Tmap* nm, const LevelDiff& d) {
  auto pairs = [](const std::vector<int32_t>& o2n, const std::vector<int32_t>& n2o) {
    for (size_t i = 0; i < o2n.size(); ++i)
      if (o2n[i] >= 0 && (static_cast<size_t>(o2n[i]) >= n2o.size() || n2o[static_cast<size_t>(o2n[i])] != static_cast<int32_t>(i)))
        Finding("a matching is not one to one");
  };
  pairs(d.wallnew, d.wallold);
  pairs(d.wallold, d.wallnew);
  pairs(d.sectornew, d.sectorold);
  pairs(d.spritenew, d.spriteold);
  auto matched = [](const std::vector<int32_t>& v) {
    int64_t n = 0;
    for (int32_t x : v) n += x >= 0;
    return n;
  };
  if (matched(d.wallold) + d.walls.added != nm->numwalls || matched(d.wallnew) + d.walls.removed != om->numwalls)
    Finding("the wall counts do not add up");
  if (matched(d.spriteold) + d.sprites.added != nm->numsprites ||
      matched(d.spritenew) + d.sprites.removed != om->numsprites)
    Finding("the sprite counts do not add up");
  for (const DiffEntry& e : d.changes)
    if (DiffLineText(e, element).find(" -> ") == std::string::npos && (e.change == DIFF_CHANGED || e.change == DIFF_MOVED))
      Finding("a change lists no field");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  map_fuzz::Init("map_diff_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int handle = -1;
  Tmap* map = map_fuzz::LoadBounded(data, size, kDiffRecords, &handle);
  // A level is the same as itself, whatever its indices say: every record matched to itself.
  const LevelDiff same = DiffLevels(map, map);
  if (!same.changes.empty()) Finding("a level differs from itself");
  for (size_t i = 0; i < same.wallnew.size(); ++i)
    if (same.wallnew[i] != static_cast<int32_t>(i)) Finding("a wall is not matched to itself");
  Tmap* mutant = Copy(map);
  Mutate(mutant, data, size);
  CheckConsistent(map, mutant, DiffLevels(map, mutant));
  CheckConsistent(mutant, map, DiffLevels(mutant, map));
  (void)DiffSummaryText(same);
  MapFree(mutant);
  map_fuzz::Release(map, handle);
  return 0;
}
