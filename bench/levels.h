// Generated benchmark levels: a grid of eight-wall rooms with walls and sprites of every kind.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "map/mapbuild.h"

// A small deterministic generator, so every run draws the same level.
struct Lcg {
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int32_t Range(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1)); }
};

// Wall flags and sprite tiles mixed so that every colour rule and line style shows up.
inline constexpr uint16_t kWallFlags[] = {0, 0, 0, 0x01, 0x10, 0x20, 0x40, 0x60};
inline constexpr int16_t kTiles[] = {200, 30, 1680, 2000, 1, 5, 60, 1267, 1405, 1247, 100, 10, 700, 900};

// Sectors of eight walls each (a square's corners and edge midpoints, jittered) laid out
// in a grid that fills the start-up plan (map x within +-15000, y within +-9000). A wall
// index above 32767 cannot be named by a 16-bit point2 or wallptr, so walls past the
// sectors' walls are copies of the low walls moved a quarter cell, each ending where its
// original ends: every one of them is a drawable line of the usual length.
inline Tmap* GridLevel(int numsectors, int numwalls, int numsprites, int32_t spread = 1) {
  Tmap* map = MapNew();
  MapResize(map, static_cast<uint16_t>(numsectors), static_cast<uint16_t>(numwalls),
            static_cast<uint16_t>(numsprites));
  Lcg rng{42};
  int cols = 1;
  while (cols * cols < numsectors) ++cols;
  const int rows = (numsectors + cols - 1) / cols;
  const int32_t cellw = 30000 * spread / cols, cellh = 18000 * spread / rows;
  int w = 0;
  const int sectorwalls = numsectors * 8;  // at most 32768
  auto flags = [&rng](Twall& wall, int s) {
    wall.cstat = FlagsOf<wallcstat>(kWallFlags[rng.Next() % 8]);
    const bool twosided = rng.Next() % 2 == 0;
    wall.nextsector = static_cast<int16_t>(twosided ? (s + 1) % 1024 : -1);
    wall.nextwall = static_cast<int16_t>(twosided ? rng.Range(0, 8191) : -1);
    wall.overpicnum = static_cast<int16_t>(rng.Next() % 16 == 0 ? 560 : 0);
  };
  for (int s = 0; s < numsectors; ++s) {
    Tsector& sec = map->sector[s];
    sec.wallptr = static_cast<int16_t>(w);
    sec.wallnum = 8;
    const int32_t x0 = -15000 * spread + (s % cols) * cellw + cellw / 8;
    const int32_t y0 = -9000 * spread + (s / cols) * cellh + cellh / 8;
    const int32_t x1 = x0 + cellw * 3 / 4, y1 = y0 + cellh * 3 / 4;
    const int32_t xs[8] = {x0, (x0 + x1) / 2, x1, x1, x1, (x0 + x1) / 2, x0, x0};
    const int32_t ys[8] = {y0, y0, y0, (y0 + y1) / 2, y1, y1, y1, (y0 + y1) / 2};
    for (int k = 0; k < 8; ++k, ++w) {
      Twall& wall = map->wall[w];
      std::memset(&wall, 0, sizeof wall);
      wall.x = xs[k] + rng.Range(-cellw / 16, cellw / 16);
      wall.y = ys[k] + rng.Range(-cellh / 16, cellh / 16);
      wall.point2 = static_cast<int16_t>(sec.wallptr + (k + 1) % 8);
      flags(wall, s);
    }
  }
  for (; w < numwalls; ++w) {
    const Twall& original = map->wall[w % sectorwalls];
    Twall& wall = map->wall[w];
    wall = original;
    wall.x += cellw / 4;
    wall.y += cellh / 4;
    flags(wall, w % numsectors);
  }
  for (int i = 0; i < numsprites; ++i) {
    Tsprite sp = MapSprite(kTiles[rng.Next() % std::size(kTiles)], rng.Range(-15000 * spread, 15000 * spread),
                           rng.Range(-9000 * spread, 9000 * spread));
    sp.cstat = FlagsOf<spritecstat>(static_cast<uint16_t>((rng.Next() % 4) << 4 | (rng.Next() % 8 == 0 ? 0x80 : 0) |
                                                          (rng.Next() % 8 == 0 ? 0x100 : 0)));
    sp.pal = static_cast<int8_t>(rng.Next() % 6 == 0 ? 1 : 0);
    sp.lotag = static_cast<uint16_t>(rng.Next() % 4 == 0 ? 7 : 0);
    sp.ang = static_cast<int16_t>(rng.Next() % 2048);
    sp.xrepeat = static_cast<uint8_t>(rng.Range(16, 128));
    sp.yrepeat = static_cast<uint8_t>(rng.Range(16, 128));
    map->sprite[i] = sp;
  }
  return map;
}

// The level at the format's usual limits, and the stress level of 65535 walls and sprites.
inline Tmap* LimitsLevel() { return GridLevel(1024, 8192, 4096); }
inline Tmap* StressLevel() { return GridLevel(4096, 65535, 65535); }

// The hostile level: 65535 sectors that all list one loop of 32767 walls round a circle (shape
// 0), or runs that overlap without being the same (1: starting in the first half, stopping a
// little short of the end; 2: nested round the loop's middle). Every wall and sector has tile 0
// and lotag 7, so one find or link matches them all.
inline Tmap* SharedRunLevel(int shape) {
  constexpr int kSectors = 65535, kWalls = 32767;
  Tmap* map = MapNew();
  MapResize(map, kSectors, kWalls, 0);
  for (int i = 0; i < kWalls; ++i) {
    Twall& w = map->wall[i];
    std::memset(&w, 0, sizeof w);
    const double a = 6.283185307179586 * i / kWalls;
    w.x = static_cast<int32_t>(std::lround(1048576.0 * std::cos(a)));
    w.y = static_cast<int32_t>(std::lround(1048576.0 * std::sin(a)));
    w.point2 = static_cast<int16_t>((i + 1) % kWalls);
    w.nextwall = w.nextsector = -1;
    w.lotag = 7;
  }
  for (int s = 0; s < kSectors; ++s) {
    Tsector& c = map->sector[s];
    int32_t ptr = 0, num = kWalls;
    if (shape == 1) {
      ptr = s % (kWalls / 2);
      num = kWalls - ptr - s % 97;
    } else if (shape == 2) {
      ptr = (s % (kWalls / 2)) / 2;
      num = kWalls - 2 * ptr;
    }
    c.wallptr = static_cast<int16_t>(ptr);
    c.wallnum = static_cast<int16_t>(num);
    c.lotag = 7;
  }
  return map;
}
inline Tmap* SharedRun() { return SharedRunLevel(0); }
inline Tmap* SharedRunsOverlap() { return SharedRunLevel(1); }
inline Tmap* SharedRunsNested() { return SharedRunLevel(2); }
