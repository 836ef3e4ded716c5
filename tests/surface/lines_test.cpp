// Pixel tests of the surface's lines: exact pixel sets, styles, thickness, clipping and erasing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "surface/pixelset.h"

namespace {

// The whole, unclipped line walked pixel by pixel from its first point: pixel i sits i steps
// along the major axis and round(i * minor / major) along the other, half-way cases going
// away from the first point. Only the pixels on the screen are kept.
Pts RefLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern = 0xFFFF) {
  // All the arithmetic is 64-bit because callers pass end points near the limits of 16 bits and
  // beyond the screen, and the products below would be tight in 32 bits.
  Pts p;
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // A tie between the axes may go either way here: with an == am the rounding below gives j == i,
  // so an exact diagonal walks the same pixels on either axis.
  const bool xmajor = adx >= ady;
  const int64_t am = xmajor ? adx : ady, an = xmajor ? ady : adx;
  for (int64_t i = 0; i <= am; ++i) {
    // Adding am before dividing by 2 * am rounds to nearest with halves upward. From (0,0) to
    // (4,1), i = 1 gives (2 + 4) / 8 = 0 and i = 2 gives (4 + 4) / 8 = 1, so the step falls on the
    // half-way pixel. Signs are applied afterwards, which is what makes halves go away from the
    // first point in every direction. A single point has am == 0 and must not reach the division.
    const int64_t j = am == 0 ? 0 : (2 * i * an + am) / (2 * am);
    const int64_t x = xmajor ? x1 + sx * i : x1 + sx * j;
    const int64_t y = xmajor ? y1 + sy * j : y1 + sy * i;
    // The pattern bit depends on the step count from the first point, not on the screen position,
    // so off-screen pixels still use up pattern bits. Counting visible pixels instead would shift
    // the pattern of each line that enters from outside.
    if (!((pattern >> (15 - (i % 16))) & 1)) continue;
    // Narrowing to int loses nothing, since both coordinates have just been tested against the
    // screen size.
    if (x >= 0 && x < VIDEO_W && y >= 0 && y < VIDEO_H) p.insert({int(x), int(y)});
  }
  return p;
}

// The thick line: the centre line and its two neighbours across the run.
Pts RefThick(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern = 0xFFFF) {
  const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
  // The neighbours lie above and below when the line is strictly more horizontal, otherwise left
  // and right. Exact diagonals and single points therefore widen sideways.
  const int64_t ox = adx > ady ? 0 : 1, oy = adx > ady ? 1 : 0;
  Pts p = RefLine(x1, y1, x2, y2, pattern);
  for (int s = -1; s <= 1; s += 2) {
    // Each neighbour is walked as a line of its own with the same step count, so it carries the
    // pattern in phase with the centre. It is also clipped on its own: a centre line on row -1
    // still leaves its lower neighbour on row 0.
    Pts q = RefLine(x1 + s * ox, y1 + s * oy, x2 + s * ox, y2 + s * oy, pattern);
    p.insert(q.begin(), q.end());
  }
  return p;
}

Pts Row(int y, int x1, int x2) {
  Pts p;
  // Both ends are included, and x2 < x1 gives an empty set.
  for (int x = x1; x <= x2; ++x) p.insert({x, y});
  return p;
}

// Adds nothing to the fixture but the suite name. Tests that set no style or colour rely on the
// state a fresh opening gives: solid, one pixel wide, colour 15.
class Lines : public OpenSurface {};

// One segment with its pixels written out by hand, independently of RefLine. The order in want
// carries no meaning, as it is a set.
struct Exact {
  int x1, y1, x2, y2;
  Pts want;
};

TEST_F(Lines, SolidLinesSetExactlyTheBresenhamPixelsFromTheFirstPoint) {
  const Exact cases[] = {
      // Half-way rows go to the far side, counted from the first point.
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {7, 2, 4, 0, {{7, 2}, {6, 1}, {5, 1}, {4, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {5, 5, 2, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {10, 13, 10, 10, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}},
      {50, 60, 50, 60, {{50, 60}}},
      {639, 479, 637, 479, {{637, 479}, {638, 479}, {639, 479}}},
  };
  for (const Exact& c : cases) {
    ClearVideo();
    // Cleared just before drawing, so that the flag found set afterwards must come from the
    // drawing calls.
    VideoDirty = false;
    setcolor(12);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(SamePixels(Lit(), c.want)) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    // Lit() takes in any non-zero colour. The count of colour 12 adds that each of those pixels
    // was written in the current colour.
    EXPECT_EQ(CountColour(12), int(c.want.size()));
    EXPECT_TRUE(VideoDirty);
  }
}

TEST_F(Lines, LongerLinesMatchTheWalkedLine) {
  // Includes a segment given from both ends, a steep one, a falling diagonal-like one and a single
  // point at (17,300).
  const int segs[][4] = {{3, 7, 600, 211}, {600, 211, 3, 7}, {100, 400, 120, 20},
                         {639, 0, 0, 479}, {17, 300, 17, 300}, {250, 250, 499, 251},
                         // shallow lines hugging the top and bottom rows and the side columns
                         {0, 470, 639, 479}, {639, 470, 0, 479}, {639, 9, 0, 0}, {0, 9, 639, 0},
                         {0, 479, 639, 476}, {5, 0, 600, 3}, {624, 100, 639, 101},
                         {15, 100, 0, 101}, {0, 200, 639, 202}};
  for (auto& s : segs) {
    ClearVideo();
    line(s[0], s[1], s[2], s[3]);
    EXPECT_TRUE(SamePixels(Lit(), RefLine(s[0], s[1], s[2], s[3]))) << s[0] << "," << s[1];
  }
}

// The pattern is held wider than 16 bits so that a case can pass surplus high bits, as 0x18000
// does.
struct Styled {
  int style;
  unsigned pattern;
  int x1, y1, x2, y2;
  Pts want;
};

TEST_F(Lines, PatternsStartAtTheFirstPointOfEveryLineWithBit15) {
  const Styled cases[] = {
      {LS_DOTTED, 0, 0, 0, 9, 0, {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}},
      {LS_DOTTED, 0, 109, 3, 100, 3, {{109, 3}, {108, 3}, {105, 3}, {104, 3}, {101, 3}, {100, 3}}},
      {LS_DOTTED, 0, 3, 0, 3, 6, {{3, 0}, {3, 1}, {3, 4}, {3, 5}}},
      // The dotted style ignores the user pattern argument.
      {LS_DOTTED, 0x0001, 0, 0, 4, 0, {{0, 0}, {1, 0}, {4, 0}}},
      // Every pixel but the 8th of each byte, 16 pixels a period.
      {LS_USER, 0xFEFE, 0, 0, 17, 0, [] {
         Pts p = Row(0, 0, 17);
         // Bit 15 belongs to pixel 0, so the clear bits 8 and 0 of 0xFEFE fall on pixels 15 - 8 =
         // 7 and 15 - 0 = 15. Pixels 16 and 17 are lit again by bits 15 and 14.
         p.erase({7, 0});
         p.erase({15, 0});
         return p;
       }()},
      {LS_USER, 0x8001, 0, 9, 33, 9, {{0, 9}, {15, 9}, {16, 9}, {31, 9}, {32, 9}}},
      {LS_USER, 0x0000, 0, 0, 40, 30, {}},
      // Only the low 16 bits are the pattern.
      {LS_USER, 0x18000, 5, 0, 5, 17, {{5, 0}, {5, 16}}},
      {LS_SOLID, 0x0000, 2, 2, 4, 2, {{2, 2}, {3, 2}, {4, 2}}},
  };
  for (const Styled& c : cases) {
    ClearVideo();
    setlinestyle(c.style, c.pattern, LT_NORM);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(SamePixels(Lit(), c.want)) << "style " << c.style << " pattern " << std::hex << c.pattern;
  }
}

TEST_F(Lines, UserPatternRepeatsEvery16PixelsOnAnySlope) {
  // Set once for all the segments, so the test also requires each line to restart the pattern. The
  // first segment has 391 pixels, 7 more than 24 whole periods, so a pattern carried over would
  // put the second one out of phase.
  setlinestyle(LS_USER, 0xFEFE, LT_NORM);
  const int segs[][4] = {{10, 10, 400, 90}, {300, 470, 280, 5}, {600, 20, 20, 460}};
  for (auto& s : segs) {
    ClearVideo();
    line(s[0], s[1], s[2], s[3]);
    EXPECT_TRUE(SamePixels(Lit(), RefLine(s[0], s[1], s[2], s[3], 0xFEFE))) << s[0] << "," << s[1];
  }
}

TEST_F(Lines, ThickLinesAddTheNeighboursAcrossTheRun) {
  Pts horiz, vert, diag, shallow;
  for (int x = 10; x <= 14; ++x)
    for (int o = -1; o <= 1; ++o) horiz.insert({x, 10 + o});
  for (int y = 10; y <= 14; ++y)
    for (int o = -1; o <= 1; ++o) vert.insert({10 + o, y});
  for (int k = 0; k <= 3; ++k)  // a diagonal is not more horizontal: left and right
    for (int o = -1; o <= 1; ++o) diag.insert({10 + k + o, 10 + k});
  // Slope 2/4 meets two half-way cases: x = 11 is 0.5 rows down and goes to row 11, x = 13 is 1.5
  // rows down and goes to row 12.
  const std::pair<int, int> centre[] = {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}};
  for (auto [x, y] : centre)
    for (int o = -1; o <= 1; ++o) shallow.insert({x, y + o});
  // Thickness 0 is expected to draw the same single row as LT_NORM.
  const struct {
    int x1, y1, x2, y2, thick;
    Pts want;
  } cases[] = {
      {10, 10, 14, 10, LT_THICK, horiz},  {14, 10, 10, 10, LT_THICK, horiz},
      {10, 10, 10, 14, LT_THICK, vert},   {10, 10, 13, 13, LT_THICK, diag},
      {10, 10, 14, 12, LT_THICK, shallow}, {10, 10, 14, 10, 0, Row(10, 10, 14)},
      {10, 10, 14, 10, LT_NORM, Row(10, 10, 14)},
  };
  for (auto& c : cases) {
    ClearVideo();
    setlinestyle(LS_SOLID, 0, c.thick);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(SamePixels(Lit(), c.want)) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2 << " t"
                             << c.thick;
  }
}

TEST_F(Lines, ThickPatternedLinesKeepThePatternOnAllThreeRows) {
  setlinestyle(LS_DOTTED, 0, LT_THICK);
  line(0, 5, 7, 5);
  Pts want;
  // Dotted lights two pixels and skips two, so of pixels 0 to 7 those at 0, 1, 4 and 5 remain, at
  // the same columns on all three rows.
  for (int x : {0, 1, 4, 5})
    for (int y = 4; y <= 6; ++y) want.insert({x, y});
  EXPECT_TRUE(SamePixels(Lit(), want));
  ClearVideo();
  setlinestyle(LS_USER, 0xFEFE, LT_THICK);
  line(30, 400, 200, 20);
  EXPECT_TRUE(SamePixels(Lit(), RefThick(30, 400, 200, 20, 0xFEFE)));
}

// One line call together with the style that must be set before it. No expected set is stored, as
// the tests using it compute or imply their own.
struct Clip {
  int x1, y1, x2, y2, style;
  unsigned pattern;
  int thick;
};

TEST_F(Lines, ClippedLinesSetExactlyThePixelsOfTheWholeLine) {
  // The far cases check the pattern phase as well as the shape. On the dotted line from x =
  // -32767, column 0 is step 32767, which is 15 modulo 16 and dark, while column 1 starts a new
  // period and is lit.
  const Clip cases[] = {
      {-32767, -32767, 32767, 32767, LS_SOLID, 0, LT_NORM},
      {32767, 32767, -32767, -32767, LS_SOLID, 0, LT_NORM},
      {-32767, 100, 32767, 300, LS_DOTTED, 0, LT_NORM},
      {320, -32767, 300, 32767, LS_USER, 0xFEFE, LT_NORM},
      {32767, -32768, -32768, 32767, LS_USER, 0xF00F, LT_NORM},
      {-1000, 5479, 700, -300, LS_SOLID, 0, LT_NORM},
      {-5, -5, 3, 700, LS_DOTTED, 0, LT_NORM},
      {-32768, 479, 32767, 478, LS_SOLID, 0, LT_NORM},
      {639, -32768, 638, 32767, LS_SOLID, 0, LT_NORM},
      {-10, 10, 10, -10, LS_SOLID, 0, LT_NORM},
      {-10, 5, 5, -10, LS_SOLID, 0, LT_NORM},        // passes the corner outside
      {-100, -100, -1, -50, LS_SOLID, 0, LT_NORM},   // wholly outside
      {700, 0, 800, 479, LS_SOLID, 0, LT_NORM},      // wholly outside
      {-100, -1, 800, -1, LS_SOLID, 0, LT_THICK},    // only the lower neighbour shows
      {640, -50, 640, 530, LS_DOTTED, 0, LT_THICK},  // only the left neighbour shows
      {-30000, 20000, 30000, -20000, LS_USER, 0xFEFE, LT_THICK},
      {5, 5, 32767, 6, LS_SOLID, 0, LT_THICK},
  };
  for (const Clip& c : cases) {
    ClearVideo();
    setlinestyle(c.style, c.pattern, c.thick);
    line(c.x1, c.y1, c.x2, c.y2);
    // RefLine knows no styles, so each is turned into its 16-bit pattern. Solid and dotted ignore
    // the pattern argument; for the user style the conversion keeps the low 16 bits.
    const uint16_t pat = c.style == LS_SOLID ? 0xFFFF : c.style == LS_DOTTED ? 0xCCCC : c.pattern;
    Pts want = c.thick == LT_THICK ? RefThick(c.x1, c.y1, c.x2, c.y2, pat)
                                   : RefLine(c.x1, c.y1, c.x2, c.y2, pat);
    EXPECT_TRUE(SamePixels(Lit(), want)) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

// The walked line straight into a framebuffer image, for quick whole-screen comparisons.
void RefInto(uint8_t (*img)[VIDEO_W], int64_t x1, int64_t y1, int64_t x2, int64_t y2,
             uint16_t pattern, bool thick, uint8_t c) {
  // Indexing img needs no bounds check, because both reference functions drop off-screen pixels.
  // Nothing is cleared here, so the caller must zero the image first.
  Pts p = thick ? RefThick(x1, y1, x2, y2, pattern) : RefLine(x1, y1, x2, y2, pattern);
  for (auto [x, y] : p) img[y][x] = c;
}

TEST_F(Lines, SeededSegmentsOfEveryKindMatchTheWalkedLine) {
  // Laid out like the screen so that one memcmp compares everything, and static to keep an array
  // of that size off the stack.
  static uint8_t want[VIDEO_H][VIDEO_W];
  const struct {
    const char* family;
    int lo_x, hi_x, lo_y, hi_y;  // where the end points are drawn from
    int style;
    unsigned pattern;
    int thick;
  } families[] = {
      {"on screen, solid", 0, 639, 0, 479, LS_SOLID, 0, LT_NORM},
      {"on screen, dotted", 0, 639, 0, 479, LS_DOTTED, 0, LT_NORM},
      {"on screen, 0xFEFE, thick", 0, 639, 0, 479, LS_USER, 0xFEFE, LT_THICK},
      {"on screen, solid, thick", 0, 639, 0, 479, LS_SOLID, 0, LT_THICK},
      {"edges, solid", -40, 679, -40, 519, LS_SOLID, 0, LT_NORM},
      {"edges, 0x9A5F, thick", -40, 679, -40, 519, LS_USER, 0x9A5F, LT_THICK},
      {"far, dotted", -32768, 32767, -32768, 32767, LS_DOTTED, 0, LT_NORM},
      {"far, solid, thick", -32768, 32767, -32768, 32767, LS_SOLID, 0, LT_THICK},
      {"shallow strip, solid", -3000, 3000, 200, 260, LS_SOLID, 0, LT_NORM},
      {"shallow strip, 0xF0F0", -3000, 3000, 200, 260, LS_USER, 0xF0F0, LT_NORM},
  };
  // The fixed seed makes a failure repeatable. All families draw from this one generator in turn,
  // so adding a family or changing the count alters the segments of those after it.
  std::mt19937 rng(7291);
  for (auto& f : families) {
    std::uniform_int_distribution<int> xs(f.lo_x, f.hi_x), ys(f.lo_y, f.hi_y);
    setlinestyle(f.style, f.pattern, f.thick);
    const uint16_t pat = f.style == LS_SOLID ? 0xFFFF : f.style == LS_DOTTED ? 0xCCCC : f.pattern;
    int mismatches = 0;
    for (int i = 0; i < 150; ++i) {
      const int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
      ClearVideo();
      std::memset(want, 0, sizeof want);
      line(x1, y1, x2, y2);
      RefInto(want, x1, y1, x2, y2, pat, f.thick == LT_THICK, 15);
      // The && order matters: the counter rises only on a mismatch, and only the first three of a
      // family are printed. The rest show up in the total checked after the loop.
      if (std::memcmp(want, VideoRam[0], sizeof want) != 0 && ++mismatches <= 3)
        ADD_FAILURE() << f.family << ": " << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
    EXPECT_EQ(mismatches, 0) << f.family;
  }
}

// The walks read each pixel's row or column off a fixed-point sum, whose error grows with the
// line's length and the length of its run: every slope of the longest lines that fit (and of
// longer ones whose first end lies off the screen), in all four directions, each from both ends.
TEST_F(Lines, EverySlopeOfTheLongestLinesMatchesTheWalkedLine) {
  static uint8_t want[VIDEO_H][VIDEO_W];
  const struct {
    const char* kind;
    bool steep;
    int run;    // along the major axis
    int shift;  // the major axis runs from its last row or column - run + shift; below 0 off it
    int style;
    unsigned pattern;
  } families[] = {
      {"steep, full height", true, VIDEO_H - 1, 0, LS_SOLID, 0},
      // even runs meet the half-way cases
      {"steep, one short of full height", true, VIDEO_H - 2, 0, LS_SOLID, 0},
      {"steep, from above the screen", true, VIDEO_W - 1, 0, LS_SOLID, 0},
      {"steep, from above the screen, even run", true, VIDEO_W - 2, 0, LS_SOLID, 0},
      {"steep, one short of full height, dotted", true, VIDEO_H - 2, 0, LS_DOTTED, 0},
      {"shallow, full width", false, VIDEO_W - 1, 0, LS_SOLID, 0},
      {"shallow, one short of full width", false, VIDEO_W - 2, 0, LS_SOLID, 0},
      {"shallow, from left of the screen", false, VIDEO_W - 2, -57, LS_SOLID, 0},
      {"shallow, from left of the screen, 0xF39A", false, VIDEO_W - 2, -57, LS_USER, 0xF39A},
  };
  for (auto& f : families) {
    setlinestyle(f.style, f.pattern, LT_NORM);
    const uint16_t pat = f.style == LS_SOLID ? 0xFFFF : f.style == LS_DOTTED ? 0xCCCC : f.pattern;
    const int across = f.steep ? VIDEO_W - 1 : VIDEO_H - 1;  // room on the minor axis
    int mismatches = 0;
    // Starting at 1 and stopping short of run leaves out straight lines and exact diagonals, so
    // the major axis is the intended one throughout. The cap keeps the minor axis on the screen.
    for (int minor = 1; minor < f.run && minor <= across; ++minor) {
      for (int way = 0; way < 4; ++way) {
        // Minor axis either way; each line also drawn from its other end.
        int m1 = (f.steep ? VIDEO_H : VIDEO_W) - 1 - f.run + f.shift, m2 = m1 + f.run;
        // The major ends follow from run and shift. A steep run of 639 goes from row 480 - 1 - 639
        // = -160 to row 479; a shallow run of 638 shifted by -57 goes from column -56 to 582.
        int n1 = 0, n2 = minor;
        if (way & 1) std::swap(n1, n2);
        // Both pairs must be swapped together to give the same segment from its other end: way 2
        // reverses way 0, and way 3 reverses way 1. Swapping one pair alone would merely mirror
        // the line.
        if (way & 2) std::swap(m1, m2), std::swap(n1, n2);
        const int x1 = f.steep ? n1 : m1, y1 = f.steep ? m1 : n1;
        const int x2 = f.steep ? n2 : m2, y2 = f.steep ? m2 : n2;
        ClearVideo();
        std::memset(want, 0, sizeof want);
        line(x1, y1, x2, y2);
        RefInto(want, x1, y1, x2, y2, pat, false, 15);
        if (std::memcmp(want, VideoRam[0], sizeof want) != 0 && ++mismatches <= 3)
          ADD_FAILURE() << f.kind << ": " << x1 << "," << y1 << " - " << x2 << "," << y2;
      }
    }
    EXPECT_EQ(mismatches, 0) << f.kind;
  }
}

TEST_F(Lines, TheFullIntRangeIsClippedToo) {
  // The expected sets are built directly, since RefLine would need over four billion steps for
  // such a line. The coordinate differences here also exceed the range of int.
  Pts diag, diag3, col0, col01, rows456;
  for (int k = 0; k < VIDEO_H; ++k) {
    diag.insert({k, k});
    // The diagonal widens left and right, and the left neighbour of (0,0) is off the screen. The
    // right side needs no test, as k + 1 is at most 480.
    for (int o = -1; o <= 1; ++o)
      if (k + o >= 0) diag3.insert({k + o, k});
    col0.insert({0, k});
    // The left neighbour of column 0 is column -1, so the thick vertical line shows two columns
    // instead of three.
    col01.insert({0, k});
    col01.insert({1, k});
  }
  for (int y = 4; y <= 6; ++y) {
    Pts r = Row(y, 0, 639);
    rows456.insert(r.begin(), r.end());
  }
  const struct {
    int x1, y1, x2, y2;
    Pts thin, thick;
  } cases[] = {
      {INT_MIN, 5, INT_MAX, 5, Row(5, 0, 639), rows456},
      {INT_MAX, 5, INT_MIN, 5, Row(5, 0, 639), rows456},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, diag, diag3},
      {0, INT_MIN, 0, INT_MAX, col0, col01},
      // x + y is -1 all along: only the right-hand neighbour reaches (0,0).
      {INT_MIN, INT_MAX, INT_MAX, INT_MIN, {}, {{0, 0}}},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, {}, {}},
  };
  for (auto& c : cases) {
    for (int thick : {LT_NORM, LT_THICK}) {
      ClearVideo();
      setlinestyle(LS_SOLID, 0, thick);
      line(c.x1, c.y1, c.x2, c.y2);
      EXPECT_TRUE(SamePixels(Lit(), thick == LT_NORM ? c.thin : c.thick))
          << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2 << " t" << thick;
    }
  }
}

TEST_F(Lines, LineKeepsTheCurrentPositionAndLinetoMovesIt) {
  moveto(100, 100);
  line(0, 0, 50, 0);
  lineto(100, 120);  // from (100,100), not from the end of the line
  Pts want = Row(0, 0, 50);
  for (int y = 100; y <= 120; ++y) want.insert({100, y});
  EXPECT_TRUE(SamePixels(Lit(), want));
  lineto(110, 120);  // from where the last lineto ended
  for (int x = 100; x <= 110; ++x) want.insert({x, 120});
  EXPECT_TRUE(SamePixels(Lit(), want));
  ClearVideo();
  // The current position may lie off the screen and must be kept unclipped; the line then crosses
  // the whole of row 200.
  moveto(-50, 200);
  lineto(700, 200);
  EXPECT_TRUE(SamePixels(Lit(), Row(200, 0, 639)));
}

TEST_F(Lines, ColourIsTheCurrentColourMaskedTo16) {
  const struct {
    int set, get;
  } cases[] = {{0, 0}, {9, 9}, {15, 15}, {16, 0}, {17, 1}, {-1, 15}, {255, 15}};
  for (auto& c : cases) {
    setcolor(c.set);
    EXPECT_EQ(getcolor(), c.get) << c.set;
    ClearVideo();
    line(0, 0, 9, 0);
    // The count is confined to the ten pixels of the line because the blank background would count
    // as well when the masked colour is 0.
    EXPECT_EQ(CountColour(c.get, 0, 0, 9, 0), 10) << c.set;
  }
}

TEST_F(Lines, BadStyleOrThicknessIsRefusedAndTheOldOneKept) {
  setlinestyle(LS_DOTTED, 0, LT_THICK);
  const int bad[][2] = {{2, LT_NORM}, {3, LT_NORM}, {-1, LT_NORM}, {LS_SOLID, 2}, {LS_SOLID, -3}};
  for (auto& b : bad) {
    setlinestyle(b[0], 0, b[1]);
    // Reading the result also resets it, so each refused call has to report its own error.
    EXPECT_EQ(graphresult(), GR_ERROR) << b[0] << " " << b[1];
  }
  // No valid style has been set since the loop, so three dotted rows show that neither half of a
  // refused call was applied.
  line(0, 5, 7, 5);
  Pts want;
  for (int x : {0, 1, 4, 5})
    for (int y = 4; y <= 6; ++y) want.insert({x, y});
  EXPECT_TRUE(SamePixels(Lit(), want));
}

TEST_F(Lines, RedrawingInColourZeroErasesExactlyWhatWasDrawn) {
  const Clip figures[] = {
      {3, 7, 600, 211, LS_SOLID, 0, LT_NORM},
      {600, 20, 20, 460, LS_USER, 0xFEFE, LT_THICK},
      {-32767, 100, 32767, 300, LS_DOTTED, 0, LT_THICK},
      {320, -32767, 300, 32767, LS_USER, 0xFEFE, LT_NORM},
      {0, 0, 639, 479, LS_DOTTED, 0, LT_THICK},
      {639, 3, 0, 3, LS_SOLID, 0, 0},
      {200, 200, 200, 200, LS_SOLID, 0, LT_THICK},
  };
  // The order matters: the first pass draws in 15 and the second repeats the identical calls in 0.
  // Overlapping figures do no harm, as the check comes after all of them have been redrawn.
  for (int colour : {15, 0}) {
    setcolor(colour);
    for (const Clip& f : figures) {
      setlinestyle(f.style, f.pattern, f.thick);
      line(f.x1, f.y1, f.x2, f.y2);
    }
    setlinestyle(LS_USER, 0xFEFE, LT_THICK);
    rectangle(-3, 10, 300, 478);
    setlinestyle(LS_SOLID, 0, LT_THICK);
    circle(630, 10, 44);
    circle(320, 240, 0);
    outtextxy(636, 100, "Wg");
    // Guards against an empty success: if the first pass had drawn little or nothing, the final
    // count of 0 would prove nothing.
    if (colour == 15) {
      EXPECT_GT(CountLit(), 2000);
    }
  }
  EXPECT_EQ(CountLit(), 0);
}

TEST_F(Lines, DrawingWithTheScreenClosedDoesNothing) {
  closegraph();
  EXPECT_FALSE(VideoActive);
  // Gives a known blank screen after closing, so that any pixel counted below comes from the
  // refused calls.
  ClearVideo();
  line(0, 0, 100, 100);
  // This read clears the error left by line(), so the GR_NO_INIT expected further down has to come
  // from the calls that follow.
  EXPECT_EQ(graphresult(), GR_NO_INIT);
  lineto(10, 10);
  rectangle(1, 1, 20, 20);
  circle(50, 50, 10);
  bar(0, 0, 5, 5);
  outtextxy(0, 0, "x");
  cleardevice();
  EXPECT_EQ(CountLit(), 0);
  EXPECT_EQ(graphresult(), GR_NO_INIT);
  EXPECT_EQ(graphresult(), GR_OK);
}

}  // namespace
