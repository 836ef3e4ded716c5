// The quick paths of the surface against what defines their pixels: every fast path of the lines
// against the reference walk, and lines and circles wholly on the screen and small bars against
// the clipping paths (the same shape moved partly off the screen keeps exactly its pixels).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "surface/pixelset.h"
#include "surface/state.h"

namespace {

class FastPath : public OpenSurface {};

// The pixels of `p` moved by (dx, dy), keeping those that land on the screen.
Pts Moved(const Pts& p, int dx, int dy) {
  Pts q;
  for (auto [x, y] : p) {
    const int mx = x + dx, my = y + dy;
    if (mx >= 0 && mx < VIDEO_W && my >= 0 && my < VIDEO_H) q.insert({mx, my});
  }
  return q;
}

struct Style {
  const char* name;
  int style;
  unsigned pattern;
  int thickness;
};
const Style kStyles[] = {
    {"solid", LS_SOLID, 0, LT_NORM},          {"dotted", LS_DOTTED, 0, LT_NORM},
    {"user", LS_USER, 0xF39A, LT_NORM},       {"solid thick", LS_SOLID, 0, LT_THICK},
    {"dotted thick", LS_DOTTED, 0, LT_THICK}, {"user thick", LS_USER, 0x8001, LT_THICK},
};

// Byte noise on the whole screen, so that a walk which writes a pixel the pattern leaves out, or
// writes it with anything but what it held, shows.
void NoiseScreen(uint32_t seed) {
  std::mt19937 rng(seed);
  for (size_t i = 0; i < VideoBytes(); ++i) VideoRam[0][i] = static_cast<uint8_t>(rng() & 15);
}

// The line drawn by line() (through whichever fast path takes it) and by the reference walk
// alone, from the same screen: every byte of the two screens must agree.
::testing::AssertionResult SameAsReference(int x1, int y1, int x2, int y2, uint32_t seed) {
  NoiseScreen(seed);
  line(x1, y1, x2, y2);
  std::vector<uint8_t> fast(&VideoRam[0][0], &VideoRam[0][0] + VideoBytes());
  NoiseScreen(seed);
  ReferenceLine(x1, y1, x2, y2);
  for (int y = 0; y < VIDEO_H; ++y)
    for (int x = 0; x < VIDEO_W; ++x)
      if (fast[static_cast<size_t>(y) * VIDEO_W + x] != VideoRam[y][x])
        return ::testing::AssertionFailure()
               << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") differs first at (" << x
               << "," << y << "): " << int{fast[static_cast<size_t>(y) * VIDEO_W + x]} << " vs "
               << int{VideoRam[y][x]} << " by the reference";
  return ::testing::AssertionSuccess();
}

// One line for each fast path and the shapes it treats apart: short lines (ShortWalk), long solid
// ones wholly on the screen (SolidWalk: straight across either way, straight down, diagonal,
// shallow, steep), long patterned ones and clipped ones (PatternWalk, SolidWalk from a clipped
// start), and the ends of the ranges: 31 and 32 pixels, the whole screen's width and height.
struct PathCase {
  const char* path;
  int x1, y1, x2, y2;
};
const PathCase kPaths[] = {
    {"short shallow", 100, 100, 120, 107},     {"short steep up-left", 100, 100, 95, 75},
    {"short diagonal", 50, 60, 70, 80},        {"short straight", 300, 300, 300, 330},
    {"31 pixels", 200, 200, 230, 211},         {"32 pixels", 200, 200, 231, 211},
    {"across rightwards", 10, 200, 600, 200},  {"across leftwards", 600, 201, 10, 201},
    {"straight down", 300, 5, 300, 470},       {"straight up", 301, 470, 301, 5},
    {"diagonal", 10, 10, 400, 400},            {"diagonal up-left", 400, 420, 10, 30},
    {"shallow", 5, 400, 630, 20},              {"shallow, two rows", 0, 100, 639, 101},
    {"steep", 300, 470, 250, 3},               {"steep, two columns", 100, 0, 101, 479},
    {"whole width", 0, 479, 639, 0},           {"clipped shallow", -300, 50, 900, 300},
    {"clipped steep", 200, -500, 100, 900},    {"clipped diagonal", -100, -100, 700, 700},
    {"clipped far away", -2000000, 1000, 3000000, 200},
};

TEST_F(FastPath, EveryFastPathSetsThePixelsOfTheReferenceWalk) {
  uint32_t seed = 1;
  for (const Style& st : kStyles) {
    setlinestyle(st.style, st.pattern, st.thickness);
    setcolor(13);
    for (const PathCase& c : kPaths)
      ASSERT_TRUE(SameAsReference(c.x1, c.y1, c.x2, c.y2, ++seed)) << st.name << ", " << c.path;
  }
}

// Seeded segments of plan size (2-40 px) and across the screen, ends on and off it, every style.
TEST_F(FastPath, SeededSegmentsMatchTheReferenceWalk) {
  std::mt19937 rng(4242);
  std::uniform_int_distribution<int> xs(-60, VIDEO_W + 59), ys(-60, VIDEO_H + 59), d(-40, 40);
  for (const Style& st : kStyles) {
    setlinestyle(st.style, st.pattern, st.thickness);
    setcolor(9);
    for (int n = 0; n < 120; ++n) {
      const int x1 = xs(rng), y1 = ys(rng);
      const bool plan = n % 3 != 0;
      const int x2 = plan ? x1 + d(rng) : xs(rng), y2 = plan ? y1 + d(rng) : ys(rng);
      ASSERT_TRUE(SameAsReference(x1, y1, x2, y2, rng())) << st.name;
    }
  }
}

// A line drawn wholly on the screen takes the quick path; the same line moved so that one end
// lies just off an edge (or, thick, on the edge row or column) goes through the clipping.
// Short and long runs, every direction, ends on and next to the edges.
TEST_F(FastPath, LinesOnTheScreenMatchTheClippedPathPixelForPixel) {
  std::mt19937 rng(7321);
  for (const Style& st : kStyles) {
    setlinestyle(st.style, st.pattern, st.thickness);
    setcolor(12);
    for (int n = 0; n < 400; ++n) {
      const int run = n % 4 == 0 ? 200 : 40;  // mostly short: the plan's walls and figures
      std::uniform_int_distribution<int> d(-run, run);
      int x1 = std::uniform_int_distribution<int>(0, VIDEO_W - 1)(rng);
      int y1 = std::uniform_int_distribution<int>(0, VIDEO_H - 1)(rng);
      int x2 = x1 + d(rng), y2 = y1 + d(rng);
      // Pull both ends onto the screen, the first sometimes right onto the last row or column
      // where the whole line still shows (a thick line's neighbours must show too).
      const int e = st.thickness == LT_THICK ? 1 : 0;
      auto clamp = [e](int v, int hi) { return v < e ? e : v > hi - e ? hi - e : v; };
      x1 = clamp(x1, VIDEO_W - 1);
      y1 = clamp(y1, VIDEO_H - 1);
      x2 = clamp(x2, VIDEO_W - 1);
      y2 = clamp(y2, VIDEO_H - 1);
      if (n % 5 == 1) x1 = n % 2 ? e : VIDEO_W - 1 - e;
      if (n % 7 == 2) y1 = n % 2 ? e : VIDEO_H - 1 - e;
      ClearVideo();
      line(x1, y1, x2, y2);
      const Pts whole = Lit();
      // Moved so that its leftmost, then its topmost, end sits one pixel off the screen.
      const int mx = -(x1 < x2 ? x1 : x2) - 1, my = -(y1 < y2 ? y1 : y2) - 1;
      const int moves[][2] = {{mx, 0}, {0, my}, {mx, my}};
      for (const auto& m : moves) {
        ClearVideo();
        line(x1 + m[0], y1 + m[1], x2 + m[0], y2 + m[1]);
        ASSERT_TRUE(SamePixels(Lit(), Moved(whole, m[0], m[1])))
            << st.name << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") moved by ("
            << m[0] << "," << m[1] << ")";
      }
    }
  }
}

// lineto takes the same quick path as line.
TEST_F(FastPath, LinetoMatchesLine) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> xs(0, VIDEO_W - 1), ys(0, VIDEO_H - 1), d(-20, 20);
  for (const Style& st : kStyles) {
    setlinestyle(st.style, st.pattern, st.thickness);
    for (int n = 0; n < 100; ++n) {
      const int x1 = xs(rng), y1 = ys(rng), x2 = x1 + d(rng), y2 = y1 + d(rng);
      ClearVideo();
      line(x1, y1, x2, y2);
      const Pts want = Lit();
      ClearVideo();
      moveto(x1, y1);
      lineto(x2, y2);
      ASSERT_TRUE(SamePixels(Lit(), want)) << st.name << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    }
  }
}

// A circle with room on every side is drawn in one sweep; moved partly off the screen it is
// drawn octant by octant with clipping. Both must agree, thin and thick, radius 0 up.
TEST_F(FastPath, CirclesOnTheScreenMatchTheClippedPath) {
  for (int thick : {LT_NORM, LT_THICK}) {
    setlinestyle(LS_SOLID, 0, thick);
    for (int r = 0; r <= 120; r += (r < 12 ? 1 : 9)) {
      const int cx = 320, cy = 240;
      ClearVideo();
      circle(cx, cy, r);
      const Pts whole = Lit();
      ASSERT_FALSE(whole.empty());
      // Centre moved to just inside, on, and past each edge.
      const int moves[][2] = {{-(cx - r) + 1, 0}, {-(cx - r), 0}, {(VIDEO_W - 1 - cx - r) - 1, 0},
                              {0, -(cy - r)},     {0, -(cy - r) - 3}, {0, VIDEO_H - 1 - cy - r},
                              {-cx, -cy}};
      for (const auto& m : moves) {
        ClearVideo();
        circle(cx + m[0], cy + m[1], r);
        ASSERT_TRUE(SamePixels(Lit(), Moved(whole, m[0], m[1])))
            << "radius " << r << " thickness " << thick << " moved by (" << m[0] << "," << m[1] << ")";
      }
    }
  }
}

// Bars of every small width fill exactly their rectangle, both ends inclusive, and nothing else.
TEST_F(FastPath, BarsOfEverySmallWidthFillExactlyTheirRectangle) {
  setfillstyle(FILL_SOLID, 5);
  for (int w = 1; w <= 24; ++w) {
    for (int left : {0, 3, 631 - w + 8}) {
      ClearVideo();
      const int top = 100, bottom = 106, right = left + w - 1;
      bar(left, top, right, bottom);
      Pts want;
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right && x < VIDEO_W; ++x) want.insert({x, y});
      ASSERT_TRUE(SamePixels(Lit(), want)) << "width " << w << " from " << left;
      ASSERT_EQ(CountColour(5), static_cast<int>(want.size()));
    }
  }
}

}  // namespace
