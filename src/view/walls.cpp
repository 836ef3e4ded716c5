// Wall and sector drawing: one wall in its kind's colour and style, and the loops over walls.
#include "view/walls.h"

#include <cstdint>

#include "map/tiles.h"
#include "surface/graph.h"
#include "view/kinds.h"
#include "view/view.h"

namespace {

inline bool WallIndexOk(int32_t i, uint16_t numwalls) { return i >= 0 && i < numwalls; }

Tplace place;  // the placing of this file's loops

// Both ends strictly inside the plan area: tested on the map-unit offsets first, so a
// wall out of view costs no division; a wall in view then maps its ends. Every entry
// point refreshes the spans once for the current view.
Tspan spanx, spany;

inline void RefreshSpans() {
  PlaceRefresh(&place);
  SpanRefreshX(&spanx, Screen.mapleft, Screen.mapright);
  SpanRefreshY(&spany, Screen.maptop, Screen.mapbottom);
}

inline bool WallVisible(const Twall* wall, const Twall* wall2) {
  return SpanHasX(&spanx, wall->x) && SpanHasX(&spanx, wall2->x) && SpanHasY(&spany, wall->y) &&
         SpanHasY(&spany, wall2->y);
}

// The line of a wall already known to be in view.
void DrawVisibleWall(const Twall* wall, const Twall* wall2, int16_t clearing) {
  int colour = WallKindColour(WallKindOf(*wall));
  const bool oneway = wall->cstat.oneway;
  const int style = oneway ? LS_DOTTED : LS_SOLID;
  if (clearing == WALL_ERASE) {
    colour = 0;
  } else if (clearing == WALL_HILITE) {
    colour = Colors.sector;
  }
  const int thickness = wall->cstat.hitscan ? LT_THICK : LT_NORM;

  setcolor(colour);
  setlinestyle(style, 0, thickness);
  // Both ends lie inside the plan area, so the low 16 bits are the exact pixels.
  line(PlaceX(&place, wall->x), PlaceY(&place, wall->y), PlaceX(&place, wall2->x),
       PlaceY(&place, wall2->y));
}

// Sector walls wallptr .. wallptr + wallnum - 1, cut to the part that lies in the array.
void SectorRun(const Tsector* sector, int32_t numwalls, int32_t* first, int32_t* end) {
  int32_t a = sector->wallptr;
  int32_t b = a + (sector->wallnum > 0 ? sector->wallnum : 0);
  if (a < 0) a = 0;
  if (b > numwalls) b = numwalls;
  *first = a;
  *end = b < a ? a : b;
}

void SectorWalls(const Tsector* sector, const Twall* walls, uint16_t numwalls, int16_t clearing) {
  RefreshSpans();
  int32_t first, end;
  SectorRun(sector, numwalls, &first, &end);
  for (int32_t w = first; w < end; ++w) {
    int16_t p2 = walls[w].point2;
    if (!WallIndexOk(p2, numwalls)) continue;
    if (WallVisible(&walls[w], &walls[p2])) DrawVisibleWall(&walls[w], &walls[p2], clearing);
  }
}

}  // namespace

void ShowWall(const Twall* wall, const Twall* wall2, int16_t clearing) {
  // A wall is drawn only when both ends lie strictly inside the plan area; it is never
  // cut at the frame.
  RefreshSpans();
  if (WallVisible(wall, wall2)) DrawVisibleWall(wall, wall2, clearing);
}

void DrawWalls(const Twall* wall, uint16_t numwalls, int16_t walllevel) {
  if (walllevel == 2) return;  // no wall qualifies
  RefreshSpans();
  for (int32_t i = 0; i < numwalls; ++i) {
    const Twall& w = wall[i];
    if (!WallLevelDraws(w, walllevel)) continue;
    // A neighbour or end point outside the array is never followed: that wall is left
    // out. The reverse side of a one-way wall is left out too; its neighbour is looked
    // up only once the wall is known to be in view (the outcome is the same).
    // (-1 and the indices in the array are exactly the values whose successor lies in
    // 0..numwalls.)
    if (static_cast<uint32_t>(w.nextwall + 1) > numwalls) continue;
    if (!WallIndexOk(w.point2, numwalls)) continue;
    if (!WallVisible(&w, &wall[w.point2])) continue;
    // The neighbour's flag read either way and the "none" case masked off, so that only
    // the rare skip is a jump.
    const bool has_next = w.nextwall != -1;
    const bool reverse_of_oneway = wall[has_next ? w.nextwall : i].cstat.oneway;
    if (has_next & reverse_of_oneway) continue;
    DrawVisibleWall(&w, &wall[w.point2], WALL_DRAW);
  }
}

void HideWalls(const Twall* wall, uint16_t numwalls) {
  RefreshSpans();
  for (int32_t i = 0; i < numwalls; ++i) {
    int16_t p2 = wall[i].point2;
    if (!WallIndexOk(p2, numwalls)) continue;
    if (WallVisible(&wall[i], &wall[p2])) DrawVisibleWall(&wall[i], &wall[p2], WALL_ERASE);
  }
}

void ShowSector(const Tsector* sector, const Twall* walls, uint16_t numwalls) {
  SectorWalls(sector, walls, numwalls, WALL_HILITE);
}

void HideSector(const Tsector* sector, const Twall* walls, uint16_t numwalls) {
  // Every wall of the sector in its normal colour: neither the wall level nor the
  // one-way neighbour test applies, so this may draw walls the plan had left out.
  SectorWalls(sector, walls, numwalls, WALL_DRAW);
}
