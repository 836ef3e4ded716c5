// Test helpers: the pixels of a whole line, of any length, that fall inside a rectangle, from the line's definition.
#pragma once

#include <cstdint>

#include "surface/pixelset.h"

__extension__ typedef __int128 WalkWide;

struct Rect {
  int left, top, right, bottom;
};
constexpr Rect kPlan{6, 6, 633, 378};  // the inside of the plan's frame

inline bool In(const Rect& r, int64_t x, int64_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

inline Pts Within(const Pts& p, const Rect& r) {
  Pts out;
  for (auto& q : p)
    if (In(r, q.first, q.second)) out.insert(q);
  return out;
}

// The pixels of the whole line inside r, from the line's definition: pixel i lies i steps along
// the major axis and floor((2*i*minor + major) / (2*major)) along the other, drawn when pattern
// bit 15 - (i mod 16) is set. Only the steps whose major coordinate lies in r are visited, so
// lines of any length can be checked.
inline Pts WalkInside(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, const Rect& r) {
  Pts p;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool xmajor = adx >= ady;
  const int64_t am = xmajor ? adx : ady, an = xmajor ? ady : adx;
  const int64_t m1 = xmajor ? x1 : y1, sm = xmajor ? sx : sy;
  const int64_t lo = xmajor ? r.left : r.top, hi = xmajor ? r.right : r.bottom;
  for (int64_t m = lo; m <= hi; ++m) {
    const WalkWide i = static_cast<WalkWide>(m - m1) * sm;
    if (i < 0 || i > am) continue;
    const int64_t j = am == 0 ? 0 : static_cast<int64_t>((2 * i * an + am) / (2 * static_cast<WalkWide>(am)));
    const int64_t x = xmajor ? m : x1 + sx * j;
    const int64_t y = xmajor ? y1 + sy * j : m;
    const unsigned bit = static_cast<unsigned>(i % 16);
    if (((pattern >> (15 - bit)) & 1) && In(r, x, y)) p.insert({int(x), int(y)});
  }
  return p;
}

// The thick line: the centre line and its neighbours across the run, each walked on its own.
inline Pts ThickInside(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, const Rect& r) {
  const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const int64_t ox = adx > ady ? 0 : 1, oy = adx > ady ? 1 : 0;
  Pts p = WalkInside(x1, y1, x2, y2, pattern, r);
  for (int s = -1; s <= 1; s += 2) {
    Pts q = WalkInside(x1 + s * ox, y1 + s * oy, x2 + s * ox, y2 + s * oy, pattern, r);
    p.insert(q.begin(), q.end());
  }
  return p;
}
