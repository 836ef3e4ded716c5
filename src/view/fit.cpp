// The whole-level view: the box of the level's points, then the smallest scale per axis that holds it.
#include "view/fit.h"

#include <cstdint>

#include "map/geometry.h"
#include "view/view.h"

namespace {

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

// The pixel MapXScreenX/MapYScreenY gives an offset d from the centre at scale s >= 2: the
// 32-bit difference truncated toward zero by the scale, plus the pixel of the centre.
int64_t PixelOf(int64_t d, int64_t s, int64_t base) {
  const int32_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(d)));
  return base + wrapped / s;
}

// One axis: the points' range on it, the pixel of the view centre and the frame's edges.
struct FitAxis {
  int64_t wmin, wmax;  // wall points (wmin > wmax: none)
  int64_t smin, smax;  // sprites (smin > smax: none)
  int64_t base;        // pixel of the centre
  int64_t lo, hi;      // frame edges: wall points strictly between, sprites 5 further in
};

// The smallest scale s >= 1 that puts the offset d >= 0 at most `room` pixels from the
// centre: trunc(d / s) <= room, that is s > d / (room + 1). With room < 0 none does.
int64_t ScaleFor(int64_t d, int64_t room) {
  if (room < 0) return INT64_MAX;
  return d / (room + 1) + 1;
}

// The smallest scale at which every point of the axis lies where it must, for centre c.
int64_t AxisScale(const FitAxis& a, int64_t c) {
  int64_t s = 1;
  // Right of (or at) the centre the pixel may reach hi - 1 (walls), hi - 6 (sprites); left of
  // it lo + 1 and lo + 6.
  if (a.wmin <= a.wmax) {
    s = Max(s, ScaleFor(Max(a.wmax - c, 0), a.hi - 1 - a.base));
    s = Max(s, ScaleFor(Max(c - a.wmin, 0), a.base - (a.lo + 1)));
  }
  if (a.smin <= a.smax) {
    s = Max(s, ScaleFor(Max(a.smax - c, 0), a.hi - 6 - a.base));
    s = Max(s, ScaleFor(Max(c - a.smin, 0), a.base - (a.lo + 6)));
  }
  return s;
}

// Whether every point of the axis lies where it must at scale s, read through the mapping
// itself; the pixel grows with the point (offsets within 32 bits), so the extremes decide.
bool AxisHolds(const FitAxis& a, int64_t c, int64_t s) {
  const auto fits = [](int64_t d) { return d >= INT32_MIN && d <= INT32_MAX; };
  if (a.wmin <= a.wmax) {
    if (!fits(a.wmin - c) || !fits(a.wmax - c)) return false;
    if (!(PixelOf(a.wmin - c, s, a.base) > a.lo && PixelOf(a.wmax - c, s, a.base) < a.hi)) return false;
  }
  if (a.smin <= a.smax) {
    if (!fits(a.smin - c) || !fits(a.smax - c)) return false;
    if (!(PixelOf(a.smin - c, s, a.base) > a.lo + 5 && PixelOf(a.smax - c, s, a.base) < a.hi - 5))
      return false;
  }
  return true;
}

// The midpoint of the axis's points, rounded down.
int64_t AxisCentre(const FitAxis& a) {
  const int64_t lo = Min(a.wmin <= a.wmax ? a.wmin : INT64_MAX, a.smin <= a.smax ? a.smin : INT64_MAX);
  const int64_t hi = Max(a.wmin <= a.wmax ? a.wmax : INT64_MIN, a.smin <= a.smax ? a.smax : INT64_MIN);
  const int64_t sum = lo + hi;  // within +-2^32
  return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

}  // namespace

Tfit FitLevel(const Tmap* map) {
  const PlanBox walls = LevelBox(map);
  FitAxis x{1, 0, 1, 0, 0, 0, 0}, y{1, 0, 1, 0, 0, 0, 0};
  if (!walls.empty) {
    x.wmin = walls.minx;
    x.wmax = walls.maxx;
    y.wmin = walls.miny;
    y.wmax = walls.maxy;
  }
  const PlanBox sprites = SpritesBox(map);
  if (!sprites.empty) {
    x.smin = sprites.minx;
    x.smax = sprites.maxx;
    y.smin = sprites.miny;
    y.smax = sprites.maxy;
  }
  if (walls.empty && map->numsprites == 0)
    return {map->playerstart.posx, map->playerstart.posy, FIT_EMPTY_SCALE};

  // The plan area's edges and the pixel of its centre, as the mappings form them (the halves
  // in 16 bits, truncated toward zero).
  x.lo = Screen.mapleft;
  x.hi = Screen.mapright;
  x.base = int64_t{static_cast<int16_t>(static_cast<int16_t>(Screen.mapright - Screen.mapleft) / 2)} +
           Screen.mapleft;
  y.lo = Screen.maptop;
  y.hi = Screen.mapbottom;
  y.base = int64_t{static_cast<int16_t>(static_cast<int16_t>(Screen.mapbottom - Screen.maptop) / 2)} +
           Screen.maptop;

  const int64_t cx = AxisCentre(x), cy = AxisCentre(y);
  const Tfit fallback{static_cast<int32_t>(cx), static_cast<int32_t>(cy), MAXSCALE};
  int64_t s = Max(Max(AxisScale(x, cx), AxisScale(y, cy)), 2);
  if (s > MAXSCALE) return fallback;
  // The scale worked out per axis, checked through the mapping; should it ever fall short, the
  // next scales are tried (the condition only gets easier as the scale grows).
  for (int step = 0; step < 4 && s <= MAXSCALE; ++step, ++s)
    if (AxisHolds(x, cx, s) && AxisHolds(y, cy, s)) return {fallback.centrex, fallback.centrey, static_cast<int32_t>(s)};
  return fallback;
}

void ApplyFit(const Tfit& fit) {
  Screen.centrex = fit.centrex;
  Screen.centrey = fit.centrey;
  SetScale(fit.scale);
}
