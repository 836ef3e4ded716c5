// View state, colour table, graphics start-up and the mappings between map units and pixels.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

enum Tmethod : int16_t { WALLS = 0, SECTORS = 1 };

struct Tscreen {
  int32_t centrex;         // map x at the centre of the plan area
  int32_t centrey;         // map y at the centre of the plan area
  int32_t scalex;          // map units per pixel, horizontally
  int32_t scaley;          // map units per pixel, vertically
  int16_t spritelevel;     // which sprites are drawn, 0 to 5
  int16_t walllevel;       // which walls are drawn, 0 to 2
  int16_t maxx;            // largest screen x (639)
  int16_t maxy;            // largest screen y (479)
  int16_t Usinggraph;      // 1: graphics screen, 0: text only
  int16_t clearmethod;     // 0: clear whole screen, 1: redraw in black
  int16_t spritewidth;     // 300 map units in pixels, horizontally
  int16_t spriteheight;    // 300 map units in pixels, vertically
  int16_t mapleft;         // left edge of the plan area
  int16_t maptop;          // top edge of the plan area
  int16_t mapbottom;       // bottom edge of the plan area
  int16_t mapright;        // right edge of the plan area
  int16_t showspritedirs;  // 1: direction arrows when the scale allows
  int16_t selectsprites;   // 1: hover selection
  Tmethod drawmethod;      // how walls are drawn
  // 1: the plan is cut at the frame instead of leaving out what reaches it. Walls with an end
  // on or outside the frame are drawn, cut to the frame's inside (mapleft + 1 .. mapright - 1,
  // maptop + 1 .. mapbottom - 1), pixel for pixel the part of the whole line that lies there,
  // placed without the 32-bit wrap of the mappings; the wall level and the neighbour rules
  // stay. Sprites keep their five-pixel margin: a sprite is drawn only when its centre lies
  // that far inside, as always (its figure is cut at the frame by the surface's clip rectangle
  // when the plan's drawing sets it). 0, the classic plan, from start-up.
  int16_t clipframe;
};

struct Tcolors {
  int8_t solidwall;       // one-sided walls
  int8_t doublewall;      // other two-sided walls
  int8_t mirror;          // overpicnum 560
  int8_t oneway;          // one-way walls
  int8_t maskable;        // masked walls
  int8_t blockingwall;    // blocking two-sided walls
  int8_t enemy;           // tiles 1680..2809
  int8_t item;            // tiles 21..61 and 100
  int8_t rat;             // tile 1267
  int8_t se;              // tiles 10 and below
  int8_t seenine;         // tile 1247
  int8_t netgames;        // pal 1
  int8_t playerstart;     // tile 1405
  int8_t wallflat;        // flat vertical sprites
  int8_t groundflat;      // flat horizontal sprites
  int8_t blockingsprite;  // blocking sprites
  int8_t plainsprite;     // any other sprite
  int8_t sector;          // walls of the highlighted sector
  int8_t teleporter;      // teleporter circle
  int8_t spritebox;       // selection box
};

extern Tscreen Screen;     // the view state of the run
extern Tcolors Colors;     // the colour table, fixed after start-up
extern int16_t Cursprite;  // the selected sprite, boxed by every drawing of the screen; -1: none
// -1: the classic colours. Else the one colour the plan's fixed-colour figures (the key cards,
// the sprites' direction arrows) take too, while a diff's plan draws with every colour of the table set to it.
extern int16_t PlanPaint;

// Back to the state before any start-up: a zeroed view and colour table, no selection
// (tests, fuzz targets and benchmarks that start several views in one process).
void ResetView();

// Largest scale zoom-out reaches. Any 16-bit pixel offset times this scale, the pan
// step (scale * 1000 / 100) and the zoom products (scale * 6) all stay inside 32 bits;
// at this scale the plan spans some 20 million map units.
constexpr int32_t MAXSCALE = 32767;

void InitScreen(const Tplayerstart* pstart);
// The screen's size changed (fill mode): its largest x and y, and the plan area's right and
// bottom edges, which the classic screen never moves, follow it; the centre and scale stay.
void FollowScreenSize();
int16_t LoadGraph();
// Opens the screen with the mode and driver given: the classic start-up's other entry, which
// nothing calls, kept with its results (the tests hold them) as the classic interface has it.
int16_t InitGraphMode(int gm, int gd);
int32_t MapXScreenX(int32_t mapx);
int32_t MapYScreenY(int32_t mapy);
int32_t ScreenXMapX(int32_t screenx);
int32_t ScreenYMapY(int32_t screeny);
// The classic angle mapping, 2048 units a turn, kept as the classic interface has it; the
// direction arrows take the same extended value from TurnRadians (view/portable.h), and the
// tests hold this one to it.
double Ang2Radians(int16_t angle);
void ZoomIn();
void ZoomOut();
// Centres the view on the map point under the screen pixel (x, y), the pointer's position.
void CentreMap(int32_t x, int32_t y);
// Sets both scales and the sprite sizes that follow them (plantool --scale).
void SetScale(int32_t scale);

// Visibility without a division. A span holds the offsets from the view centre, in map
// units, whose pixel on one axis lies strictly between two bounds; each caller keeps one
// per axis and bound pair. SpanRefreshX/Y work it out again when the scale, the bounds or
// the plan edges changed since (a loop refreshes once, then tests every record);
// SpanHasX(span, x) is then lo < MapXScreenX(x) < hi.
struct Tspan {
  bool set;              // worked out at least once
  bool exact;            // scale below 2: map the point and compare instead
  int16_t edge1, edge2;  // plan edges of the axis it was worked out for
  int32_t scale, lo, hi;
  int32_t dmin, dmax;    // offsets that map strictly inside (dmin > dmax: none)
};
void SpanSetX(Tspan* span, int32_t lo, int32_t hi);
void SpanSetY(Tspan* span, int32_t lo, int32_t hi);

inline void SpanRefreshX(Tspan* span, int32_t lo, int32_t hi) {
  if (!span->set || span->scale != Screen.scalex || span->lo != lo || span->hi != hi ||
      span->edge1 != Screen.mapleft || span->edge2 != Screen.mapright)
    SpanSetX(span, lo, hi);
}
inline void SpanRefreshY(Tspan* span, int32_t lo, int32_t hi) {
  if (!span->set || span->scale != Screen.scaley || span->lo != lo || span->hi != hi ||
      span->edge1 != Screen.maptop || span->edge2 != Screen.mapbottom)
    SpanSetY(span, lo, hi);
}
inline bool SpanHasX(const Tspan* span, int32_t mapx) {
  if (span->exact) {
    const int32_t p = MapXScreenX(mapx);
    return span->lo < p && p < span->hi;
  }
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(mapx) - static_cast<uint32_t>(Screen.centrex));
  return span->dmin <= d && d <= span->dmax;
}
inline bool SpanHasY(const Tspan* span, int32_t mapy) {
  if (span->exact) {
    const int32_t p = MapYScreenY(mapy);
    return span->lo < p && p < span->hi;
  }
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(mapy) - static_cast<uint32_t>(Screen.centrey));
  return span->dmin <= d && d <= span->dmax;
}

// Pixels of points already found in view, with no call and no division: the values of
// MapXScreenX and MapYScreenY, the quotient by the scale read off a kept reciprocal
// (m = ceil(2^64 / scale); for a magnitude below 2^32 the multiply-high is exactly the
// truncated quotient) and the rest of the sum taken from the mapping of the centre itself.
// Worked out once a loop with PlaceRefresh; a scale below 2 maps through the functions.
struct Tplace {
  bool exact;              // scale below 2: map through the functions
  int32_t scalex, scaley;  // the scales mx and my were worked out for
  uint64_t mx, my;         // reciprocals of the scales
  int32_t cx, cy;          // the view centre it was worked out for
  int32_t bx, by;          // the centre's own pixel
};

inline void PlaceRefresh(Tplace* p) {
  p->exact = Screen.scalex < 2 || Screen.scaley < 2;
  if (p->exact) return;
  if (p->scalex != Screen.scalex || p->scaley != Screen.scaley) {
    p->scalex = Screen.scalex;
    p->scaley = Screen.scaley;
    p->mx = UINT64_MAX / static_cast<uint64_t>(Screen.scalex) + 1;
    p->my = UINT64_MAX / static_cast<uint64_t>(Screen.scaley) + 1;
  }
  p->cx = Screen.centrex;
  p->cy = Screen.centrey;
  p->bx = MapXScreenX(Screen.centrex);
  p->by = MapYScreenY(Screen.centrey);
}

inline int32_t PlaceAxis(int32_t v, int32_t centre, uint64_t m, int32_t base) {
  const uint32_t d = static_cast<uint32_t>(v) - static_cast<uint32_t>(centre);
  const uint32_t neg = 0u - (d >> 31);  // all ones below the centre: a mask, not a branch
  const uint32_t n = (d ^ neg) - neg;
  __extension__ typedef unsigned __int128 Wide;
  const uint32_t q = static_cast<uint32_t>((static_cast<Wide>(n) * m) >> 64);
  return static_cast<int32_t>(((q ^ neg) - neg) + static_cast<uint32_t>(base));
}
inline int32_t PlaceX(const Tplace* p, int32_t x) {
  return p->exact ? MapXScreenX(x) : PlaceAxis(x, p->cx, p->mx, p->bx);
}
inline int32_t PlaceY(const Tplace* p, int32_t y) {
  return p->exact ? MapYScreenY(y) : PlaceAxis(y, p->cy, p->my, p->by);
}
