// The graphics surface: state, start-up, and the line, shape, fill and text rasterizers over VideoRam.
#include "surface/graph.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "map/mapio.h"
#include "platform/display.h"
#include "platform/font.h"

namespace {

__extension__ typedef __int128 Wide;  // clipping products of 32-bit coordinates need 67 bits
__extension__ typedef unsigned __int128 Wide2;  // a byte offset and a fraction side by side

constexpr int MAX_X = VIDEO_W - 1, MAX_Y = VIDEO_H - 1;
constexpr uint16_t PATTERN_SOLID = 0xFFFF, PATTERN_DOTTED = 0xCCCC;
constexpr const char* WINDOW_TITLE = "planview";

// Drawing state; initgraph sets every field to its start value.
int color = 15;
int line_style = LS_SOLID;
uint16_t line_pattern = PATTERN_SOLID;  // bit 15 is the first pixel of every line
uint16_t listed_pattern = PATTERN_SOLID;  // the pattern the two lists below were made for
uint8_t pattern_on[32];                   // the pixels of a line's first 32 that it draws
uint8_t pattern_on_below[33];             // how many of them lie below each pixel number
int thickness = LT_NORM;
int fill_style = FILL_SOLID;
int fill_color = 15;
int cur_x = 0, cur_y = 0;

int result = GR_OK;
bool headless = false;
bool display_open = false;
char open_failure[256];  // text of the last failed display start, for grapherrormsg

// Lines whose major run is shorter than this take the fixed-point walk; its reciprocals of
// 2 * run length are tabled for every line that fits on the screen.
constexpr int64_t FAST_MAJOR = int64_t{1} << 19;
constexpr unsigned FRAC = 52;
constexpr int RECIP_ENTRIES = 2 * VIDEO_W;

// The surface's working memory, taken from the program's hooks while the screen is open: the
// start of every framebuffer row and the line walk's reciprocal table. Null while closed.
struct WorkMemory {
  uint8_t* rows[VIDEO_H];
  uint64_t recip[RECIP_ENTRIES];    // ceil(2^52 / i)
  uint16_t recip16[RECIP_ENTRIES];  // ceil(2^(16 + shift16) / i), for 16 lanes at once
  uint8_t shift16[RECIP_ENTRIES];   // the largest s with 2^s < i
};
WorkMemory* work = nullptr;
uint8_t** rows = nullptr;
constexpr uint16_t WORK_BYTES = static_cast<uint16_t>(sizeof(WorkMemory));
static_assert(sizeof(WorkMemory) <= 0xFFFF, "the hooks take 16-bit sizes");

// Lists the pixels a pattern draws; the patterned walks ask for it when their pattern is not
// the one last listed. Made on demand, not with the style: a plan switches styles for every wall.
[[gnu::noinline, gnu::cold]] void ListPattern(uint16_t pattern) {
  listed_pattern = pattern;
  uint8_t on = 0;
  for (unsigned k = 0; k < 32; ++k) {
    pattern_on_below[k] = on;
    if ((pattern >> (15 - (k & 15))) & 1) pattern_on[on++] = static_cast<uint8_t>(k);
  }
  pattern_on_below[32] = on;
}

void ResetState() {
  color = 15;
  line_style = LS_SOLID;
  line_pattern = PATTERN_SOLID;
  thickness = LT_NORM;
  fill_style = FILL_SOLID;
  fill_color = 15;
  cur_x = 0;
  cur_y = 0;
}

// Drawing with the screen closed draws nothing and reports it, as the old surface did; the text
// form of the plan (no graphics screen) still calls the frame and centre mark, which leave no trace.
bool Ready() {
  if (work) return true;
  result = GR_NO_INIT;
  return false;
}

int64_t FloorDiv(Wide a, Wide b) {  // b > 0
  Wide q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<int64_t>(q);
}
int64_t CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }

#if defined(__SSE2__)
// Shallow lines, 16 columns at a time: the row of each of the 16 pixels is worked out in one go
// (floor((r + k*tn) / tm) by a 16-bit multiply-high and shift, exact for tm < 2047 and values
// below 16*tm), then each row the 16 pixels touch is blended once. Takes whole windows from the
// front of the line while they lie wholly on the screen; p, n and r then describe the rest.
// rows_max is the most rows beyond the first that 16 pixels can reach on this line; as a
// constant, the blends of one window are straight code.
template <int rows_max>
void Windows(uint8_t*& p, int64_t& n, ptrdiff_t ms, ptrdiff_t ns, uint64_t& r, uint64_t tn,
             uint64_t tm, uint64_t q, unsigned phase, uint16_t pattern, uint8_t c) {
  const ptrdiff_t at = p - &VideoRam[0][0];
  int64_t col = at % VIDEO_W, row = at / VIDEO_W;
  const int row_step = ns > 0 ? 1 : -1;
  // Lane l holds the pixel l steps on (going right) or 15 - l steps on (going left), so that
  // lanes run left to right in memory either way.
  alignas(16) uint16_t step_lane[16];
  alignas(16) uint8_t draw_lane[16];
  for (unsigned l = 0; l < 16; ++l) {
    const unsigned k = ms > 0 ? l : 15 - l;
    step_lane[l] = static_cast<uint16_t>(k * tn);
    draw_lane[l] = ((pattern >> (15 - ((k + phase) & 15))) & 1) ? 0xFF : 0;
  }
  const __m128i steps_lo = _mm_load_si128(reinterpret_cast<const __m128i*>(step_lane));
  const __m128i steps_hi = _mm_load_si128(reinterpret_cast<const __m128i*>(step_lane + 8));
  const __m128i draw = _mm_load_si128(reinterpret_cast<const __m128i*>(draw_lane));
  const __m128i colour = _mm_set1_epi8(static_cast<char>(c));
  const __m128i one = _mm_set1_epi8(1);
  const __m128i recip = _mm_set1_epi16(static_cast<short>(work->recip16[tm]));
  const __m128i shift = _mm_cvtsi32_si128(work->shift16[tm]);
  const int64_t last_row = row_step > 0 ? MAX_Y - rows_max : rows_max;
  while (n >= 16) {
    if (ms > 0 ? col + 15 > MAX_X : col < 15) break;
    if (row_step > 0 ? row > last_row : row < last_row) break;
    const __m128i base = _mm_set1_epi16(static_cast<short>(r));
    const __m128i lo = _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(base, steps_lo), recip), shift);
    const __m128i hi = _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(base, steps_hi), recip), shift);
    const __m128i lane_row = _mm_packus_epi16(lo, hi);
    uint8_t* line = ms > 0 ? p : p - 15;
    __m128i which = _mm_setzero_si128();
    for (int i = 0; i <= rows_max; ++i, line += ns) {
      const __m128i m = _mm_and_si128(_mm_cmpeq_epi8(lane_row, which), draw);
      __m128i* cell = reinterpret_cast<__m128i*>(line);
      const __m128i old = _mm_loadu_si128(cell);
      _mm_storeu_si128(cell, _mm_or_si128(_mm_and_si128(m, colour), _mm_andnot_si128(m, old)));
      which = _mm_add_epi8(which, one);
    }
    const uint64_t next = r + 16 * tn;
    const uint64_t down = (next * q) >> FRAC;
    r = next - down * tm;
    p += 16 * ms + static_cast<ptrdiff_t>(down) * ns;
    n -= 16;
    col += 16 * ms;
    row += static_cast<int64_t>(down) * row_step;
  }
}
#endif

// ceil(2^32 / d) from q = ceil(2^52 / d): ceil(q / 2^20) is ceil(2^32 / d).
uint64_t Recip32(uint64_t q) { return (q + (uint64_t{1} << (FRAC - 32)) - 1) >> (FRAC - 32); }

// Where pixel k of a line on the screen (tm < RECIP_ENTRIES) lies, from the sum a_k of the walks
// below. Steep lines (dir = ns = +-1) keep the byte offset and the fraction in one sum,
// a_k = ((dir*k*ms) << 32) + (r + k*tn) * ceil(2^32 / tm), whose top half, shifted down with its
// sign, is dir*k*ms + jk exactly: r + k*tn < 640*tm and the excess of the reciprocal below tm
// keep the error under 2^32 / tm. Shallow lines (dir the sign of ns) take jk, the row, from
// a_k = (r + k*tn) * ceil(2^32 / tm), b being pixel k's column on the first row.
template <bool steep, int dir>
uint8_t* PixelAt(uint8_t* b, uint64_t a) {
  if (steep) return b + dir * (static_cast<int64_t>(a) >> 32);
  return b + dir * static_cast<ptrdiff_t>(a >> 32) * VIDEO_W;
}

// Solid lines on the screen, neither straight nor diagonal: steep ones, and shallow ones that
// climb at least one row in two columns (tm <= 2*tn), whose runs of one or two pixels gain
// nothing from going row by row. Four pixels go side by side, each sum stepping four at a time,
// so no pixel waits on the one before it; the stores, mostly a row apart, set the pace.
template <bool steep, int dir>
void FourSums(uint8_t* p, int64_t n, ptrdiff_t ms, uint64_t r, uint64_t tn, uint64_t q, uint8_t c) {
  const uint64_t q32 = Recip32(q);
  const uint64_t step = (steep ? static_cast<uint64_t>(dir * ms) << 32 : 0) + tn * q32;
  uint64_t a0 = r * q32, a1 = a0 + step, a2 = a1 + step, a3 = a2 + step;
  const uint64_t step4 = 4 * step;
  const ptrdiff_t bs = steep ? 0 : ms;  // shallow lines: the column moves with every pixel
  uint8_t* b = p;
  for (; n >= 4; n -= 4, b += 4 * bs) {
    *PixelAt<steep, dir>(b, a0) = c;
    *PixelAt<steep, dir>(b + bs, a1) = c;
    *PixelAt<steep, dir>(b + 2 * bs, a2) = c;
    *PixelAt<steep, dir>(b + 3 * bs, a3) = c;
    a0 += step4;
    a1 += step4;
    a2 += step4;
    a3 += step4;
  }
  for (; n > 0; --n, a0 += step, b += bs) *PixelAt<steep, dir>(b, a0) = c;
}

// Writes W bytes from at with fill, which holds the colour in every byte; W is 2, 4, 8, 16 or 32.
template <int W>
[[gnu::always_inline]] inline void PutRun(uint8_t* at, uint64_t fill) {
  if constexpr (W <= 8) {
    std::memcpy(at, &fill, W);
  } else {
#if defined(__SSE2__)
    const __m128i wide = _mm_set1_epi64x(static_cast<long long>(fill));
    for (int i = 0; i < W; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), wide);
#else
    for (int i = 0; i < W; i += 8) std::memcpy(at + i, &fill, 8);
#endif
  }
}

// Shallow solid lines whose rows hold runs of W to 2W pixels (tn*W <= tm <= tn*2W; W = 2, 4, 8,
// 16 or 32): each row but the first and the last is written with two W-byte stores, one from each
// end of its run, overlapping when the run is shorter than 2W, so a row costs two stores however
// many pixels it holds and nothing branches on its length. W = 0 takes the flattest lines, whose
// runs pass 64 pixels: each row is one block write, as are the end rows of runs of 16 and more.
// Row j's run starts at pixel kj = ceil((j*tm - r) / tn), read off a fixed-point sum with
// ceil(2^32 / tn), exact while j*tm + tn stays below 2^32 / tn (tn < 1280, at most 481 rows);
// the number of rows is floor((r + (n-1)*tn) / tm) + 1, read off q as in Walk.
template <int W>
void RowPairs(uint8_t* p, int64_t n, ptrdiff_t ms, ptrdiff_t ns, uint64_t r, uint64_t tn,
              uint64_t tm, uint64_t q, uint8_t c) {
  const uint64_t qn = Recip32(work->recip[tn]);
  const uint64_t last = r + static_cast<uint64_t>(n - 1) * tn;
  const int64_t rows = static_cast<int64_t>((last * q) >> FRAC) + 1;
  uint64_t kf = (tm - r + tn - 1) * qn;
  const uint64_t kstep = tm * qn;
  int64_t k = static_cast<int64_t>(kf >> 32);
  if constexpr (W == 0 || W >= 16) {  // the first row
    const int64_t first = k < n ? k : n;
    std::memset(ms > 0 ? p : p - (first - 1), c, static_cast<size_t>(first));
  } else {
    for (int64_t i = 0; i < k && i < n; ++i) p[i * ms] = c;
  }
  if (rows == 1) return;
  uint8_t* row = p + ns;
  // The colour in every byte of a register: stored from an array, it was loaded again for
  // every store, since a byte store may alias anything.
  const uint64_t fill = 0x0101010101010101u * c;
  for (int64_t j = rows - 2; j > 0; --j) {
    kf += kstep;
    const int64_t next = static_cast<int64_t>(kf >> 32);
    if constexpr (W == 0) {
      std::memset(ms > 0 ? row + k : row - (next - 1), c, static_cast<size_t>(next - k));
    } else if (ms > 0) {
      PutRun<W>(row + k, fill);
      PutRun<W>(row + next - W, fill);
    } else {
      PutRun<W>(row - k - (W - 1), fill);
      PutRun<W>(row - next + 1, fill);
    }
    k = next;
    row += ns;
  }
  if constexpr (W == 0 || W >= 16)  // the last row
    std::memset(ms > 0 ? row + k : row - (n - 1), c, static_cast<size_t>(n - k));
  else
    for (; k < n; ++k) row[k * ms] = c;
}

// Patterned lines on the screen (tm < RECIP_ENTRIES), 16 pixels at a time in the order of the
// line: within each block only the pixels the pattern draws, listed once per line, so the inner
// loop runs the same number of times every block. Pixels are placed as PixelAt places them.
template <bool steep, int dir>
void PatternRun(uint8_t* p, int64_t n, ptrdiff_t ms, uint64_t r, uint64_t tn, uint64_t q,
                unsigned phase, uint16_t pattern, uint8_t c) {
  const uint64_t q32 = Recip32(q);
  const uint64_t step = (steep ? static_cast<uint64_t>(dir * ms) << 32 : 0) + tn * q32;
  uint64_t f_off[16];
  ptrdiff_t m_off[16];
  int64_t l_of[16];
  int on = 0;
  // A block's pixels the pattern draws: those of a line's first 32 from the phase on.
  if (listed_pattern != pattern) ListPattern(pattern);
  for (int i = pattern_on_below[phase]; i < pattern_on_below[phase + 16]; ++i, ++on) {
    const unsigned l = pattern_on[i] - phase;
    f_off[on] = l * step;
    m_off[on] = steep ? 0 : static_cast<ptrdiff_t>(l) * ms;
    l_of[on] = l;
  }
  uint64_t a = r * q32;
  uint8_t* b = p;
  for (; n >= 16; n -= 16, a += 16 * step, b += steep ? 0 : 16 * ms)
    for (int i = 0; i < on; ++i) *PixelAt<steep, dir>(b + m_off[i], a + f_off[i]) = c;
  for (int i = 0; i < on; ++i) {
    if (l_of[i] >= n) break;  // the rest of the line is shorter than a block
    *PixelAt<steep, dir>(b + m_off[i], a + f_off[i]) = c;
  }
}

// The visible part of a line: n pixels from p, the k-th at k*ms + jk*ns with
// jk = floor((r + k*tn) / tm), r < tm, tn <= tm. jk is read off a fixed-point sum instead of an
// error term: with q = ceil(2^52 / tm), floor((r + k*tn) * q / 2^52) equals jk exactly, since
// r + k*tn < 641*tm (n is at most 640) and tm < 2^20 keep the excess of q below one part in
// 2^52/641/tm. Nothing branches per pixel, and pixels the pattern leaves out cost nothing.
inline void Walk(uint8_t* p, int64_t n, ptrdiff_t ms, ptrdiff_t ns, uint64_t r, uint64_t tn,
                 uint64_t tm, unsigned phase, uint16_t pattern, uint8_t c) {
  const uint64_t q = tm < RECIP_ENTRIES ? work->recip[tm] : ((uint64_t{1} << FRAC) + tm - 1) / tm;
  // Solid lines that fit on the screen, neither straight nor diagonal: steep ones and the
  // steepest of the shallow ones step four sums at once, the other shallow ones go row by row.
  // (Longer lines need more than 32 bits of fraction and take the walks further down.)
  if (pattern == PATTERN_SOLID && tm < RECIP_ENTRIES && tn > 0 && tn < tm) {
    if (ns == 1) return FourSums<true, 1>(p, n, ms, r, tn, q, c);
    if (ns == -1) return FourSums<true, -1>(p, n, ms, r, tn, q, c);
    if (tm <= 2 * tn && ns > 0) return FourSums<false, 1>(p, n, ms, r, tn, q, c);
    if (tm <= 2 * tn) return FourSums<false, -1>(p, n, ms, r, tn, q, c);
    if (tm <= 4 * tn) return RowPairs<2>(p, n, ms, ns, r, tn, tm, q, c);
    if (tm <= 8 * tn) return RowPairs<4>(p, n, ms, ns, r, tn, tm, q, c);
    if (tm <= 16 * tn) return RowPairs<8>(p, n, ms, ns, r, tn, tm, q, c);
    if (tm <= 32 * tn) return RowPairs<16>(p, n, ms, ns, r, tn, tm, q, c);
    if (tm <= 64 * tn) return RowPairs<32>(p, n, ms, ns, r, tn, tm, q, c);
    return RowPairs<0>(p, n, ms, ns, r, tn, tm, q, c);
  }
#if defined(__SSE2__)
  if ((ms == 1 || ms == -1) && n >= 16 && tm < RECIP_ENTRIES && tn > 0) {
    // Patterned lines that climb at most 3 rows in 16 columns go 16 columns at a time;
    // steeper ones are quicker pixel by pixel.
    const int rows_max = static_cast<int>(((tm - 1 + 15 * tn) * q) >> FRAC);
    switch (rows_max) {
      case 1: Windows<1>(p, n, ms, ns, r, tn, tm, q, phase, pattern, c); break;
      case 2: Windows<2>(p, n, ms, ns, r, tn, tm, q, phase, pattern, c); break;
      case 3: Windows<3>(p, n, ms, ns, r, tn, tm, q, phase, pattern, c); break;
      default: break;  // steeper: the pixel walk is quicker
    }
    if (n == 0) return;
  }
#endif
  if (pattern == PATTERN_SOLID) {
    if (tn == 0) {  // straight across or straight down
      if (ms == 1 || ms == -1)
        std::memset(ms > 0 ? p : p - (n - 1), c, static_cast<size_t>(n));
      else
        for (ptrdiff_t o = 0; n > 0; --n, o += ms) p[o] = c;
      return;
    }
    if (tn == tm) {  // a diagonal: every step moves both ways
      for (ptrdiff_t o = 0; n > 0; --n, o += ms + ns) p[o] = c;
      return;
    }
    // The fraction of the sum in the top bits of g: its carry is the step across.
    // (tn < tm here, so tn * q stays below 2^52.)
    const uint64_t g = (r * q) << (64 - FRAC);
    const uint64_t gs = (tn * q) << (64 - FRAC);
    if (ns == 1 || ns == -1) {
      // The byte offset in the high half and the fraction in the low half of one
      // 128-bit sum, so one add-with-carry a pixel steps both. Going left, the fraction runs
      // complemented, its carry then meaning "no step", and the offset steps one less.
      const bool left = ns < 0;
      Wide2 x = left ? Wide2{~g} : Wide2{g};
      const Wide2 s = (Wide2{static_cast<uint64_t>(left ? ms - 1 : ms)} << 64) | (left ? 0 - gs : gs);
      for (; n > 0; --n) {
        p[static_cast<ptrdiff_t>(static_cast<uint64_t>(x >> 64))] = c;
        x += s;
      }
      return;
    }
    uint64_t g_run = g;
    const ptrdiff_t across = ms + ns;
    ptrdiff_t o = 0;
    for (; n > 0; --n) {
      p[o] = c;
      const uint64_t next = g_run + gs;
      o += next < g_run ? across : ms;
      g_run = next;
    }
    return;
  }
  if (tm < RECIP_ENTRIES) {
    if (ns == 1) return PatternRun<true, 1>(p, n, ms, r, tn, q, phase, pattern, c);
    if (ns == -1) return PatternRun<true, -1>(p, n, ms, r, tn, q, phase, pattern, c);
    if (ns > 0) return PatternRun<false, 1>(p, n, ms, r, tn, q, phase, pattern, c);
    return PatternRun<false, -1>(p, n, ms, r, tn, q, phase, pattern, c);
  }
  // Longer lines with a pattern: each of the 16 phases it draws is a walk of its own, 16 pixels
  // a step.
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

// The same for lines of any length: the error term stepped exactly, pixel by pixel. Its
// set-up is next to nothing, so the few visible pixels of a clipped line take it too. Pixels
// the pattern leaves out are written with what they hold, so that nothing branches on it.
void WalkLong(uint8_t* p, int64_t n, ptrdiff_t ms, ptrdiff_t ns, int64_t r, int64_t tn, int64_t tm,
              unsigned phase, uint16_t pattern, uint8_t c) {
  // The step across is taken by a mask, not a branch: a line's steps follow no pattern
  // a predictor could learn. (r < 2 * tm <= 2^35, so tm - 1 - r cannot overflow.)
  ptrdiff_t off = 0;
  if (pattern == PATTERN_SOLID) {
    for (; n > 0; --n) {
      p[off] = c;
      r += tn;
      const int64_t across = (tm - 1 - r) >> 63;  // all ones once r reaches tm
      r -= tm & across;
      off += ms + (ns & across);
    }
    return;
  }
  uint32_t pat = pattern;
  pat = ((pat << phase) | (pat >> (16 - phase))) & 0xFFFF;
  for (; n > 0; --n) {
    p[off] = (pat & 0x8000) ? c : p[off];
    pat = ((pat << 1) | (pat >> 15)) & 0xFFFF;
    r += tn;
    const int64_t across = (tm - 1 - r) >> 63;
    r -= tm & across;
    off += ms + (ns & across);
  }
}

// Lines of at most this many pixels skip Walk's set-up: ShortWalk when wholly on the
// screen, WalkLong when clipped.
constexpr int64_t SHORT_RUN = 32;

// A short line wholly on the screen in the current pattern, one pixel wide or, with side the
// byte distance to its two neighbours across the run, three, from its first point (r = tm / 2,
// pattern phase 0). The row or column of each pixel is read off the same fixed-point sum as
// Walk's, so no pixel waits on the one before it, and all three pixels of a step are written at
// once. Patterned lines visit only the pixels the pattern draws. Always inlined, as QuickLine
// is: a plan is mostly such lines, and a call for each cost more than drawing it.
template <bool thick>
[[gnu::always_inline]] inline void ShortWalk(uint8_t* p, int n, ptrdiff_t ms, ptrdiff_t ns,
                                             ptrdiff_t side, uint32_t tn, uint32_t tm, uint8_t c) {
  const uint64_t q = work->recip[tm];
  const uint64_t f0 = uint64_t{tm / 2} * q;
  const uint64_t fs = uint64_t{tn} * q;
  if (line_pattern == PATTERN_SOLID) {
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
  if (listed_pattern != line_pattern) ListPattern(line_pattern);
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
// a clipped line sets exactly the pixels, and keeps exactly the pattern phase, of the whole line.
// mlim/nlim are the last coordinates on each axis; mstep/nstep the byte distances in VideoRam.
void Segment(int64_t m1, int64_t n1, int64_t am, int64_t an, int sm, int sn, int mlim, int nlim,
             ptrdiff_t mstep, ptrdiff_t nstep, bool major_is_x, uint16_t pattern, uint8_t c) {
  const int64_t tm = 2 * am, tn = 2 * an;
  int64_t ia = 0, ib = am, r = am;  // wholly on the screen: the common case, nothing to clip
  const int64_t m2 = m1 + sm * am, n2 = n1 + sn * an;
  if (!(m1 >= 0 && m1 <= mlim && n1 >= 0 && n1 <= nlim && m2 >= 0 && m2 <= mlim && n2 >= 0 &&
        n2 <= nlim)) {
    // Steps whose major coordinate is on the screen.
    if (sm > 0) {
      ia = Max(0, -m1);
      ib = Min(am, mlim - m1);
    } else {
      ia = Max(0, m1 - mlim);
      ib = Min(am, m1);
    }
    // Minor offsets j on the screen, then the steps that give them.
    int64_t jlo, jhi;
    if (sn > 0) {
      jlo = Max(0, -n1);
      jhi = Min(an, nlim - n1);
    } else {
      jlo = Max(0, n1 - nlim);
      jhi = Min(an, n1);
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
  uint8_t* const p = rows[y] + x;
  const ptrdiff_t ms = sm * mstep, ns = sn * nstep;
  const int64_t n = ib - ia + 1;
  const unsigned phase = static_cast<unsigned>(ia & 15);
  if (n > SHORT_RUN && am < FAST_MAJOR)
    Walk(p, n, ms, ns, static_cast<uint64_t>(r), static_cast<uint64_t>(tn), static_cast<uint64_t>(tm),
         phase, pattern, c);
  else
    WalkLong(p, n, ms, ns, r, tn, tm, phase, pattern, c);
  VideoDirty = true;
}

// One pixel-wide line from (x1, y1) to (x2, y2), both inclusive.
void Stroke(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, uint8_t c) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) {
    if ((pattern & 0x8000) && x1 >= 0 && x1 <= MAX_X && y1 >= 0 && y1 <= MAX_Y) {
      rows[y1][x1] = c;
      VideoDirty = true;
    }
    return;
  }
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (adx >= ady)
    Segment(x1, y1, adx, ady, sx, sy, MAX_X, MAX_Y, 1, VIDEO_W, true, pattern, c);
  else
    Segment(y1, x1, ady, adx, sy, sx, MAX_Y, MAX_X, VIDEO_W, 1, false, pattern, c);
}

// The common line: both ends on the screen (thick lines a pixel inside it), solid or short.
// The same pixels as the clipping path, reached without it.
[[gnu::always_inline]] inline bool QuickLine(int x1, int y1, int x2, int y2) {
  const bool thick = thickness == LT_THICK;
  const unsigned margin = thick ? 1u : 0u;  // (x - margin) wraps huge when x < margin
  if (static_cast<unsigned>(x1) - margin > MAX_X - 2 * margin ||
      static_cast<unsigned>(x2) - margin > MAX_X - 2 * margin ||
      static_cast<unsigned>(y1) - margin > MAX_Y - 2 * margin ||
      static_cast<unsigned>(y2) - margin > MAX_Y - 2 * margin)
    return false;
  // Directions and axes picked by masks, not jumps: a plan's lines run every way at random.
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool shallow = adx >= ady;
  const int axes = -static_cast<int>(shallow);  // all ones when x is the major axis
  const int am = (adx & axes) | (ady & ~axes), an = (ady & axes) | (adx & ~axes);
  if (am >= SHORT_RUN && line_pattern != PATTERN_SOLID) return false;
  const ptrdiff_t sx = (dx >> 31) | 1, sy = ((dy >> 31) | 1) * VIDEO_W;
  const ptrdiff_t wide = axes;
  const ptrdiff_t ms = (sx & wide) | (sy & ~wide), ns = (sy & wide) | (sx & ~wide);
  // A thick line's neighbours: above and below when it is more across than down.
  const ptrdiff_t side = 1 + (VIDEO_W - 1) * static_cast<ptrdiff_t>(adx > ady);
  uint8_t* const p = &VideoRam[y1][x1];
  const uint8_t c = static_cast<uint8_t>(color);
  if (am < SHORT_RUN) {
    if (thick)
      ShortWalk<true>(p, am + 1, ms, ns, side, 2u * an, 2u * am, c);
    else
      ShortWalk<false>(p, am + 1, ms, ns, 0, 2u * an, 2u * am, c);
  } else {
    for (int k = thick ? -1 : 0; k <= (thick ? 1 : 0); ++k)
      Walk(p + k * side, am + 1, ms, ns, static_cast<uint64_t>(am), 2 * static_cast<uint64_t>(an),
           2 * static_cast<uint64_t>(am), 0, PATTERN_SOLID, c);
  }
  VideoDirty = true;
  return true;
}

// A line in the current colour, style and thickness; thick lines add the two neighbours across
// the line's run: above and below for lines more horizontal than vertical, else left and right.
void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const uint8_t c = static_cast<uint8_t>(color);
  Stroke(x1, y1, x2, y2, line_pattern, c);
  if (thickness != LT_THICK) return;
  const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const int64_t ox = adx > ady ? 0 : 1, oy = adx > ady ? 1 : 0;
  Stroke(x1 - ox, y1 - oy, x2 - ox, y2 - oy, line_pattern, c);
  Stroke(x1 + ox, y1 + oy, x2 + ox, y2 + oy, line_pattern, c);
}

void Plot(int64_t x, int64_t y, uint8_t c) {
  if (x >= 0 && x <= MAX_X && y >= 0 && y <= MAX_Y) rows[y][x] = c;
}

// Row offset y(x) of the midpoint circle at column offset x: the integer y with
// (y - 1/2)^2 < r^2 - x^2 <= (y + 1/2)^2, which is where the midpoint recursion stands.
int64_t CircleY(int64_t r, int64_t x) {
  const Wide g4 = 4 * (static_cast<Wide>(r) * r - static_cast<Wide>(x) * x);
  if (g4 <= 0) return 0;
  // s: the ceiling of the square root of g4; then y = ceil((s - 1) / 2).
  Wide s = static_cast<Wide>(__builtin_sqrtl(static_cast<long double>(g4)));
  while (s > 0 && (s - 1) * (s - 1) >= g4) --s;
  while (s * s < g4) ++s;
  return static_cast<int64_t>(s / 2);  // ceil((s - 1) / 2) == floor(s / 2)
}

// One eighth of the circle: the points (cx + ex*x, cy + ey*y) for the octant's (x, y), or with
// x and y swapped. Only the column offsets x that put the point's x-driven coordinate on the
// screen are walked, so a huge circle costs no more than a small one.
void Octant(int64_t cx, int64_t cy, int64_t radius, int ex, int ey, bool swap, uint8_t c) {
  // x drives the screen column when not swapped, the screen row when swapped.
  const int64_t centre = swap ? cy : cx, lim = swap ? MAX_Y : MAX_X, e = swap ? ey : ex;
  int64_t xa = e > 0 ? -centre : centre - lim, xb = e > 0 ? lim - centre : centre;
  xa = Max(xa, 0);
  xb = Min(xb, radius);
  if (xa > xb) return;
  int64_t y = CircleY(radius, xa);
  // Midpoint decision for the step after column offset xa, in the recursion's integer form.
  Wide d = static_cast<Wide>(xa + 1) * (xa + 1) + static_cast<Wide>(y) * y - y -
           static_cast<Wide>(radius) * radius;
  const bool thick = thickness == LT_THICK;
  for (int64_t x = xa; x <= xb && x <= y; ++x) {
    const int64_t px = swap ? cx + ex * y : cx + ex * x;
    const int64_t py = swap ? cy + ey * x : cy + ey * y;
    Plot(px, py, c);
    if (thick) {
      // Across the run of the arc: near the top and bottom the arc runs sideways.
      if (swap) {
        Plot(px - 1, py, c);
        Plot(px + 1, py, c);
      } else {
        Plot(px, py - 1, c);
        Plot(px, py + 1, c);
      }
    }
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
  }
}

// A circle with a pixel to spare on every side of the screen (for the thick arc): the
// octants' own walk from column offset 0, all eight mirror images plotted at each step.
void WholeCircle(int cx, int cy, int radius, uint8_t c) {
  const bool thick = thickness == LT_THICK;
  int x = 0, y = radius, d = 1 - radius;
  for (; x <= y; ++x) {
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sy = -1; sy <= 1; sy += 2) {
        uint8_t* a = &rows[cy + sy * y][cx + sx * x];  // an octant near the top or bottom
        uint8_t* b = &rows[cy + sy * x][cx + sx * y];  // an octant near the left or right
        *a = c;
        *b = c;
        if (thick) {
          a[-VIDEO_W] = c;
          a[VIDEO_W] = c;
          b[-1] = c;
          b[1] = c;
        }
      }
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
  }
}

// Text in the 8x8 glyphs, top left corner of the first at (x, y); only the set bits are drawn.
void Glyphs(int64_t x, int64_t y, const char* text) {
  const uint8_t c = static_cast<uint8_t>(color);
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; ++s, x += 8) {
    if (x > MAX_X) break;
    if (x <= -8 || y <= -8 || y > MAX_Y) continue;
    const uint8_t* glyph = Font8x8[*s];
    for (int row = 0; row < 8; ++row) {
      const int64_t py = y + row;
      if (py < 0 || py > MAX_Y) continue;
      const uint8_t bits = glyph[row];
      uint8_t* line = rows[py];
      for (int b = 0; b < 8; ++b) {
        const int64_t px = x + b;
        if ((bits & (0x80 >> b)) && px >= 0 && px <= MAX_X) line[px] = c;
      }
    }
    VideoDirty = true;
  }
}

}  // namespace

void SetHeadless(bool on) { headless = on; }

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  open_failure[0] = '\0';
  int code = GR_OK;
  if (!graphdriver || *graphdriver != GD_VGA)
    code = GR_INVALID_DRIVER;
  else if (!graphmode || *graphmode != GM_VGAHI)
    code = GR_INVALID_MODE;
  else if (pathtodriver && pathtodriver[0] != '\0')
    code = GR_FILE_NOT_FOUND;  // the one driver is built in; there is no file to look for
  if (code == GR_OK && !work) {
    work = static_cast<WorkMemory*>(_graphgetmem(WORK_BYTES));
    if (!work) code = GR_NO_MEMORY;
  }
  if (code == GR_OK && !display_open && !headless) {
    const char* why = nullptr;
    if (DisplayOpen(WINDOW_TITLE, &why) != 0) {
      std::snprintf(open_failure, sizeof open_failure, "Graphics hardware not detected (no display: %s)",
                    why && why[0] ? why : "the window could not be opened");
      code = GR_NOT_DETECTED;
    } else {
      display_open = true;
    }
  }
  if (code != GR_OK) {
    if (work && !VideoActive) {
      _graphfreemem(work, WORK_BYTES);
      work = nullptr;
      rows = nullptr;
    }
    // The driver number is replaced by the error code, as callers of the old surface expected.
    if (graphdriver) *graphdriver = code;
    result = code;
    return;
  }
  for (int y = 0; y < VIDEO_H; ++y) work->rows[y] = VideoRam[y];
  work->recip[0] = 0;
  work->recip16[0] = work->recip16[1] = 0;
  work->shift16[0] = work->shift16[1] = 0;
  for (int i = 1; i < RECIP_ENTRIES; ++i) {
    const uint64_t d = static_cast<uint64_t>(i);
    work->recip[i] = ((uint64_t{1} << FRAC) + d - 1) / d;
    if (i < 2) continue;
    unsigned sh = 0;
    while ((uint64_t{2} << sh) < d) ++sh;
    work->shift16[i] = static_cast<uint8_t>(sh);
    work->recip16[i] = static_cast<uint16_t>(((uint64_t{1} << (16 + sh)) + d - 1) / d);
  }
  rows = work->rows;
  ResetState();
  std::memset(VideoRam, 0, sizeof VideoRam);  // setting the mode blanks the screen
  VideoDirty = true;
  VideoActive = true;
  result = GR_OK;
}

int graphresult() {
  // Reading the result clears it, as the old surface did, so each check sees only what happened
  // since the last one; LoadGraph reads it once, straight after initgraph.
  const int r = result;
  result = GR_OK;
  return r;
}

const char* grapherrormsg(int errorcode) {
  switch (errorcode) {
    case GR_OK: return "No error";
    case GR_NO_INIT: return "Graphics not initialized (use initgraph)";
    case GR_NOT_DETECTED:
      return open_failure[0] ? open_failure : "Graphics hardware not detected";
    case GR_FILE_NOT_FOUND: return "Device driver file not found (the driver path must be empty)";
    case GR_INVALID_DRIVER: return "Invalid device driver (only driver 9, VGA, is available)";
    case GR_NO_MEMORY: return "Not enough memory to load driver";
    case GR_INVALID_MODE: return "Invalid graphics mode for selected driver (only mode 2, 640x480)";
    case GR_ERROR: return "Graphics error (invalid argument)";
    default: break;
  }
  static char unknown[48];
  std::snprintf(unknown, sizeof unknown, "Graphics error #%d", errorcode);
  return unknown;
}

int getmaxx() { return MAX_X; }
int getmaxy() { return MAX_Y; }

void closegraph() {
  if (display_open) {
    DisplayClose();
    display_open = false;
  }
  VideoActive = false;
  if (work) {
    _graphfreemem(work, WORK_BYTES);
    work = nullptr;
    rows = nullptr;
  }
}

void cleardevice() {
  if (!Ready()) return;
  std::memset(VideoRam, 0, sizeof VideoRam);
  VideoDirty = true;
  // Clearing also sends the current position home, as it always did.
  cur_x = 0;
  cur_y = 0;
}

void setcolor(int c) { color = c & 15; }
int getcolor() { return color; }

void setlinestyle(int linestyle, unsigned upattern, int thick) {
  // Picked without a jump table: the plan switches between solid and dotted for walls in
  // no order a predictor could follow.
  const bool known = linestyle == LS_SOLID || linestyle == LS_DOTTED || linestyle == LS_USER;
  if (!known || (thick != 0 && thick != LT_NORM && thick != LT_THICK)) {
    result = GR_ERROR;
    return;
  }
  uint16_t pattern = linestyle == LS_DOTTED ? PATTERN_DOTTED : PATTERN_SOLID;
  pattern = linestyle == LS_USER ? static_cast<uint16_t>(upattern & 0xFFFF) : pattern;
  line_style = linestyle;
  line_pattern = pattern;
  thickness = thick == LT_THICK ? LT_THICK : LT_NORM;
}

void setfillstyle(int pattern, int c) {
  if (pattern != FILL_EMPTY && pattern != FILL_SOLID) {
    result = GR_ERROR;
    return;
  }
  fill_style = pattern;
  fill_color = c & 15;
}

void line(int x1, int y1, int x2, int y2) {
  if (!Ready()) return;
  if (!QuickLine(x1, y1, x2, y2)) DrawLine(x1, y1, x2, y2);
}

void moveto(int x, int y) {
  cur_x = x;
  cur_y = y;
}

void lineto(int x, int y) {
  if (!Ready()) return;
  if (!QuickLine(cur_x, cur_y, x, y)) DrawLine(cur_x, cur_y, x, y);
  cur_x = x;
  cur_y = y;
}

void rectangle(int left, int top, int right, int bottom) {
  if (!Ready()) return;
  DrawLine(left, top, right, top);
  DrawLine(right, top, right, bottom);
  DrawLine(right, bottom, left, bottom);
  DrawLine(left, bottom, left, top);
}

void circle(int x, int y, int radius) {
  if (!Ready()) return;
  if (radius < 0) {
    result = GR_ERROR;  // no such circle: nothing is drawn
    return;
  }
  const uint8_t c = static_cast<uint8_t>(color);
  const int64_t r = radius;
  if (x - r >= 1 && x + r < MAX_X && y - r >= 1 && y + r < MAX_Y) {
    WholeCircle(x, y, radius, c);
    VideoDirty = true;
    return;
  }
  for (int ex = -1; ex <= 1; ex += 2)
    for (int ey = -1; ey <= 1; ey += 2) {
      Octant(x, y, radius, ex, ey, false, c);
      Octant(x, y, radius, ex, ey, true, c);
    }
  VideoDirty = true;
}

void bar(int left, int top, int right, int bottom) {
  if (!Ready()) return;
  int64_t l = left < right ? left : right, r = left < right ? right : left;
  int64_t t = top < bottom ? top : bottom, b = top < bottom ? bottom : top;
  l = Max(l, 0);
  t = Max(t, 0);
  r = Min(r, MAX_X);
  b = Min(b, MAX_Y);
  if (l > r || t > b) return;
  const uint8_t c = static_cast<uint8_t>(fill_style == FILL_EMPTY ? 0 : fill_color);
  const size_t w = static_cast<size_t>(r - l + 1);
  if (w >= 8 && w <= 16) {
    // The small bars of the plan: two overlapping 8-byte stores a row cost less than a call.
    const uint64_t eight = 0x0101010101010101ull * c;
    for (int64_t y = t; y <= b; ++y) {
      std::memcpy(rows[y] + l, &eight, 8);
      std::memcpy(rows[y] + l + w - 8, &eight, 8);
    }
  } else {
    for (int64_t y = t; y <= b; ++y) std::memset(rows[y] + l, c, w);
  }
  VideoDirty = true;
}

void outtext(const char* text) {
  if (!Ready() || !text) return;
  Glyphs(cur_x, cur_y, text);
  // The position moves on 8 pixels a character; the sum wraps in 32 bits, never overflows.
  const uint32_t advance = static_cast<uint32_t>(std::strlen(text)) * 8u;
  cur_x = static_cast<int>(static_cast<uint32_t>(cur_x) + advance);
}

void outtextxy(int x, int y, const char* text) {
  if (!Ready() || !text) return;
  Glyphs(x, y, text);
}
