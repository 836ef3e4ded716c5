// Extended-precision pixel arithmetic of the sprites and the player start, alike on every CPU.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

// The selection box and star sizes, the real-centre base line, the direction arrows and the
// start's direction line are worked out in the extended precision of the old program's
// coprocessor: a 64-bit significand, every result rounded to nearest, ties to even. The
// precision is kept because it decides which pixel a value lying a hair beside a whole number
// lands on (the start line at angle 0 reaches its full length only because the cosine of twice
// the rounded pi rounds to exactly 1).
//
// Where long double is that 80-bit format (x86) the hardware does it. Where long double is the
// 113-bit quadruple format (aarch64, wasm32) every operation below rounds its result back to 64
// bits, which gives the coprocessor's value although it rounds twice: the products are exact in
// 113 bits, and so are the halvings and the other divisions by powers of two; a quotient by 100
// or 6 is either exact or further from a halfway point than the 113-bit rounding moves it; the
// sums are exact, except a whole pixel plus a part of at least 2^-44 and well below 1, which no
// rounding moves across a whole number; the libraries' sines and cosines are good to about
// 2^-112, and none of the values used lies within 2^-85 of a halfway point. (The 80-bit
// library rounds a few of them the other way; none of those moves a pixel at any sprite width
// the scales give, at any position.) The known-answer test holds every angle and sprite width
// to digests recorded on x86.
static_assert(LDBL_MANT_DIG == 64 || LDBL_MANT_DIG == 113,
              "long double must be the 80-bit or the 113-bit format");

using Ext = long double;

// Where long double is the 113-bit format, the arrows and the real-centre lines, drawn for many
// sprites in a redraw, are worked out by an emulation of the 80-bit operations in integers
// (portable.cpp): the 113-bit arithmetic is done in software there, a redraw's arrows some
// forty times slower than with the coprocessor. Defining PLANVIEW_SOFT_EXTENDED takes the emulation on x86 too,
// where the known-answer test then holds it to the coprocessor's own results.
#if LDBL_MANT_DIG == 113 || defined(PLANVIEW_SOFT_EXTENDED)
#define PLANVIEW_EXTENDED_IN_INTEGERS 1
#else
#define PLANVIEW_EXTENDED_IN_INTEGERS 0
#endif

// v rounded to the 64-bit significand of the 80-bit format, ties to even (a finite value of
// ordinary size; the values here are pixel offsets, sizes, angles and their sines).
inline Ext Ext64(Ext v) {
#if LDBL_MANT_DIG == 64
  return v;
#else
  // The 49 low bits of the 112 stored significand bits go; a carry out of the significand steps
  // the exponent, which is the right result.
  static_assert(sizeof(Ext) == 16, "the 113-bit format takes 16 bytes");
  constexpr int LO = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 1;
  uint64_t w[2];
  std::memcpy(w, &v, sizeof w);
  constexpr uint64_t DROP = (uint64_t{1} << 49) - 1, HALF = uint64_t{1} << 48, UNIT = uint64_t{1} << 49;
  const uint64_t rest = w[LO] & DROP;
  w[LO] &= ~DROP;
  if (rest > HALF || (rest == HALF && (w[LO] & UNIT) != 0)) {
    w[LO] += UNIT;
    if (w[LO] == 0) w[1 - LO] += 1;
  }
  std::memcpy(&v, w, sizeof w);
  return v;
#endif
}

// The coprocessor's operations: each result rounded to 64 significant bits.
inline Ext XMul(Ext a, Ext b) { return Ext64(a * b); }
inline Ext XDiv(Ext a, Ext b) { return Ext64(a / b); }
inline Ext XAdd(Ext a, Ext b) { return Ext64(a + b); }
inline Ext XSub(Ext a, Ext b) { return Ext64(a - b); }
inline Ext XCos(Ext a) { return Ext64(std::cos(a)); }
inline Ext XSin(Ext a) { return Ext64(std::sin(a)); }

// A floating-point pixel coordinate or size truncated toward zero. A value beyond the 16-bit
// pixel range (only reachable with a view state no zoom step produces; the coprocessor stored
// its "indefinite" -32768 for it) stops at the edge of the range instead.
//
// On x86 the truncating store would switch the coprocessor's rounding mode there and back for
// every value, a switch that costs a sprite-heavy redraw at the start-up scale a sixth of its
// time; the value is stored in the rounding mode in force and then stepped toward zero when it
// was rounded away from it, which is the same integer.
inline int16_t TruncPixel(Ext v) {
  if (!(v > -32768.0L)) return v != v ? 0 : -32768;  // NaN reads as 0
  if (v >= 32767.0L) return 32767;
#if defined(__x86_64__) || defined(__i386__)
  int64_t r;
  asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
  const auto away = static_cast<Ext>(r);
  if (v >= 0 ? away > v : away < v) r += v >= 0 ? -1 : 1;
  return static_cast<int16_t>(r);
#else
  return static_cast<int16_t>(v);
#endif
}

// Half the width (or height) of a sprite's selection box: the sprite size times 1.5 times the
// sprite's repeat, over 100.
inline int16_t BoxHalf(int16_t size, uint8_t repeat) {
  return TruncPixel(XDiv(XMul(XMul(size, 1.5L), repeat), 100));
}

// Half the width (or height) of the player-start star: the sprite size times 1.5.
inline int16_t StarHalf(int16_t size) { return TruncPixel(XMul(size, 1.5L)); }

// One end of a real-centred sprite's base line, or the line's height: centre plus (sign +1) or
// minus nine tenths of the figure's half size, 0.9 being the double constant it was.
// Both ways: in long double, and in the integer emulation where the CPU takes that (the known-
// answer test holds the two to each other where long double is the 80-bit format).
inline int16_t NineTenthsFromExt(int32_t centre, int32_t half, int sign) {
  const Ext k = static_cast<Ext>(0.9);
  const Ext d = XMul(k, half);
  return TruncPixel(sign >= 0 ? XAdd(centre, d) : XSub(centre, d));
}
int16_t NineTenthsFromSoft(int32_t centre, int32_t half, int sign);
inline int16_t NineTenthsFrom(int32_t centre, int32_t half, int sign) {
#if PLANVIEW_EXTENDED_IN_INTEGERS
  return NineTenthsFromSoft(centre, half, sign);
#else
  return NineTenthsFromExt(centre, half, sign);
#endif
}

// A map angle (2048 to the turn, counter-clockwise on the screen) in radians.
double TurnRadians(int16_t angle);

// The sines and cosines of one arrow: its shaft and its two head strokes.
struct ArrowTurns {
  Ext cos_a, sin_a;    // of the shaft
  Ext cos_b1, sin_b1;  // of the stroke turned back one way
  Ext cos_b2, sin_b2;  // and the other
};
ArrowTurns ArrowTurnsOf(int16_t ang);

// The pixels of one direction arrow drawn from (x, y) for a sprite size: the shaft's end and
// the ends of the two head strokes drawn back from it.
struct ArrowEnds {
  int16_t x2, y2;  // the shaft's end
  int16_t x3, y3;  // one stroke's end
  int16_t x4, y4;  // the other's
};
// Both ways, as for the base line.
inline ArrowEnds ArrowEndsOfExt(const ArrowTurns& t, int16_t x, int16_t y, int16_t size) {
  const Ext s = size;
  ArrowEnds e;
  // Formed in this order: cos(a) * s, halved, plus x.
  e.x2 = TruncPixel(XAdd(x, XDiv(XMul(t.cos_a, s), 2)));
  e.y2 = TruncPixel(XSub(y, XDiv(XMul(t.sin_a, s), 2)));
  e.x3 = TruncPixel(XAdd(e.x2, XDiv(XMul(t.cos_b1, s), 6)));
  e.y3 = TruncPixel(XSub(e.y2, XDiv(XMul(t.sin_b1, s), 6)));
  e.x4 = TruncPixel(XAdd(e.x2, XDiv(XMul(t.cos_b2, s), 6)));
  e.y4 = TruncPixel(XSub(e.y2, XDiv(XMul(t.sin_b2, s), 6)));
  return e;
}
ArrowEnds ArrowEndsOfSoft(const ArrowTurns& t, int16_t x, int16_t y, int16_t size);
inline ArrowEnds ArrowEndsOf(const ArrowTurns& t, int16_t x, int16_t y, int16_t size) {
#if PLANVIEW_EXTENDED_IN_INTEGERS
  return ArrowEndsOfSoft(t, x, y, size);
#else
  return ArrowEndsOfExt(t, x, y, size);
#endif
}

// The emulation made cheap for a redraw, where many sprites share an angle and every one the
// sprite size: each of the six steps adds to a pixel a part that depends only on the turns and
// the size. That part is worked out once, in the emulation, and kept as its whole part (rounded
// down) and where its fraction lies; a pixel then takes the whole part plus one toward zero when
// there is a fraction. The sum's rounding to 64 bits cannot change that integer unless the sum
// lies within half a unit of its last place of a whole number, at most 2^-49 with sums below
// 2^16; a step whose fraction lies that close to 0 or 1 (on the side where it matters for the
// pixel's sign), or whose part is too large for the bound, is worked out in the emulation.
struct ArrowStep {
  int32_t whole;   // the signed part rounded down
  uint8_t flags;   // ARROW_*
};
constexpr uint8_t ARROW_FRACTION = 1;    // the part is not a whole number
constexpr uint8_t ARROW_NEAR_BELOW = 2;  // emulate where the sum is negative (fraction near 0)
constexpr uint8_t ARROW_NEAR_ABOVE = 4;  // emulate where the sum is not (fraction near 1)
struct ArrowSteps {
  ArrowStep x2, y2, x3, y3, x4, y4;
};
ArrowSteps ArrowStepsOf(const ArrowTurns& t, int16_t size);
// ArrowEndsOfSoft(t, x, y, size) for the steps of (t, size).
ArrowEnds ArrowEndsOfSteps(const ArrowSteps& p, const ArrowTurns& t, int16_t x, int16_t y, int16_t size);

// The player start's direction line for a star of half sizes w and h, the start facing the
// angle whose turns are given (the shaft's cosine and sine are the line's): its end as offsets
// from the start's pixel, dx to the right and dy upward.
struct StartLine {
  int16_t dx, dy;
};
inline StartLine StartLineOf(const ArrowTurns& t, int16_t w, int16_t h) {
  return {TruncPixel(XMul(w, t.cos_a)), TruncPixel(XMul(h, t.sin_a))};
}
