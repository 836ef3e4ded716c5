// Fuzz target: map file bytes through the plan drawn: every method and level, views zoomed and centred anywhere, clearing, outlines, the surface and insertion.
#include <climits>
#include <cstdint>

#include "interaction/mouseu.h"
#include "map/insert.h"
#include "map_fuzz.h"
#include "stats/stats.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/start.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

using map_fuzz::Finding;

// Records of each kind the plan is drawn with. Drawing is linear in the records, and every
// path of the drawers is reached by a level of this size; the full counts are the load
// target's and the whole-program runs'.
constexpr uint32_t kDrawRecords = 1024;

void SetLevels(int16_t method, int16_t walllevel, int16_t spritelevel) {
  Screen.drawmethod = static_cast<Tmethod>(method);
  Screen.walllevel = walllevel;
  Screen.spritelevel = spritelevel;
}

// Draws the plan and clears it both ways in the current view: by every method (2 is no
// method: no walls at all), at every sprite level on the start-up view and at levels that
// turn with the view elsewhere.
void DrawEveryWay(const Tmap* map, int view) {
  for (int16_t method = 0; method <= 2; ++method) {
    if (view == 0) {
      for (int16_t sl = 0; sl < 6; ++sl) {
        SetLevels(method, static_cast<int16_t>((sl + method) % 3), sl);
        DisplayMap(map);
      }
    } else {
      SetLevels(method, static_cast<int16_t>((view + method) % 3),
                static_cast<int16_t>((view * 2 + method) % 6));
      DisplayMap(map);
    }
  }
  SetLevels(WALLS, static_cast<int16_t>(view % 3), static_cast<int16_t>(5 - view % 6));
  DrawScreen(map);
  Screen.clearmethod = 1;
  ClearScreen(map);
  Screen.clearmethod = 0;
  ClearScreen(map);
}

// Puts the view where the view number says, from the start-up one.
void SetView(const Tmap* map, int view) {
  Screen.centrex = map->playerstart.posx;
  Screen.centrey = map->playerstart.posy;
  SetScale(49);
  switch (view) {
    case 0:  // start-up view
      break;
    case 1:  // zoomed in as far as it goes
      for (int i = 0; i < 40; ++i) ZoomIn();
      break;
    case 2:  // zoomed out as far as it goes
      for (int i = 0; i < 300; ++i) ZoomOut();
      break;
    case 3:
      Screen.centrex = INT32_MIN;
      Screen.centrey = INT32_MIN;
      for (int i = 0; i < 40; ++i) ZoomIn();
      break;
    case 4:
      Screen.centrex = INT32_MAX;
      Screen.centrey = INT32_MAX;
      for (int i = 0; i < 300; ++i) ZoomOut();
      break;
    case 5:
      Screen.centrex = INT32_MAX;
      Screen.centrey = INT32_MIN;
      break;
    case 6:  // on the map's first wall, close up
      if (map->numwalls) {
        Screen.centrex = map->wall[0].x;
        Screen.centrey = map->wall[0].y;
      }
      for (int i = 0; i < 40; ++i) ZoomIn();
      break;
    case 7:  // re-centred by the pointer at the screen's extremes, far out
      for (int i = 0; i < 300; ++i) ZoomOut();
      CentreMap(-32768, 32767);
      CentreMap(32767, -32768);
      break;
    case 8:  // on the first sprite
      if (map->numsprites) {
        Screen.centrex = map->sprite[0].x;
        Screen.centrey = map->sprite[0].y;
      }
      break;
  }
}

// Straight surface calls with coordinates taken from the map (16-bit, as the drawers pass).
void SurfaceWithMapCoordinates(const Tmap* map) {
  for (uint32_t i = 0; i < map->numwalls && i < 4; ++i) {
    const Twall& w = map->wall[i];
    int x = static_cast<int16_t>(static_cast<uint16_t>(w.x));
    int y = static_cast<int16_t>(static_cast<uint16_t>(w.y));
    int x2 = static_cast<int16_t>(static_cast<uint16_t>(w.x >> 16));
    int y2 = static_cast<int16_t>(static_cast<uint16_t>(w.y >> 16));
    setcolor(w.pal & 15);
    setlinestyle(static_cast<uint16_t>(w.picnum) % 5, static_cast<uint16_t>(w.overpicnum),
                 (w.shade & 1) ? LT_THICK : LT_NORM);
    line(x, y, x2, y2);
    rectangle(x, y, x2, y2);
    moveto(x, y);
    lineto(x2, y2);
    circle(x, y, static_cast<uint16_t>(w.hitag) % 2048);
    setfillstyle(FILL_SOLID, w.pal & 15);
    bar(x, y, x2, y2);
    outtextxy(x, y, "MARKERGLOW");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  map_fuzz::Init("map_draw_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int handle = -1;
  Tmap* map = map_fuzz::LoadBounded(data, size, kDrawRecords, &handle);

  // The viewer's start-up, off-screen: the statistics gathered while the screen shows (range
  // messages land on it) and the first drawing.
  ConHome();  // the text cursor of the last input would move this one's text
  DisplayMap(map);  // before the screen opens: the wall list as text
  ResetStats();
  ResetInput();
  StartView(map);

  // Every view, the odd ones with the plan cut at the frame (the x key).
  for (int view = 0; view < 9; ++view) {
    SetView(map, view);
    Screen.clipframe = static_cast<int16_t>(view & 1);
    DrawEveryWay(map, view);
  }
  Screen.clipframe = 0;

  // Sector outlines of the first sectors, drawn and taken back.
  for (uint32_t i = 0; i < map->numsectors && i < 32; ++i) {
    ShowSector(&map->sector[i], map->wall, map->numwalls);
    HideSector(&map->sector[i], map->wall, map->numwalls);
  }
  SurfaceWithMapCoordinates(map);

  // Insertion at the view centre, then the plan with the new sprite.
  const uint16_t before = map->numsprites;
  CreateSprite(map, 1, 181, 14, Screen.centrex, Screen.centrey);
  if (map->numsprites != before + 1) Finding("CreateSprite did not add one sprite");
  SetLevels(WALLS, 0, 5);
  DrawScreen(map);

  map_fuzz::Release(map, handle);
  return 0;
}
