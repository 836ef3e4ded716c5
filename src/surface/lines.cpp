// Lines: the reference walk that defines every line's pixels, and the few fast paths that pay on a plan.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "surface/graph.h"
#include "surface/state.h"

namespace {

__extension__ typedef __int128 Wide;  // clipping products of 61-bit runs need 123 bits

// PLANVIEW_REFERENCE_LINES builds the reference walk alone: every line is clipped and walked by
// it, so the surface and view tests can be run against the pixels that define a line.
#if defined(PLANVIEW_REFERENCE_LINES)
constexpr bool FAST_PATHS = false;
#else
constexpr bool FAST_PATHS = true;
#endif
// Lines of at most this many pixels on the screen take ShortWalk; longer solid ones SolidWalk.
constexpr int64_t SHORT_RUN = 32;
// SolidWalk's fixed-point sum is exact for major runs below this (see there).
constexpr int64_t FAST_MAJOR = int64_t{1} << 19;
constexpr unsigned FRAC = 52;

int64_t FloorDiv(Wide a, Wide b) {  // b > 0
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<int64_t>(q);
}
int64_t CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

// The reference walk: n pixels from p, the k-th at k*ms + jk*ns, where jk counts how often the
// error term r (r < tm, stepping by tn <= tm) has reached tm; pixel k is drawn when bit
// 15 - ((k + phase) & 15) of the pattern is set. Every line's pixels are defined by it and the
// clipping in Segment; the fast paths below must set exactly the same pixels. Pixels the pattern
// leaves out are written with what they hold and the step across is taken by a mask, so nothing
// branches per pixel. (Runs stay below 2^61, so r + tn < 2 * tm <= 2^63 and tm - 1 - r cannot
// overflow.)
[[gnu::noinline]] void ReferenceWalk(uint8_t* p, int64_t n, ptrdiff_t ms, ptrdiff_t ns, int64_t r,
                                     int64_t tn, int64_t tm, unsigned phase, uint16_t pattern,
                                     uint8_t c) {
  uint32_t pat = pattern;
  pat = ((pat << phase) | (pat >> (16 - phase))) & 0xFFFF;
  ptrdiff_t off = 0;
  for (; n > 0; --n) {
    p[off] = (pat & 0x8000) ? c : p[off];
    pat = ((pat << 1) | (pat >> 15)) & 0xFFFF;
    r += tn;
    const int64_t across = (tm - 1 - r) >> 63;  // all ones once r reaches tm
    r -= tm & across;
    off += ms + (ns & across);
  }
}

// Fast path: solid lines of more than SHORT_RUN pixels, the pixels of ReferenceWalk with a
// solid pattern. Straight lines across are one block write; the others read jk off a
// fixed-point sum instead of an error term: with q = ceil(2^52 / tm), floor((r + k*tn) * q / 2^52)
// equals jk exactly, since r + k*tn < 7681*tm (n is at most 7680, the widest screen) and
// tm < 2^20 keep the excess of q below one part in 2^52/7681/tm; the fraction sits in the top
// bits of g, and its carry is the step across. Kept out of line, so that the short lines' walk inlined into line() stays small.
// Pays: with the reference walk instead, a redraw of the demo level takes 2.1x as long at the
// start-up scale and 1.9x at scale 5, one of the limits level at scale 5 1.6x.
[[gnu::noinline]] void SolidWalk(uint8_t* p, int64_t n, ptrdiff_t ms, ptrdiff_t ns, uint64_t r,
                                 uint64_t tn, uint64_t tm, uint8_t c) {
  const ptrdiff_t across = ms + ns;
  ptrdiff_t o = 0;
  // Straight lines: across, one block write; down, one store a row. Pays: walked like the
  // others instead, a redraw of the demo level takes 8-9% longer at scales 49 and 5 (19% erasing
  // in black at 49).
  if (tn == 0) {
    if (ms == 1 || ms == -1)
      std::memset(ms > 0 ? p : p - (n - 1), c, static_cast<size_t>(n));
    else
      for (; n > 0; --n, o += ms) p[o] = c;
    return;
  }
  if (tn == tm) {  // a diagonal: every step moves both ways
    for (; n > 0; --n, o += across) p[o] = c;
    return;
  }
  const uint64_t q = tm < RECIP_ENTRIES ? Work->recip[tm] : ((uint64_t{1} << FRAC) + tm - 1) / tm;
  // (r < tm and tn < tm here, so r * q and tn * q stay below 2^52.)
  uint64_t g = (r * q) << (64 - FRAC);
  const uint64_t gs = (tn * q) << (64 - FRAC);
  for (; n > 0; --n) {
    p[o] = c;
    const uint64_t next = g + gs;
    o += next < g ? across : ms;
    g = next;
  }
}

// Fast path: patterned lines of more than SHORT_RUN pixels, the pixels of ReferenceWalk. Each
// of the 16 phases the pattern draws is a walk of its own, 16 pixels a step, with jk read off
// the fixed-point sum as in SolidWalk, so pixels the pattern leaves out cost nothing and no
// pixel waits on the one before it. Pays on the long dotted walls of a zoomed-in plan: with the
// reference walk instead, a redraw of the demo level at scale 5 takes 23% longer (70% erasing
// in black).
[[gnu::noinline]] void PatternWalk(uint8_t* p, int64_t n, ptrdiff_t ms, ptrdiff_t ns, uint64_t r,
                                   uint64_t tn, uint64_t tm, unsigned phase, uint16_t pattern,
                                   uint8_t c) {
  const uint64_t q = tm < RECIP_ENTRIES ? Work->recip[tm] : ((uint64_t{1} << FRAC) + tm - 1) / tm;
  const uint64_t f_step = 16 * tn * q;
  const ptrdiff_t o_step = 16 * ms;
  for (int64_t b = 0; b < 16 && b < n; ++b) {
    if (!((pattern >> (15 - ((static_cast<unsigned>(b) + phase) & 15))) & 1)) continue;
    uint64_t f = (r + static_cast<uint64_t>(b) * tn) * q;
    ptrdiff_t o = b * ms;
    for (int64_t left = ((n - 1 - b) >> 4) + 1; left > 0; --left) {
      p[o + static_cast<ptrdiff_t>(f >> FRAC) * ns] = c;
      f += f_step;
      o += o_step;
    }
  }
}

uint16_t listed_pattern = PATTERN_SOLID;  // the pattern the two lists below were made for
uint8_t pattern_on[32];                   // the pixels of a line's first 32 that it draws
uint8_t pattern_on_below[33];             // how many of them lie below each pixel number

// Lists the pixels a pattern draws; ShortWalk asks for it when its pattern is not the one last
// listed. Made on demand, not with the style: a plan switches styles for every wall.
[[gnu::noinline, gnu::cold]] void ListPattern(uint16_t pattern) {
  listed_pattern = pattern;
  uint8_t on = 0;
  for (unsigned k = 0; k < 32; ++k) {
    pattern_on_below[k] = on;
    if ((pattern >> (15 - (k & 15))) & 1) pattern_on[on++] = static_cast<uint8_t>(k);
  }
  pattern_on_below[32] = on;
}

// Fast path: a short line wholly on the screen in the current pattern, one pixel wide or, with
// side the byte distance to its two neighbours across the run, three, from its first point
// (r = tm / 2, pattern phase 0). The row or column of each pixel is read off the same fixed-point
// sum as SolidWalk's, so no pixel waits on the one before it, and all three pixels of a step are
// written at once. Patterned lines visit only the pixels the pattern draws. Always inlined, as QuickLine
// is: a plan is mostly such lines, and a call for each cost more than drawing it.
template <bool thick>
[[gnu::always_inline]] inline void ShortWalk(uint8_t* p, int n, ptrdiff_t ms, ptrdiff_t ns,
                                             ptrdiff_t side, uint32_t tn, uint32_t tm, uint8_t c) {
  const uint64_t q = Work->recip[tm];
  const uint64_t f0 = uint64_t{tm / 2} * q;
  const uint64_t fs = uint64_t{tn} * q;
  if (Drawing.line_pattern == PATTERN_SOLID) {
    uint64_t f = f0;
    ptrdiff_t o = 0;
    for (; n > 0; --n, f += fs, o += ms) {
      uint8_t* const at = p + o + static_cast<ptrdiff_t>(f >> FRAC) * ns;
      *at = c;
      if (thick) {
        at[-side] = c;
        at[side] = c;
      }
    }
    return;
  }
  if (listed_pattern != Drawing.line_pattern) ListPattern(Drawing.line_pattern);
  for (int i = 0, on = pattern_on_below[n]; i < on; ++i) {
    const unsigned k = pattern_on[i];
    uint8_t* const at = p + k * ms + static_cast<ptrdiff_t>((f0 + k * fs) >> FRAC) * ns;
    *at = c;
    if (thick) {
      at[-side] = c;
      at[side] = c;
    }
  }
}

// Pixel i of a line (i = 0 at its first point) lies on the major axis at m1 + sm*i and on the
// minor axis at n1 + sn*j, with j = floor((2*i*an + am) / (2*am)): Bresenham's choice, rounding
// half-way cases away from the first point. The visible pixels are worked out in closed form, so
// a clipped line sets exactly the pixels, and keeps exactly the pattern phase, of the whole line;
// the work is the same wherever the line's ends lie (runs below 2^61). mlo..mhi and nlo..nhi are
// the coordinates kept on each axis (the clip rectangle); mstep/nstep the byte distances in VideoRam.
template <bool fast>
void Segment(int64_t m1, int64_t n1, int64_t am, int64_t an, int sm, int sn, int64_t mlo,
             int64_t mhi, int64_t nlo, int64_t nhi, ptrdiff_t mstep, ptrdiff_t nstep,
             bool major_is_x, uint16_t pattern, uint8_t c) {
  const int64_t tm = 2 * am, tn = 2 * an;
  int64_t ia = 0, ib = am, r = am;  // wholly inside: the common case, nothing to clip
  const int64_t m2 = m1 + sm * am, n2 = n1 + sn * an;
  if (!(m1 >= mlo && m1 <= mhi && n1 >= nlo && n1 <= nhi && m2 >= mlo && m2 <= mhi &&
        n2 >= nlo && n2 <= nhi)) {
    // Steps whose major coordinate is kept.
    if (sm > 0) {
      ia = Max(0, mlo - m1);
      ib = Min(am, mhi - m1);
    } else {
      ia = Max(0, m1 - mhi);
      ib = Min(am, m1 - mlo);
    }
    // Minor offsets j kept, then the steps that give them.
    int64_t jlo, jhi;
    if (sn > 0) {
      jlo = Max(0, nlo - n1);
      jhi = Min(an, nhi - n1);
    } else {
      jlo = Max(0, n1 - nhi);
      jhi = Min(an, n1 - nlo);
    }
    if (jlo > jhi || ia > ib) return;
    if (an > 0) {
      ia = Max(ia, CeilDiv(static_cast<Wide>(2 * jlo - 1) * am, tn));
      ib = Min(ib, CeilDiv(static_cast<Wide>(2 * jhi + 1) * am, tn) - 1);
    }
    if (ia > ib) return;
    Wide num = static_cast<Wide>(2 * ia) * an + am;
    r = static_cast<int64_t>(num % tm);
    int64_t j = static_cast<int64_t>(num / tm);
    m1 += sm * ia;
    n1 += sn * j;
  }
  const int64_t x = major_is_x ? m1 : n1, y = major_is_x ? n1 : m1;
  uint8_t* const p = Work->rows[y] + x;
  const ptrdiff_t ms = sm * mstep, ns = sn * nstep;
  const int64_t n = ib - ia + 1;
  const unsigned phase = static_cast<unsigned>(ia & 15);
  const uint64_t ur = static_cast<uint64_t>(r), utn = static_cast<uint64_t>(tn), utm = static_cast<uint64_t>(tm);
  if (fast && pattern == PATTERN_SOLID && n > SHORT_RUN && am < FAST_MAJOR)
    SolidWalk(p, n, ms, ns, ur, utn, utm, c);
  else if (fast && n > SHORT_RUN && am < FAST_MAJOR)
    PatternWalk(p, n, ms, ns, ur, utn, utm, phase, pattern, c);
  else
    ReferenceWalk(p, n, ms, ns, r, tn, tm, phase, pattern, c);
  VideoDirty = true;
}

// The pixels a line may set, inclusive: the clip rectangle, or the screen while none is set.
struct Keep {
  int64_t left, top, right, bottom;
};
inline Keep Kept() { return {Drawing.clip_left, Drawing.clip_top, Drawing.clip_right, Drawing.clip_bottom}; }

// One pixel-wide line from (x1, y1) to (x2, y2), both inclusive.
template <bool fast>
void Stroke(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, uint8_t c,
            const Keep& k) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) {
    if ((pattern & 0x8000) && x1 >= k.left && x1 <= k.right && y1 >= k.top && y1 <= k.bottom) {
      Work->rows[y1][x1] = c;
      VideoDirty = true;
    }
    return;
  }
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (adx >= ady)
    Segment<fast>(x1, y1, adx, ady, sx, sy, k.left, k.right, k.top, k.bottom, 1, VideoW, true,
                  pattern, c);
  else
    Segment<fast>(y1, x1, ady, adx, sy, sx, k.top, k.bottom, k.left, k.right, VideoW, 1, false,
                  pattern, c);
}

// Fast path: both ends on the screen (thick lines a pixel inside it), solid or short. The same
// pixels as the clipping path, reached without it. With ShortWalk it carries most of a plan's
// lines: through the clipping and the reference walk instead, a redraw of the limits level at
// the start-up scale takes 59% longer, of the stress level 46%, at scale 20 2.1x and 1.8x.
[[gnu::always_inline]] inline bool QuickLine(int x1, int y1, int x2, int y2) {
  if (!FAST_PATHS) return false;
  const bool thick = Drawing.thickness == LT_THICK;
  const unsigned margin = thick ? 1u : 0u;  // (x - margin) wraps huge when x < margin
  if (static_cast<unsigned>(x1) - margin > SurfaceMaxX() - 2 * margin ||
      static_cast<unsigned>(x2) - margin > SurfaceMaxX() - 2 * margin ||
      static_cast<unsigned>(y1) - margin > SurfaceMaxY() - 2 * margin ||
      static_cast<unsigned>(y2) - margin > SurfaceMaxY() - 2 * margin)
    return false;
  // Directions and axes picked by masks, not jumps: a plan's lines run every way at random.
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool shallow = adx >= ady;
  const int axes = -static_cast<int>(shallow);  // all ones when x is the major axis
  const int am = (adx & axes) | (ady & ~axes), an = (ady & axes) | (adx & ~axes);
  if (am >= SHORT_RUN && Drawing.line_pattern != PATTERN_SOLID) return false;
  const ptrdiff_t sx = (dx >> 31) | 1, sy = ((dy >> 31) | 1) * static_cast<ptrdiff_t>(VideoW);
  const ptrdiff_t wide = axes;
  const ptrdiff_t ms = (sx & wide) | (sy & ~wide), ns = (sy & wide) | (sx & ~wide);
  // A thick line's neighbours: above and below when it is more across than down.
  const ptrdiff_t side = 1 + (VideoW - 1) * static_cast<ptrdiff_t>(adx > ady);
  uint8_t* const p = &VideoRam[y1][x1];
  const uint8_t c = static_cast<uint8_t>(Drawing.color);
  if (am < SHORT_RUN) {
    if (thick)
      ShortWalk<true>(p, am + 1, ms, ns, side, 2u * an, 2u * am, c);
    else
      ShortWalk<false>(p, am + 1, ms, ns, 0, 2u * an, 2u * am, c);
  } else {
    for (int k = thick ? -1 : 0; k <= (thick ? 1 : 0); ++k)
      SolidWalk(p + k * side, am + 1, ms, ns, static_cast<uint64_t>(am), 2 * static_cast<uint64_t>(an),
                2 * static_cast<uint64_t>(am), c);
  }
  VideoDirty = true;
  return true;
}

// A line in the current colour, style and thickness; thick lines add the two neighbours across
// the line's run: above and below for lines more horizontal than vertical, else left and right.
// fast: the long lines' fast paths may walk it (false: the reference alone).
template <bool fast = FAST_PATHS>
void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const uint8_t c = static_cast<uint8_t>(Drawing.color);
  const Keep k = Kept();
  Stroke<fast>(x1, y1, x2, y2, Drawing.line_pattern, c, k);
  if (Drawing.thickness != LT_THICK) return;
  const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const int64_t ox = adx > ady ? 0 : 1, oy = adx > ady ? 1 : 0;
  Stroke<fast>(x1 - ox, y1 - oy, x2 - ox, y2 - oy, Drawing.line_pattern, c, k);
  Stroke<fast>(x1 + ox, y1 + oy, x2 + ox, y2 + oy, Drawing.line_pattern, c, k);
}

// Both ends (thick lines: and their neighbours) inside the clip rectangle, so that QuickLine,
// which keeps only to the screen, may draw the line.
inline bool InsideClip(int x1, int y1, int x2, int y2) {
  const int m = Drawing.thickness == LT_THICK ? 1 : 0;
  const int l = Drawing.clip_left + m, r = Drawing.clip_right - m;
  const int t = Drawing.clip_top + m, b = Drawing.clip_bottom - m;
  return x1 >= l && x1 <= r && x2 >= l && x2 <= r && y1 >= t && y1 <= b && y2 >= t && y2 <= b;
}

// line() and lineto(): the fast path when it may draw the line, else the clipping walk. Always
// inlined, as QuickLine is: the clip test is then one load and a branch that always goes the
// same way while no clip rectangle is set.
[[gnu::always_inline]] inline void AnyLine(int x1, int y1, int x2, int y2) {
  if (Drawing.clip && !InsideClip(x1, y1, x2, y2))
    DrawLine(x1, y1, x2, y2);
  else if (!QuickLine(x1, y1, x2, y2))
    DrawLine(x1, y1, x2, y2);
}

// The ends LongLine takes: within +-2^59, every run (thick neighbours included) stays below 2^61.
constexpr int64_t LONG_LIMIT = int64_t{1} << 59;
inline bool LongOk(int64_t v) { return v >= -LONG_LIMIT && v <= LONG_LIMIT; }

}  // namespace

void line(int x1, int y1, int x2, int y2) {
  if (!SurfaceReady()) return;
  AnyLine(x1, y1, x2, y2);
}

void lineto(int x, int y) {
  if (!SurfaceReady()) return;
  AnyLine(Drawing.cur_x, Drawing.cur_y, x, y);
  Drawing.cur_x = x;
  Drawing.cur_y = y;
}

void LongLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (!SurfaceReady()) return;
  if (!LongOk(x1) || !LongOk(y1) || !LongOk(x2) || !LongOk(y2)) return;
  const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  if (fits(x1) && fits(y1) && fits(x2) && fits(y2))  // the fast paths may take it
    AnyLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
  else
    DrawLine(x1, y1, x2, y2);
}

void rectangle(int left, int top, int right, int bottom) {
  if (!SurfaceReady()) return;
  DrawLine(left, top, right, top);
  DrawLine(right, top, right, bottom);
  DrawLine(right, bottom, left, bottom);
  DrawLine(left, bottom, left, top);
}

void ReferenceLine(int x1, int y1, int x2, int y2) {
  if (SurfaceReady()) DrawLine<false>(x1, y1, x2, y2);
}

void FillLineTables(SurfaceWork* work) {
  work->recip[0] = 0;
  for (int i = 1; i < RECIP_ENTRIES; ++i) {
    const uint64_t d = static_cast<uint64_t>(i);
    work->recip[i] = ((uint64_t{1} << FRAC) + d - 1) / d;
  }
}
