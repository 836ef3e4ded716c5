// Building levels in memory, for the demo level, fixtures and benchmarks.
#include "map/mapbuild.h"

#include <cstring>
#include <map>
#include <vector>
#include <utility>

#include "map/mapio.h"

namespace {

// Replaces an array by one of n records, keeping the first `keep`.
template <class T>
T* Regrow(T* old, uint32_t keep, uint32_t n) {
  auto* fresh = static_cast<T*>(FPAllocMem(static_cast<int32_t>(n * sizeof(T))));
  if (old) {
    // Records past `keep` stay zero, as FPAllocMem clears its blocks. The old block is released
    // next, so pointers and references into it end here.
    if (keep) std::memcpy(fresh, old, keep * sizeof(T));
    FPFreeMem(old);
  }
  return fresh;
}

}  // namespace

Tmap* MapNew() {
  // The block comes cleared, so the three counts and the player start are already zero.
  auto* map = static_cast<Tmap*>(FPAllocMem(sizeof(Tmap)));
  map->version = MAP_VERSION;
  map->sector = Regrow<Tsector>(nullptr, 0, 0);
  map->wall = Regrow<Twall>(nullptr, 0, 0);
  map->sprite = Regrow<Tsprite>(nullptr, 0, 0);
  return map;
}

void MapFree(Tmap* map) {
  // The arrays go first, because their pointers are read from the map record.
  FPFreeMem(map->sector);
  FPFreeMem(map->wall);
  FPFreeMem(map->sprite);
  FPFreeMem(map);
}

// Version and player start are left as they were; only arrays and counts change.
void MapResize(Tmap* map, uint16_t numsectors, uint16_t numwalls, uint16_t numsprites) {
  FPFreeMem(map->sector);
  FPFreeMem(map->wall);
  FPFreeMem(map->sprite);
  map->sector = Regrow<Tsector>(nullptr, 0, numsectors);
  map->wall = Regrow<Twall>(nullptr, 0, numwalls);
  map->sprite = Regrow<Tsprite>(nullptr, 0, numsprites);
  map->numsectors = numsectors;
  map->numwalls = numwalls;
  map->numsprites = numsprites;
}

int MapAddSector(Tmap* map, const MapPoint* points, int n, int32_t floorz, int32_t ceilingz) {
  // Refused before anything is changed, so on -1 the level is as it was.
  if (n <= 0 || map->numsectors == 0xFFFF || map->numwalls + n > 0xFFFF) return -1;
  int s = map->numsectors;
  map->sector = Regrow(map->sector, map->numsectors, map->numsectors + 1u);
  map->wall = Regrow(map->wall, map->numwalls, map->numwalls + static_cast<uint32_t>(n));
  // Taken only after the sector array has moved; the counts still hold their old values, which
  // place the new records.
  Tsector& sec = map->sector[s];
  std::memset(&sec, 0, sizeof sec);
  sec.wallptr = static_cast<int16_t>(map->numwalls);
  sec.wallnum = static_cast<int16_t>(n);
  sec.floorz = floorz;
  sec.ceilingz = ceilingz;
  for (int i = 0; i < n; ++i) {
    Twall& w = map->wall[map->numwalls + i];
    std::memset(&w, 0, sizeof w);
    w.x = points[i].x;
    w.y = points[i].y;
    // The modulo closes the loop: with 4 walls present and n = 4, walls 4, 5, 6, 7 lead to 5, 6,
    // 7, 4.
    w.point2 = static_cast<int16_t>(map->numwalls + (i + 1) % n);
    w.nextwall = -1;
    w.nextsector = -1;
    w.xrepeat = 8;
    w.yrepeat = 8;
  }
  map->numwalls = static_cast<uint16_t>(map->numwalls + n);
  map->numsectors = static_cast<uint16_t>(s + 1);
  return s;
}

int MapAddLoop(Tmap* map, const MapPoint* points, int n) {
  // The limit 0x7FFF keeps every wall index within the signed 16-bit point2.
  if (n <= 0 || map->numsectors == 0 || map->numwalls + n > 0x7FFF) return -1;
  // This reference outlasts the Regrow below, which moves only the wall array.
  Tsector& sec = map->sector[map->numsectors - 1];
  if (sec.wallptr + sec.wallnum != map->numwalls) return -1;  // walls of one sector stay together
  const uint32_t first = map->numwalls;
  map->wall = Regrow(map->wall, first, first + static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    Twall& w = map->wall[first + static_cast<uint32_t>(i)];
    std::memset(&w, 0, sizeof w);
    w.x = points[i].x;
    w.y = points[i].y;
    w.point2 = static_cast<int16_t>(first + static_cast<uint32_t>((i + 1) % n));
    w.nextwall = -1;
    w.nextsector = -1;
    w.xrepeat = 8;
    w.yrepeat = 8;
  }
  map->numwalls = static_cast<uint16_t>(first + static_cast<uint32_t>(n));
  // The sector's run now covers both loops, while point2 closes each one separately.
  sec.wallnum = static_cast<int16_t>(sec.wallnum + n);
  return 0;
}

void MapLinkWalls(Tmap* map) {
  // Sector of each wall, from the sectors' runs.
  std::vector<int> owner(map->numwalls, -1);
  for (int s = 0; s < map->numsectors; ++s) {
    const Tsector& sec = map->sector[s];
    for (int k = 0; k < sec.wallnum; ++k) {
      int w = sec.wallptr + k;
      if (ValidWall(map, w)) owner[static_cast<size_t>(w)] = s;
    }
  }
  std::map<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>, int> by_segment;
  for (int w = 0; w < map->numwalls; ++w) {
    const Twall& a = map->wall[w];
    if (!ValidWall(map, a.point2)) continue;
    const Twall& b = map->wall[a.point2];
    // Keyed by direction; when several walls run the same way between the same points, the highest
    // index wins.
    by_segment[{{a.x, a.y}, {b.x, b.y}}] = w;
  }
  for (int w = 0; w < map->numwalls; ++w) {
    Twall& a = map->wall[w];
    if (!ValidWall(map, a.point2)) continue;
    const Twall& b = map->wall[a.point2];
    // The ends are swapped: a wall from (0,0) to (64,0) looks for one from (64,0) to (0,0).
    auto it = by_segment.find({{b.x, b.y}, {a.x, a.y}});
    // Without a partner, or with one in no sector's run, the wall keeps the links it had.
    if (it == by_segment.end() || owner[static_cast<size_t>(it->second)] < 0) continue;
    // Only this wall's side is set; the partner gets its own when the loop reaches it.
    a.nextwall = static_cast<int16_t>(it->second);
    a.nextsector = static_cast<int16_t>(owner[static_cast<size_t>(it->second)]);
  }
}

Tsprite MapSprite(int16_t picnum, int32_t x, int32_t y) {
  Tsprite s;
  std::memset(&s, 0, sizeof s);
  s.picnum = picnum;
  s.x = x;
  s.y = y;
  s.xrepeat = 64;
  s.yrepeat = 64;
  // -1 fails ValidSector, so the sprite counts as being in no sector until one is set.
  s.sectnum = -1;
  s.owner = -1;
  return s;
}

int MapAddSprite(Tmap* map, const Tsprite& sprite) {
  if (map->numsprites == 0xFFFF) return -1;
  map->sprite = Regrow(map->sprite, map->numsprites, map->numsprites + 1u);
  map->sprite[map->numsprites] = sprite;
  // Returns the count before the increment, which is the new sprite's index.
  return map->numsprites++;
}
