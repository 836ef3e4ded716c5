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
int mark_colour = 0;  // the colour of WALL_MARK drawings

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

// The colour, style and thickness of a wall's line.
inline void WallStyle(const Twall* wall, int16_t clearing) {
  int colour = WallKindColour(WallKindOf(*wall));
  const bool oneway = wall->cstat.oneway;
  int style = oneway ? LS_DOTTED : LS_SOLID;
  if (clearing == WALL_ERASE) {
    colour = 0;
  } else if (clearing == WALL_HILITE) {
    colour = Colors.sector;
  }
  int thickness = wall->cstat.hitscan ? LT_THICK : LT_NORM;
  if (clearing == WALL_MARK) {
    colour = mark_colour;
    style = LS_SOLID;
    thickness = LT_THICK;
  }

  setcolor(colour);
  setlinestyle(style, 0, thickness);
}

// The line of a wall already known to be in view.
void DrawVisibleWall(const Twall* wall, const Twall* wall2, int16_t clearing) {
  WallStyle(wall, clearing);
  // Both ends lie inside the plan area, so the low 16 bits are the exact pixels.
  line(PlaceX(&place, wall->x), PlaceY(&place, wall->y), PlaceX(&place, wall2->x),
       PlaceY(&place, wall2->y));
}

// The plan cut at the frame (Screen.clipframe). A wall's ends are placed in 64 bits, the
// quotient truncated toward zero as the mappings do but without their 32-bit wrap, so a wall
// thousands of millions of pixels long keeps its exact slope; the surface draws only the part
// inside the frame, with the pixels and dot phase of the whole line. A point whose offset from
// the centre fits 32 bits gets the pixel the mappings give it, so a wall in view keeps its
// classic pixels (but for a thick wall's neighbour on the frame itself, which is cut).
struct Axis {
  int64_t base;        // the pixel of the view centre
  int64_t scale;       // map units per pixel (0: every point at the centre)
  int64_t kmin, kmax;  // map values whose pixel can lie inside the frame (kmin > kmax: none)
};
Axis clipx, clipy;

inline int64_t AxisPixel(const Axis& a, int64_t centre, int32_t v) {
  const int64_t d = int64_t{v} - centre;
  return a.base + (a.scale == 0 ? 0 : d / a.scale);
}

// The map values whose pixel lies in lo..hi, for a scale of 1 or more: the pixel grows with the
// value, so they form one run, found from its two ends as the spans find theirs. Other scales
// (no zoom step makes them) keep every value, and the surface alone cuts their walls.
Axis AxisOf(int32_t centre, int32_t scale, int64_t base, int64_t lo, int64_t hi) {
  Axis a{base, scale, INT64_MIN, INT64_MAX};
  if (scale < 1) return a;
  const int64_t s = scale, qa = lo - base, qb = hi - base;  // wanted quotients qa..qb
  const int64_t dmin = qa >= 1 ? qa * s : (qa - 1) * s + 1;  // smallest d with trunc(d/s) >= qa
  const int64_t dmax = qb >= 0 ? (qb + 1) * s - 1 : qb * s;  // largest d with trunc(d/s) <= qb
  a.kmin = centre + dmin;
  a.kmax = centre + dmax;
  return a;
}

// Half the plan area's width and height, formed in 16 bits and truncated toward zero, as the
// mappings form them.
inline int16_t HalfSpan(int16_t a, int16_t b) {
  return static_cast<int16_t>(static_cast<int16_t>(b - a) / 2);
}

// Sets the surface's clip rectangle to the frame's inside (within any rectangle already set)
// and the axes for the current view; returns what was set before, for EndClip.
ClipRect BeginClip() {
  const ClipRect before = GetClipRect();
  int left = Screen.mapleft + 1, top = Screen.maptop + 1;
  int right = Screen.mapright - 1, bottom = Screen.mapbottom - 1;
  if (before.on) {
    left = left > before.left ? left : before.left;
    top = top > before.top ? top : before.top;
    right = right < before.right ? right : before.right;
    bottom = bottom < before.bottom ? bottom : before.bottom;
  }
  SetClipRect(left, top, right, bottom);
  const int64_t bx = int64_t{HalfSpan(Screen.mapleft, Screen.mapright)} + Screen.mapleft;
  const int64_t by = int64_t{HalfSpan(Screen.maptop, Screen.mapbottom)} + Screen.maptop;
  // Thick lines reach a pixel either side of their ends.
  clipx = AxisOf(Screen.centrex, Screen.scalex, bx, int64_t{left} - 1, int64_t{right} + 1);
  clipy = AxisOf(Screen.centrey, Screen.scaley, by, int64_t{top} - 1, int64_t{bottom} + 1);
  return before;
}
inline void EndClip(const ClipRect& before) { RestoreClipRect(before); }

// Whether the wall can reach the frame's inside: not both ends beyond the same edge.
inline bool ClipMayShow(const Twall* wall, const Twall* wall2) {
  return !((wall->x < clipx.kmin && wall2->x < clipx.kmin) ||
           (wall->x > clipx.kmax && wall2->x > clipx.kmax) ||
           (wall->y < clipy.kmin && wall2->y < clipy.kmin) ||
           (wall->y > clipy.kmax && wall2->y > clipy.kmax));
}

void DrawClippedWall(const Twall* wall, const Twall* wall2, int16_t clearing) {
  if (!ClipMayShow(wall, wall2)) return;
  WallStyle(wall, clearing);
  LongLine(AxisPixel(clipx, Screen.centrex, wall->x), AxisPixel(clipy, Screen.centrey, wall->y),
           AxisPixel(clipx, Screen.centrex, wall2->x), AxisPixel(clipy, Screen.centrey, wall2->y));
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
  int32_t first, end;
  SectorRun(sector, numwalls, &first, &end);
  if (Screen.clipframe != 0) {
    const ClipRect before = BeginClip();
    for (int32_t w = first; w < end; ++w) {
      int16_t p2 = walls[w].point2;
      if (WallIndexOk(p2, numwalls)) DrawClippedWall(&walls[w], &walls[p2], clearing);
    }
    EndClip(before);
    return;
  }
  RefreshSpans();
  for (int32_t w = first; w < end; ++w) {
    int16_t p2 = walls[w].point2;
    if (!WallIndexOk(p2, numwalls)) continue;
    if (WallVisible(&walls[w], &walls[p2])) DrawVisibleWall(&walls[w], &walls[p2], clearing);
  }
}

}  // namespace

void ShowWall(const Twall* wall, const Twall* wall2, int16_t clearing) {
  // A wall is drawn only when both ends lie strictly inside the plan area; it is never
  // cut at the frame (unless the plan is cut there, Screen.clipframe).
  if (Screen.clipframe != 0) {
    const ClipRect before = BeginClip();
    DrawClippedWall(wall, wall2, clearing);
    EndClip(before);
    return;
  }
  RefreshSpans();
  if (WallVisible(wall, wall2)) DrawVisibleWall(wall, wall2, clearing);
}

namespace {

// The walls DrawWalls draws, by the wall level and the neighbour rules; clip: cut at the frame.
template <bool clip>
void DrawWallsOf(const Twall* wall, uint16_t numwalls, int16_t walllevel) {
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
    if (clip ? !ClipMayShow(&w, &wall[w.point2]) : !WallVisible(&w, &wall[w.point2])) continue;
    // The neighbour's flag read either way and the "none" case masked off, so that only
    // the rare skip is a jump.
    const bool has_next = w.nextwall != -1;
    const bool reverse_of_oneway = wall[has_next ? w.nextwall : i].cstat.oneway;
    if (has_next & reverse_of_oneway) continue;
    if (clip)
      DrawClippedWall(&w, &wall[w.point2], WALL_DRAW);
    else
      DrawVisibleWall(&w, &wall[w.point2], WALL_DRAW);
  }
}

}  // namespace

void DrawWalls(const Twall* wall, uint16_t numwalls, int16_t walllevel) {
  if (walllevel == 2) return;  // no wall qualifies
  if (Screen.clipframe != 0) {
    const ClipRect before = BeginClip();
    DrawWallsOf<true>(wall, numwalls, walllevel);
    EndClip(before);
    return;
  }
  RefreshSpans();
  DrawWallsOf<false>(wall, numwalls, walllevel);
}

void HideWalls(const Twall* wall, uint16_t numwalls) {
  if (Screen.clipframe != 0) {
    const ClipRect before = BeginClip();
    for (int32_t i = 0; i < numwalls; ++i) {
      int16_t p2 = wall[i].point2;
      if (WallIndexOk(p2, numwalls)) DrawClippedWall(&wall[i], &wall[p2], WALL_ERASE);
    }
    EndClip(before);
    return;
  }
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

void SetWallMarkColour(int colour) { mark_colour = colour; }

bool WallInView(const Twall* wall, const Twall* wall2, int64_t ends[4]) {
  if (Screen.clipframe != 0) {
    const ClipRect before = BeginClip();
    const bool shows = ClipMayShow(wall, wall2);
    ends[0] = AxisPixel(clipx, Screen.centrex, wall->x);
    ends[1] = AxisPixel(clipy, Screen.centrey, wall->y);
    ends[2] = AxisPixel(clipx, Screen.centrex, wall2->x);
    ends[3] = AxisPixel(clipy, Screen.centrey, wall2->y);
    EndClip(before);
    return shows;
  }
  RefreshSpans();
  if (!WallVisible(wall, wall2)) return false;
  ends[0] = PlaceX(&place, wall->x);
  ends[1] = PlaceY(&place, wall->y);
  ends[2] = PlaceX(&place, wall2->x);
  ends[3] = PlaceY(&place, wall2->y);
  return true;
}

void MarkSector(const Tsector* sector, const Twall* walls, uint16_t numwalls, int colour) {
  mark_colour = colour;
  SectorWalls(sector, walls, numwalls, WALL_MARK);
}

void SectorMarkRun(const Tsector* sector, uint16_t numwalls, int32_t* first, int32_t* end) {
  SectorRun(sector, numwalls, first, end);
}
