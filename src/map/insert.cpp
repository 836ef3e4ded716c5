// Sprite insertion into the level in memory, and the sector under a map point.
#include "map/insert.h"

#include <cstring>

#include "map/mapio.h"

void InsertSprite(Tmap* map, const Tsprite* sprite) {
  // The count is 16-bit unsigned: one more sprite than 65535 would wrap it to 0
  // and every sprite would be lost, so a full array is left as it is.
  if (map->numsprites == UINT16_MAX) return;
  uint32_t n = map->numsprites;
  auto* grown = static_cast<Tsprite*>(FPAllocMem(static_cast<int32_t>((n + 1) * sizeof(Tsprite))));
  if (map->sprite) {
    if (n) std::memcpy(grown, map->sprite, n * sizeof(Tsprite));
    FPFreeMem(map->sprite);
  }
  std::memcpy(&grown[n], sprite, sizeof(Tsprite));
  map->sprite = grown;
  map->numsprites = static_cast<uint16_t>(n + 1);
}

void CreateSprite(Tmap* map, int16_t tilenum, uint16_t lotag, uint16_t hitag, int32_t mapx,
                  int32_t mapy) {
  Tsprite s;
  std::memset(&s, 0, sizeof s);
  s.picnum = tilenum;
  s.lotag = lotag;
  s.hitag = hitag;
  s.x = mapx;
  s.y = mapy;
  // The fields left open get the values of a plain placed sprite: the sector under
  // the point (or -1), so selecting it outlines a real sector and never indexes
  // outside the array; standing on that sector's floor; repeats of 64 so it is
  // drawn at a visible size; no flags, palette 0 and shade 0 so it takes the plain
  // colour of its tile; a clip distance of 32 and no owner (-1) as a freshly placed
  // sprite has; status, angle, offsets, velocities and extra 0.
  s.sectnum = SectorOfPoint(map, mapx, mapy);
  s.z = ValidSector(map, s.sectnum) ? map->sector[s.sectnum].floorz : 0;
  s.xrepeat = 64;
  s.yrepeat = 64;
  s.clipdist = 32;
  s.owner = -1;
  InsertSprite(map, &s);
}

namespace {

// Whether the ray from (px, py) toward growing x crosses the segment (x1, y1)-(x2, y2).
// Half-open in y, so a vertex on the ray is counted once. The cross product of
// two 33-bit differences needs more than 64 bits, hence the 128-bit products.
bool RayCrosses(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if ((y1 > py) == (y2 > py)) return false;
  __int128 dx = static_cast<int64_t>(x2) - x1;
  __int128 dy = static_cast<int64_t>(y2) - y1;
  __int128 cross = dx * (static_cast<int64_t>(py) - y1) - (static_cast<int64_t>(px) - x1) * dy;
  // The crossing lies to the right of the point when the cross product has the
  // sign of dy.
  return dy > 0 ? cross > 0 : cross < 0;
}

}  // namespace

int16_t SectorOfPoint(const Tmap* map, int32_t x, int32_t y) {
  if (!map->sector || !map->wall) return -1;
  // A sprite's sectnum is 16-bit signed: only the first 32768 sectors can be named.
  int32_t sectors = map->numsectors < 32768 ? map->numsectors : 32768;
  for (int32_t s = 0; s < sectors; ++s) {
    const Tsector& sec = map->sector[s];
    if (sec.wallnum <= 0) continue;
    // Every wall of the run from wallptr, each one to its point2: an even-odd count
    // over all of them, so inner loops (holes) of a sector are left out.
    bool inside = false;
    // The part of the run outside the wall array is skipped.
    int32_t first = sec.wallptr < 0 ? 0 : sec.wallptr;
    int32_t end = static_cast<int32_t>(sec.wallptr) + sec.wallnum;
    if (end > map->numwalls) end = map->numwalls;
    for (int32_t w = first; w < end; ++w) {
      const Twall& a = map->wall[w];
      if (!ValidWall(map, a.point2)) continue;
      const Twall& b = map->wall[a.point2];
      if (RayCrosses(x, y, a.x, a.y, b.x, b.y)) inside = !inside;
    }
    if (inside) return static_cast<int16_t>(s);
  }
  return -1;
}
