// The angle in radians, the arrows' sines and cosines, and the 80-bit operations emulated in integers.
#include "view/portable.h"

#include <bit>
#include <cstdint>
#include <cstring>

double TurnRadians(int16_t angle) {
  // 2048 - angle in 16 bits, the rest in extended precision with the rounded value of pi the
  // old program used; the arrows and the start's direction line are placed with this value.
  const auto turn = static_cast<int16_t>(2048 - angle);
  const Ext pi = static_cast<Ext>(3.141592653589);
  return static_cast<double>(XMul(XMul(XDiv(turn, 2048), pi), 2));
}

ArrowTurns ArrowTurnsOf(int16_t ang) {
  const Ext a = TurnRadians(ang);
  // Seven eighths of the rounded pi: each stroke leans back 22.5 degrees from the shaft.
  const Ext k = static_cast<Ext>(2.748893571890375);
  const Ext b1 = XAdd(a, k), b2 = XSub(a, k);
  return {XCos(a), XSin(a), XCos(b1), XSin(b1), XCos(b2), XSin(b2)};
}

namespace {

// A value of the 80-bit format held in integers: (-1)^neg * m * 2^e, m with its top bit set, or
// m zero for the value 0. Each operation forms its exact result (or the exact result's leading
// 128 bits and whether anything nonzero follows them) and rounds that once to 64 bits, to
// nearest, ties to even, as the coprocessor rounds.
struct Soft80 {
  uint64_t m;
  int32_t e;
  bool neg;
};

// The value (hi * 2^64 + lo + a part in (0, 1) when sticky) * 2^e, rounded to 64 bits.
Soft80 Round128(bool neg, uint64_t hi, uint64_t lo, int32_t e, bool sticky) {
  if (hi == 0 && lo == 0) return {0, 0, neg};  // never with sticky: no caller loses all bits
  if (hi == 0) {  // at least 64 places up
    hi = lo;
    lo = 0;
    e -= 64;
  }
  const int lz = std::countl_zero(hi);
  if (lz != 0) {
    hi = (hi << lz) | (lo >> (64 - lz));
    lo <<= lz;
    e -= lz;
  }
  // lo is now the part below the kept 64 bits, in units of 2^-64 of the last kept bit. A shift
  // above moved a sticky part up with the rest: the exact part then lies strictly between lo and
  // lo plus the unit of lo's lowest shifted-in place, of which halfway is a multiple, so lo
  // decides, an exact halfway with a sticky part counting as above it.
  constexpr uint64_t HALF = uint64_t{1} << 63;
  if (lo > HALF || (lo == HALF && (sticky || (hi & 1) != 0))) {
    ++hi;
    if (hi == 0) {  // carried out of the significand
      hi = HALF;
      ++e;
    }
  }
  return {hi, e + 64, neg};
}

Soft80 FromInt(int64_t v) {
  const bool neg = v < 0;
  const uint64_t mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (mag == 0) return {0, 0, false};
  const int lz = std::countl_zero(mag);
  return {mag << lz, -lz, neg};
}

// A long double already rounded to 64 bits.
Soft80 FromExt(Ext v) {
  v = Ext64(v);
  uint64_t w[2] = {0, 0};
  std::memcpy(w, &v, sizeof(Ext) < sizeof w ? sizeof(Ext) : sizeof w);
#if LDBL_MANT_DIG == 64
  // x86: the significand with its whole bit in the low 8 bytes, sign and exponent above.
  const uint64_t sig = w[0];
  const auto top = static_cast<uint32_t>(w[1] & 0xFFFF);
#else
  // The 113-bit format: sign, 15 exponent bits and 112 fraction bits, of which the 48 high ones
  // share the high word; the fraction's 49 low bits are zero after the rounding.
  constexpr int LO = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 1;
  const uint64_t hi = w[1 - LO], lo = w[LO];
  const auto top = static_cast<uint32_t>(hi >> 48);
  const uint64_t sig = ((top & 0x7FFF) != 0 ? uint64_t{1} << 63 : 0) | ((hi & 0xFFFFFFFFFFFFu) << 15) | (lo >> 49);
#endif
  const bool neg = (top & 0x8000) != 0;
  if (sig == 0) return {0, 0, neg};
  const int lz = std::countl_zero(sig);
  const int32_t exponent = (top & 0x7FFF) == 0 ? 1 : static_cast<int32_t>(top & 0x7FFF);  // subnormals
  return {sig << lz, exponent - 16383 - 63 - lz, neg};
}

// a * k.
Soft80 MulInt(Soft80 a, int32_t k) {
  const bool neg = a.neg != (k < 0);
  const uint64_t mag = k < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(k)) : static_cast<uint64_t>(k);
  if (a.m == 0 || mag == 0) return {0, 0, neg};
  const uint64_t low = (a.m & 0xFFFFFFFFu) * mag, high = (a.m >> 32) * mag;
  const uint64_t lo = low + (high << 32);
  const uint64_t hi = (high >> 32) + (lo < low ? 1 : 0);
  return Round128(neg, hi, lo, a.e, false);
}

// a / D, D from 1 to 2^32 - 1: halving is exact; otherwise a.m * 2^64 / D, whose remainder
// tells whether anything follows the quotient. A constant divisor lets the compiler divide by
// multiplying.
template <uint32_t D>
Soft80 DivBy(Soft80 a) {
  static_assert(D != 0);
  if constexpr (D == 2) {
    if (a.m != 0) --a.e;
    return a;
  } else {
    if (a.m == 0) return a;
    const uint64_t hi = a.m / D;
    uint64_t r = a.m % D;
    const uint64_t q2 = (r << 32) / D;
    r = (r << 32) % D;
    const uint64_t q3 = (r << 32) / D;
    r = (r << 32) % D;
    return Round128(a.neg, hi, (q2 << 32) | q3, a.e - 64, r != 0);
  }
}

// a + b.
Soft80 Add(Soft80 a, Soft80 b) {
  if (b.m == 0) return a.m == 0 ? Soft80{0, 0, a.neg && b.neg} : a;
  if (a.m == 0) return b;
  if (b.e > a.e || (b.e == a.e && b.m > a.m)) {  // a the larger in magnitude
    const Soft80 t = a;
    a = b;
    b = t;
  }
  // Both in a 128-bit frame whose top bit is a's: b shifted down by the exponents' difference,
  // the bits shifted out of the frame kept only as whether any was set.
  const uint64_t shift = static_cast<uint64_t>(int64_t{a.e} - b.e);
  uint64_t bhi, blo;
  bool sticky = false;
  if (shift == 0) {
    bhi = b.m;
    blo = 0;
  } else if (shift < 64) {
    bhi = b.m >> shift;
    blo = b.m << (64 - shift);
  } else if (shift == 64) {
    bhi = 0;
    blo = b.m;
  } else if (shift < 128) {
    bhi = 0;
    blo = b.m >> (shift - 64);
    sticky = (b.m << (128 - shift)) != 0;
  } else {
    bhi = blo = 0;
    sticky = true;
  }
  int32_t e = a.e - 64;
  if (a.neg == b.neg) {
    uint64_t lo = blo, hi = a.m + bhi;
    const bool carry = hi < a.m;
    if (carry) {  // one place down, the bit shifted out joining the sticky part
      sticky = sticky || (lo & 1) != 0;
      lo = (lo >> 1) | (hi << 63);
      hi = (hi >> 1) | (uint64_t{1} << 63);
      ++e;
    }
    return Round128(a.neg, hi, lo, e, sticky);
  }
  // The difference; with a sticky part of b (which then lies below a's frame by more than 64
  // places) the exact difference lies strictly between the frame's difference minus one and it.
  uint64_t lo = 0 - blo, hi = a.m - bhi - (blo != 0 ? 1 : 0);
  if (sticky) {
    hi -= lo == 0 ? 1 : 0;
    lo -= 1;
  }
  if (hi == 0 && lo == 0 && !sticky) return {0, 0, false};  // x - x is +0
  return Round128(a.neg, hi, lo, e, sticky);
}

Soft80 Negated(Soft80 a) {
  a.neg = !a.neg;
  return a;
}

// TruncPixel of the value.
int16_t TruncSoft(Soft80 v) {
  if (v.m == 0) return 0;
  uint64_t whole;  // the magnitude's whole part, or anything at least 32768 when it is larger
  if (v.e >= 0) {
    whole = 32768;
  } else if (v.e <= -64) {
    whole = 0;
  } else {
    whole = v.m >> -v.e;
  }
  if (!v.neg) return whole >= 32767 ? int16_t{32767} : static_cast<int16_t>(whole);
  return whole >= 32768 ? int16_t{-32768} : static_cast<int16_t>(-static_cast<int32_t>(whole));
}

// from + turn * size / D (or minus it), truncated.
template <uint32_t D>
int16_t EndOf(int16_t from, Ext turn, int16_t size, bool minus) {
  const Soft80 part = DivBy<D>(MulInt(FromExt(turn), size));
  return TruncSoft(Add(FromInt(from), minus ? Negated(part) : part));
}

}  // namespace

int16_t NineTenthsFromSoft(int32_t centre, int32_t half, int sign) {
  const Soft80 d = MulInt(FromExt(static_cast<Ext>(0.9)), half);
  return TruncSoft(Add(FromInt(centre), sign >= 0 ? d : Negated(d)));
}

ArrowEnds ArrowEndsOfSoft(const ArrowTurns& t, int16_t x, int16_t y, int16_t size) {
  ArrowEnds e;
  e.x2 = EndOf<2>(x, t.cos_a, size, false);
  e.y2 = EndOf<2>(y, t.sin_a, size, true);
  e.x3 = EndOf<6>(e.x2, t.cos_b1, size, false);
  e.y3 = EndOf<6>(e.y2, t.sin_b1, size, true);
  e.x4 = EndOf<6>(e.x2, t.cos_b2, size, false);
  e.y4 = EndOf<6>(e.y2, t.sin_b2, size, true);
  return e;
}

namespace {

// The step for the part turn * size / D, negated when minus.
template <uint32_t D>
ArrowStep StepOf(Ext turn, int16_t size, bool minus) {
  const Soft80 part = DivBy<D>(MulInt(FromExt(turn), size));
  // Below 2^14 in magnitude, the sum with any 16-bit pixel stays below 2^16; beyond it (no
  // sprite size the scales give comes near) the emulation decides.
  constexpr uint8_t EMULATE = ARROW_NEAR_BELOW | ARROW_NEAR_ABOVE;
  if (part.m == 0) return {0, 0};
  if (part.e > 14 - 64) return {0, EMULATE};
  // The magnitude's whole part and the leading 64 bits of its fraction, rounded down, and
  // whether any bit follows them.
  uint64_t whole, frac;
  bool rest;
  if (part.e > -64) {
    whole = part.m >> -part.e;
    frac = part.m << (64 + part.e);
    rest = false;
  } else if (part.e > -128) {
    whole = 0;
    const int down = -part.e - 64;
    frac = down == 0 ? part.m : part.m >> down;
    rest = down != 0 && (part.m << (64 - down)) != 0;
  } else {
    whole = 0;
    frac = 0;
    rest = true;
  }
  const bool fraction = frac != 0 || rest;
  // The fraction (of the signed part, rounded down) within 2^-48 of 0 or of 1.
  constexpr uint64_t HAIR = uint64_t{1} << 16;
  const bool near0 = frac < HAIR && fraction, near1 = frac >= ~uint64_t{0} - HAIR;
  const bool negative = part.neg != minus;
  ArrowStep s;
  if (!negative) {
    s.whole = static_cast<int32_t>(whole);
    s.flags = static_cast<uint8_t>((fraction ? ARROW_FRACTION : 0) | (near0 ? ARROW_NEAR_BELOW : 0) |
                                   (near1 ? ARROW_NEAR_ABOVE : 0));
  } else {
    // -(whole + f) = -(whole + 1) + (1 - f): the roles of 0 and 1 swap.
    s.whole = -static_cast<int32_t>(whole) - (fraction ? 1 : 0);
    s.flags = static_cast<uint8_t>((fraction ? ARROW_FRACTION : 0) | (near1 ? ARROW_NEAR_BELOW : 0) |
                                   (near0 ? ARROW_NEAR_ABOVE : 0));
  }
  return s;
}

// from plus the step's part, truncated; the emulation where the step asks for it.
template <uint32_t D>
int16_t EndOfStep(const ArrowStep& s, int16_t from, Ext turn, int16_t size, bool minus) {
  const int32_t below = int32_t{from} + s.whole;  // the sum rounded down
  int32_t r = below;
  if ((s.flags & ARROW_FRACTION) != 0) {
    if ((s.flags & (below < 0 ? ARROW_NEAR_BELOW : ARROW_NEAR_ABOVE)) != 0) return EndOf<D>(from, turn, size, minus);
    if (below < 0) ++r;  // toward zero
  } else if ((s.flags & (ARROW_NEAR_BELOW | ARROW_NEAR_ABOVE)) != 0) {
    return EndOf<D>(from, turn, size, minus);
  }
  return static_cast<int16_t>(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
}

}  // namespace

ArrowSteps ArrowStepsOf(const ArrowTurns& t, int16_t size) {
  return {StepOf<2>(t.cos_a, size, false),  StepOf<2>(t.sin_a, size, true),
          StepOf<6>(t.cos_b1, size, false), StepOf<6>(t.sin_b1, size, true),
          StepOf<6>(t.cos_b2, size, false), StepOf<6>(t.sin_b2, size, true)};
}

ArrowEnds ArrowEndsOfSteps(const ArrowSteps& p, const ArrowTurns& t, int16_t x, int16_t y, int16_t size) {
  ArrowEnds e;
  e.x2 = EndOfStep<2>(p.x2, x, t.cos_a, size, false);
  e.y2 = EndOfStep<2>(p.y2, y, t.sin_a, size, true);
  e.x3 = EndOfStep<6>(p.x3, e.x2, t.cos_b1, size, false);
  e.y3 = EndOfStep<6>(p.y3, e.y2, t.sin_b1, size, true);
  e.x4 = EndOfStep<6>(p.x4, e.x2, t.cos_b2, size, false);
  e.y4 = EndOfStep<6>(p.y4, e.y2, t.sin_b2, size, true);
  return e;
}
