// Known answers for the extended-precision pixel arithmetic: one digest per sprite width, every angle.
//
// For each sprite width the scales give (300 / scale), the digest takes, over every angle, the
// start's direction line and the direction arrow drawn from a few positions (near the origin,
// mid-screen and near both ends of the 16-bit range), then the star size and, for every repeat,
// the selection box size and the real-centre base line. The recorded digests come from x86-64,
// whose 80-bit long double is the coprocessor's own format; every other CPU must give the same.
//
// Where long double is the 80-bit format, the integer emulation of its operations (which other
// CPUs take for the arrows and base lines) is also held to the hardware's results over random
// values and values within a hair of whole pixels and halfway points, at any position.
//
// Plain C++ with no library beyond the standard C one, so that cross builds and the WebAssembly
// build run it as they are. "portable_kat --print" writes the table of digests
// (portable_kat_table.h) from this machine's results.
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "portable_kat_table.h"
#include "view/portable.h"
#include "view/view.h"

namespace {

// FNV-1a, 64 bits, over each value's two bytes, low byte first.
struct Digest {
  uint64_t h = 0xcbf29ce484222325u;
  void Add(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    for (const uint8_t b : {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>(u >> 8)}) {
      h ^= b;
      h *= 0x100000001b3u;
    }
  }
};

// The distinct sprite widths 300 / scale over every scale the view takes, largest first.
int SpriteWidths(int16_t* out, int cap) {
  int n = 0;
  for (int32_t scale = 1; scale <= MAXSCALE; ++scale) {
    const auto w = static_cast<int16_t>(300 / scale);
    if (n > 0 && out[n - 1] == w) continue;  // the widths fall as the scale grows
    if (n == cap) return -1;
    out[n++] = w;
  }
  return n;
}

struct Point {
  int16_t x, y;
};
constexpr Point ARROW_FROM[] = {{0, 0}, {320, 240}, {-32000, 32000}, {32700, -32700}};
constexpr int32_t CENTRES[] = {0, 321, -30001};

bool Same(const ArrowEnds& a, const ArrowEnds& b) {
  return a.x2 == b.x2 && a.y2 == b.y2 && a.x3 == b.x3 && a.y3 == b.y3 && a.x4 == b.x4 && a.y4 == b.y4;
}

// The arrow the plan draws: with the emulation, from the parts kept per angle and size.
ArrowEnds DrawnArrow(const ArrowTurns& t, int16_t x, int16_t y, int16_t size) {
#if PLANVIEW_EXTENDED_IN_INTEGERS
  return ArrowEndsOfSteps(ArrowStepsOf(t, size), t, x, y, size);
#else
  return ArrowEndsOf(t, x, y, size);
#endif
}

// The kept parts against the full emulation at the angles facing along an axis and their
// neighbours, whose parts lie a hair beside whole pixels, from every pixel near the origin
// (where the sum's sign decides which side of the hair matters) and near both ends of the
// range; the number of differing results.
int32_t StepDifferences(const int16_t* widths, int n) {
  int32_t bad = 0;
  for (const int32_t axis : {0, 512, 1024, 1536, 2048}) {
    for (const int32_t near : {-1, 0, 1}) {
      const auto ang = static_cast<int16_t>(axis + near);
      const ArrowTurns t = ArrowTurnsOf(ang);
      for (int i = 0; i < n; ++i) {
        const ArrowSteps p = ArrowStepsOf(t, widths[i]);
        for (int32_t v = -400; v <= 400; ++v) {
          for (const int32_t base : {0, -32768 + 400, 32767 - 400}) {
            const auto x = static_cast<int16_t>(base + v), y = static_cast<int16_t>(base - v);
            const ArrowEnds a = ArrowEndsOfSoft(t, x, y, widths[i]), b = ArrowEndsOfSteps(p, t, x, y, widths[i]);
            if (!Same(a, b)) {
              if (bad < 5)
                std::printf("portable_kat: kept parts, angle %d size %d from %d,%d differ\n", ang, widths[i], x, y);
              ++bad;
            }
          }
        }
      }
    }
  }
  return bad;
}

#if LDBL_MANT_DIG == 64

// A fixed sequence of 64-bit values (splitmix64).
struct Sequence {
  uint64_t state = 0x9E3779B97F4A7C15u;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int16_t Int16() { return static_cast<int16_t>(static_cast<uint16_t>(Next())); }
};

// A sine or cosine for an arrow stroke at sprite size s over `divisor`: any 64-bit value, one
// whose stroke is within a hair of (or exactly) a whole number of pixels long, or (kind 3, for a
// stroke from a power of two 2^k at size 2) one of a significand near a power of two or all
// ones some 64 places below the start, where the sum is rounded with bits beyond its frame.
Ext TurnFor(Sequence* q, int kind, int16_t s, int divisor, int k) {
  if (kind == 3) {
    const uint64_t low = q->Next() % 4;
    const uint64_t m = (q->Next() & 1) != 0 ? ~uint64_t{0} - low : (uint64_t{1} << 63) + low;
    const Ext v = std::ldexp(static_cast<Ext>(m), k - 127 - static_cast<int>(q->Next() % 8));
    return (q->Next() & 1) != 0 ? -v : v;
  }
  if (kind == 0) {
    const uint64_t m = q->Next() | (uint64_t{1} << 63);
    const Ext v = std::ldexp(static_cast<Ext>(m), static_cast<int>(q->Next() % 72) - 133);
    return (q->Next() & 1) != 0 ? -v : v;
  }
  const int64_t target = static_cast<int64_t>(q->Next() % 401) - 200;
  Ext hair = 0;
  if (kind == 1) {
    hair = std::ldexp(static_cast<Ext>(q->Next() % 4), -static_cast<int>(q->Next() % 70));
    if ((q->Next() & 1) != 0) hair = -hair;
  }
  Ext c = (static_cast<Ext>(target) + hair) * divisor / (s != 0 ? s : 1);
  return c > 1 ? 1 : c < -1 ? -1 : c;
}

// The emulation against the hardware; the number of differing results.
int32_t EmulationDifferences() {
  int32_t bad = 0;
  Sequence q;
  for (int32_t i = 0; i < 600000; ++i) {
    const int kind = i % 4;
    int16_t x = q.Int16(), y = q.Int16();
    int16_t s = q.Next() % 4 == 0 ? q.Int16() : static_cast<int16_t>(q.Next() % 301);
    int kx = 0, ky = 0;
    if (kind == 3) {  // from powers of two, at size 2
      kx = static_cast<int>(q.Next() % 15);
      ky = static_cast<int>(q.Next() % 15);
      x = static_cast<int16_t>((q.Next() & 1) != 0 ? -(1 << kx) : 1 << kx);
      y = static_cast<int16_t>((q.Next() & 1) != 0 ? -(1 << ky) : 1 << ky);
      s = 2;
    } else if (q.Next() % 4 == 0) {  // near the origin, where the pixel grid is finest
      x = static_cast<int16_t>(static_cast<int32_t>(q.Next() % 2001) - 1000);
      y = static_cast<int16_t>(static_cast<int32_t>(q.Next() % 2001) - 1000);
    }
    const ArrowTurns t = {TurnFor(&q, kind, s, 2, kx),  -TurnFor(&q, kind, s, 2, ky),
                          TurnFor(&q, kind, s, 6, kx),  -TurnFor(&q, kind, s, 6, ky),
                          TurnFor(&q, kind, s, 6, kx),  -TurnFor(&q, kind, s, 6, ky)};
    const ArrowEnds a = ArrowEndsOfExt(t, x, y, s);
    for (const ArrowEnds& b : {ArrowEndsOfSoft(t, x, y, s), ArrowEndsOfSteps(ArrowStepsOf(t, s), t, x, y, s)}) {
      if (!Same(a, b)) {
        if (bad < 5)
          std::printf("portable_kat: arrow from %d,%d size %d: %d,%d %d,%d %d,%d, emulated %d,%d %d,%d %d,%d\n",
                      x, y, s, a.x2, a.y2, a.x3, a.y3, a.x4, a.y4, b.x2, b.y2, b.x3, b.y3, b.x4, b.y4);
        ++bad;
      }
    }
    auto centre = static_cast<int32_t>(static_cast<uint32_t>(q.Next()));
    auto half = static_cast<int32_t>(static_cast<uint32_t>(q.Next()));
    if ((q.Next() & 1) != 0) centre = static_cast<int32_t>(q.Next() % 2001) - 1000;
    if ((q.Next() & 1) != 0) half = static_cast<int32_t>(q.Next() % 100001) - 50000;
    for (const int sign : {-1, +1}) {
      const int16_t e = NineTenthsFromExt(centre, half, sign), f = NineTenthsFromSoft(centre, half, sign);
      if (e != f) {
        if (bad < 5)
          std::printf("portable_kat: base line %d %c 0.9 * %d: %d, emulated %d\n", centre,
                      sign < 0 ? '-' : '+', half, e, f);
        ++bad;
      }
    }
  }
  return bad;
}

#else

// Without the 80-bit hardware there is nothing to hold the emulation to here: the digests do.
int32_t EmulationDifferences() { return 0; }

#endif

}  // namespace

int main(int argc, char** argv) {
  const bool print = argc > 1 && std::strcmp(argv[1], "--print") == 0;
  if (argc > 1 && !print) {
    std::fprintf(stderr, "usage: portable_kat [--print]\n");
    return 2;
  }
  constexpr int CAP = 64;
  int16_t widths[CAP];
  const int n = SpriteWidths(widths, CAP);
  if (n < 0) {
    std::fprintf(stderr, "portable_kat: more than %d sprite widths\n", CAP);
    return 2;
  }
  Digest digest[CAP];

  for (int32_t a = 0; a < 65536; ++a) {
    const auto ang = static_cast<int16_t>(static_cast<uint16_t>(a));
    const ArrowTurns turns = ArrowTurnsOf(ang);
    for (int i = 0; i < n; ++i) {
      const int16_t half = StarHalf(widths[i]);
      const StartLine line = StartLineOf(turns, half, half);
      digest[i].Add(line.dx);
      digest[i].Add(line.dy);
      // The positions in turn, so that each meets every width and a quarter of the angles.
      const Point& p = ARROW_FROM[(a + i) % (sizeof ARROW_FROM / sizeof ARROW_FROM[0])];
      const ArrowEnds e = DrawnArrow(turns, p.x, p.y, widths[i]);
      for (const int16_t v : {e.x2, e.y2, e.x3, e.y3, e.x4, e.y4}) digest[i].Add(v);
    }
  }
  for (int i = 0; i < n; ++i) {
    digest[i].Add(StarHalf(widths[i]));
    for (int32_t repeat = 0; repeat < 256; ++repeat) {
      digest[i].Add(BoxHalf(widths[i], static_cast<uint8_t>(repeat)));
      const int32_t half = repeat * widths[i] / 100;
      for (const int32_t c : CENTRES) {
        digest[i].Add(NineTenthsFrom(c, half, -1));
        digest[i].Add(NineTenthsFrom(c, half, +1));
      }
    }
  }

  if (print) {
    std::printf("// Recorded digests of the pixel-arithmetic known-answer test, one per sprite width.\n");
    std::printf("// Written by \"portable_kat --print\" on x86-64; every CPU must give these.\n");
    std::printf("#pragma once\n\n#include <cstdint>\n\n");
    std::printf("struct KatDigest {\n  int16_t width;\n  uint64_t digest;\n};\n\n");
    std::printf("constexpr KatDigest KAT_DIGESTS[] = {\n");
    for (int i = 0; i < n; ++i)
      std::printf("    {%d, 0x%016" PRIx64 "u},\n", widths[i], digest[i].h);
    std::printf("};\n");
    return 0;
  }

  int bad = 0;
  if (const int32_t d = EmulationDifferences(); d != 0) {
    std::printf("portable_kat: the integer emulation differs from the hardware in %d results\n", d);
    ++bad;
  }
  if (const int32_t d = StepDifferences(widths, n); d != 0) {
    std::printf("portable_kat: the kept arrow parts differ from the emulation in %d results\n", d);
    ++bad;
  }
  const int recorded = static_cast<int>(sizeof KAT_DIGESTS / sizeof KAT_DIGESTS[0]);
  if (recorded != n) {
    std::printf("portable_kat: %d sprite widths, %d recorded\n", n, recorded);
    ++bad;
  }
  for (int i = 0; i < n && i < recorded; ++i) {
    const KatDigest& k = KAT_DIGESTS[i];
    if (k.width != widths[i] || k.digest != digest[i].h) {
      std::printf("portable_kat: sprite width %d: digest %016" PRIx64 ", recorded width %d %016" PRIx64
                  "\n",
                  widths[i], digest[i].h, k.width, k.digest);
      ++bad;
    }
  }
  if (bad != 0) return 1;
  std::printf("portable_kat: %d sprite widths, every angle, as recorded\n", n);
  return 0;
}
