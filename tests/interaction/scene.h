// A small level and a started view for the interaction tests, with the globals put back between tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interaction/mouseu.h"
#include "interaction/select.h"
#include "map/mapbuild.h"
#include "names/nameh.h"
#include "platform/display.h"
#include "platform/script.h"
#include "surface/graph.h"
#include "support/support.h"
#include "view/start.h"
#include "view/view.h"

// The level, at the start-up view (centre (0, 0), scale 49), where pixel = map / 49 + (319, 192):
//   sector 0: x -3000..-1000, y -2000..2000 (left wall at pixel x 258, right wall 299)
//   sector 1: x  1000.. 3000, y -2000..2000 (left wall at pixel x 339, right wall 380; top row 152)
//   sprite 0 "A": tile 1, lotag 6, at (-2000, 0) in sector 0   -> pixel (279, 192)
//   sprite 1 "B": tile 1405, lotag 1, at (2000, 0) in sector 1 -> pixel (359, 192)
//   sprite 2 "C": tile 500, at (0, -2500), sector 2            -> pixel (319, 141)
// Sector 2 is not a sector of the level: its record (x -500..500, y 2500..3500, pixels
// 309..329 by 243..263) lies in the array just past the count of 2, so code that used it
// would show. All walls are one-sided, so white (15); a highlighted sector's walls are
// light green (10).
namespace scene {

constexpr int A = 0, B = 1, C = 2;
constexpr int AX = 279, BX = 359, CX = 319, ROW = 192, CY = 141;
constexpr int S0_LEFT = 258, S1_LEFT = 339, S1_RIGHT = 380, S1_TOP = 152;

inline Tmap* BuildLevel() {
  Tmap* map = MapNew();
  const MapPoint left[4] = {{-3000, -2000}, {-1000, -2000}, {-1000, 2000}, {-3000, 2000}};
  const MapPoint right[4] = {{1000, -2000}, {3000, -2000}, {3000, 2000}, {1000, 2000}};
  MapAddSector(map, left, 4, 0, -8192);
  MapAddSector(map, right, 4, 0, -8192);
  const MapPoint beyond[4] = {{-500, 2500}, {500, 2500}, {500, 3500}, {-500, 3500}};
  MapAddSector(map, beyond, 4, 0, -8192);
  map->numsectors = 2;
  Tsprite a = MapSprite(1, -2000, 0);
  a.lotag = 6;
  a.sectnum = 0;
  Tsprite b = MapSprite(1405, 2000, 0);
  b.lotag = 1;
  b.sectnum = 1;
  Tsprite c = MapSprite(500, 0, -2500);
  c.sectnum = 2;
  MapAddSprite(map, a);
  MapAddSprite(map, b);
  MapAddSprite(map, c);
  return map;
}

// Starts the view as the program does, on the off-screen surface: the screen holds the
// first drawing, as the main loop's first pass finds it, and every global the interaction
// reads or writes starts from its start value.
inline void StartView(const Tmap* map) {
  SetHeadless(true);
  ResetInput();
  ScriptSet({});
  ::StartView(map, ViewSettings{});
  InitMouse();
  ShowMouse();
}

inline void StopView() {
  closegraph();
  ResetView();
  ResetInput();
  ScriptSet({});
}

// A copy of the framebuffer.
inline std::vector<uint8_t> Snapshot() {
  return std::vector<uint8_t>(&VideoRam[0][0], &VideoRam[0][0] + VIDEO_W * VIDEO_H);
}

// Pixels of the framebuffer in the rectangle (inclusive), row by row.
inline std::vector<uint8_t> Region(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> r;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) r.push_back(VideoRam[y][x]);
  return r;
}

// Installs a tile-name table made from the given header text (first line skipped).
inline void UseNames(const char* text) {
  if (element) FreeNamedTiles(element);
  element = LoadNameHText(text, static_cast<long>(std::strlen(text)));
}

inline void DropNames() {
  if (element) FreeNamedTiles(element);
  element = nullptr;
}

}  // namespace scene
