// The clip rectangle and LongLine: cut lines against the whole line's own pixels, huge ends, other shapes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "platform/display.h"
#include "surface/graph.h"
#include "surface/pixelset.h"
#include "surface/walk.h"

namespace {

// Adds nothing to OpenSurface but the suite's name. The tests share one framebuffer, clip
// rectangle and line style, so each one clears or sets what its next drawing depends on.
class Clip : public OpenSurface {};

// One line to draw, with both ends given as screen coordinates; name labels a failure through
// SCOPED_TRACE.
struct ClipCase {
  const char* name;
  int x1, y1, x2, y2;
  int style;  // LS_SOLID, LS_DOTTED or LS_USER (pattern 0xFEFE, the star's)
  int thickness;
};

// Lines whose ends lie on the screen: the whole line drawn without a clip rectangle is the
// reference, cut to the plan's inside afterwards.
const ClipCase kOnScreen[] = {
    {"crosses the right edge", 100, 100, 639, 200, LS_SOLID, LT_NORM},
    {"crosses the bottom edge", 300, 200, 350, 479, LS_SOLID, LT_NORM},
    {"crosses two edges", 0, 100, 639, 300, LS_SOLID, LT_NORM},
    {"crosses left and top", 40, 0, 0, 90, LS_SOLID, LT_NORM},
    {"cuts the top left corner", 0, 20, 20, 0, LS_SOLID, LT_NORM},
    {"cuts the bottom right corner", 620, 390, 639, 370, LS_SOLID, LT_NORM},
    {"misses the corner though its box overlaps", 0, 10, 10, 0, LS_SOLID, LT_NORM},
    {"along the top row inside", 0, 6, 639, 6, LS_SOLID, LT_NORM},
    {"along the frame, just outside", 0, 5, 639, 5, LS_SOLID, LT_NORM},
    {"along the right column inside", 633, 0, 633, 479, LS_SOLID, LT_NORM},
    {"fully outside, under the plan", 0, 400, 639, 470, LS_SOLID, LT_NORM},
    {"end exactly on the frame", 5, 100, 300, 200, LS_SOLID, LT_NORM},
    {"both ends on the frame", 5, 5, 634, 379, LS_SOLID, LT_NORM},
    {"wholly inside", 50, 60, 500, 300, LS_SOLID, LT_NORM},
    {"thick across two edges", 0, 120, 639, 260, LS_SOLID, LT_THICK},
    {"thick steep across top and bottom", 300, 0, 340, 479, LS_SOLID, LT_THICK},
    {"thick along the frame: one neighbour inside", 0, 5, 639, 5, LS_SOLID, LT_THICK},
    {"dotted from the left, phase kept", 0, 50, 639, 90, LS_DOTTED, LT_NORM},
    {"dotted backwards from the right", 639, 300, 1, 200, LS_DOTTED, LT_NORM},
    {"dotted steep upwards", 200, 479, 230, 0, LS_DOTTED, LT_THICK},
    {"user pattern across the corner", 0, 30, 30, 0, LS_USER, LT_NORM},
    {"user pattern, thick, short", 1, 3, 20, 12, LS_USER, LT_THICK},
};

// Passes the user pattern for every style; PatternOf counts on it taking effect for LS_USER alone.
void Style(int style, int thickness) { setlinestyle(style, 0xFEFE, thickness); }

// The 16-bit pattern handed to the reference walks. 0xCCCC is two bits on, two off; 0xFEFE is
// seven on, one off; 0xFFFF leaves no gap. These must match what the surface draws for each style,
// or the references are wrong.
uint16_t PatternOf(int style) {
  return style == LS_DOTTED ? 0xCCCC : style == LS_USER ? 0xFEFE : 0xFFFF;
}

// Each case is drawn once without clipping to get the expected pixels, then three times with the
// clip rectangle on, through line, LongLine and moveto with lineto.
TEST_F(Clip, CutLinesSetThePixelsOfTheWholeLineInsideTheRectangle) {
  for (const ClipCase& c : kOnScreen) {
    SCOPED_TRACE(c.name);
    setcolor(15);
    Style(c.style, c.thickness);
    line(c.x1, c.y1, c.x2, c.y2);
    // Taken while no clip rectangle is set, so the cut happens here on the finished pixels and not
    // in the drawing code under test.
    const Pts whole = Within(Lit(), kPlan);
    // The reference the cut lines are held to, checked against the definition first.
    const uint16_t pattern = PatternOf(c.style);
    // An ASSERT, since comparing the cut lines with a wrong reference would prove nothing.
    ASSERT_TRUE(SamePixels(whole, c.thickness == LT_THICK
                                      ? ThickInside(c.x1, c.y1, c.x2, c.y2, pattern, kPlan)
                                      : WalkInside(c.x1, c.y1, c.x2, c.y2, pattern, kPlan)));
    // Lit() reads the whole screen, so pixels left from the previous drawing would count as part
    // of the next.
    std::memset(VideoRam[0], 0, VideoBytes());

    SetClipRect(kPlan.left, kPlan.top, kPlan.right, kPlan.bottom);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(SamePixels(Lit(), whole)) << "line";
    std::memset(VideoRam[0], 0, VideoBytes());
    LongLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(SamePixels(Lit(), whole)) << "LongLine";
    std::memset(VideoRam[0], 0, VideoBytes());
    moveto(c.x1, c.y1);
    lineto(c.x2, c.y2);
    EXPECT_TRUE(SamePixels(Lit(), whole)) << "lineto";
    // The next case draws its reference first and needs clipping off for it.
    ClearClipRect();
    std::memset(VideoRam[0], 0, VideoBytes());
  }
}

// Ends far off the screen, up to the limit: the pixels inside are those of the whole line.
TEST_F(Clip, LongLinesFromFarOffTheScreenKeepSlopeAndPhase) {
  // G lies beyond 32-bit coordinates; L is the largest coordinate LongLine accepts here. Two ends
  // at -L and L are 2^60 apart, which still fits in 64 bits with room to spare.
  constexpr int64_t G = int64_t{1} << 32, L = int64_t{1} << 59;
  struct Far {
    const char* name;
    int64_t x1, y1, x2, y2;
    int style, thickness;
  };
  // In the first row the line passes x = 0 at y = 200 and moves far less than a pixel over 640
  // columns, so it shows as row 200 alone. What such a row really checks is that the dots keep the
  // phase counted from the distant start.
  const Far rows[] = {
      {"across at 2^32 either side", -G, 100, G, 300, LS_DOTTED, LT_NORM},
      {"steep at 2^32 either side", 300 - G / 3, -G, 300 + G / 5, G, LS_SOLID, LT_THICK},
      {"one end inside, one far away", 320, 200, G + 7, 3 * G + 1, LS_USER, LT_NORM},
      {"through the corner from the limit", -L, -L + 3, L, L - 5, LS_DOTTED, LT_THICK},
      {"nearly horizontal at the limit", -L, 190, L, 191, LS_SOLID, LT_NORM},
      {"far away, passing outside", -G, -G, G, -G + 1000, LS_SOLID, LT_THICK},
  };
  // The plan, the whole screen, and a small window of 41 by 21 pixels, as both edges are
  // inclusive.
  const Rect rects[] = {kPlan, {0, 0, 639, 479}, {300, 150, 340, 170}};
  for (const Far& f : rows)
    for (const Rect& r : rects) {
      SCOPED_TRACE(std::string(f.name) + " in " + std::to_string(r.left) + "," + std::to_string(r.top));
      std::memset(VideoRam[0], 0, VideoBytes());
      setcolor(14);
      Style(f.style, f.thickness);
      SetClipRect(r.left, r.top, r.right, r.bottom);
      LongLine(f.x1, f.y1, f.x2, f.y2);
      // The whole line cannot be drawn for comparison, so the expected pixels are computed from
      // the 64-bit ends.
      const Pts want = f.thickness == LT_THICK ? ThickInside(f.x1, f.y1, f.x2, f.y2, PatternOf(f.style), r)
                                               : WalkInside(f.x1, f.y1, f.x2, f.y2, PatternOf(f.style), r);
      EXPECT_TRUE(SamePixels(Lit(), want));
      ClearClipRect();
    }
  // Beyond the limit nothing is drawn, and nothing overflows.
  std::memset(VideoRam[0], 0, VideoBytes());
  // The distance between these ends does not fit in 64 bits, so they must be turned down before
  // any subtraction.
  LongLine(INT64_MIN, 0, INT64_MAX, 100);
  // One coordinate a single step past the limit is enough. The line starts on the screen with
  // clipping off, so it would show if it were drawn.
  LongLine(0, 0, 300, L + 1);
  EXPECT_EQ(Lit().size(), 0u);
}

// Random lines, rectangles, styles and thicknesses against the definition.
TEST_F(Clip, RandomLinesAndRectanglesMatchTheWholeLine) {
  // A fixed seed repeats the same cases from run to run, so a failure can be reproduced.
  std::mt19937 rng(20261224);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 600; ++n) {
    Rect r{pick(-20, 400), pick(-20, 300), 0, 0};
    // The added size may be negative, which makes some rectangles empty: left 10 with -1 gives
    // right 9. With 0 the rectangle is one column wide.
    r.right = r.left + pick(-3, 400);
    r.bottom = r.top + pick(-3, 300);
    const int64_t x1 = pick(-3000, 3600), y1 = pick(-3000, 3600);
    const int64_t x2 = pick(-3000, 3600), y2 = pick(-3000, 3600);
    // Each style comes up about a third of the time: solid first, then an even split of the rest.
    const int style = pick(0, 2) == 0 ? LS_SOLID : pick(0, 1) ? LS_DOTTED : LS_USER;
    const int thickness = pick(0, 1) ? LT_THICK : LT_NORM;
    std::memset(VideoRam[0], 0, VideoBytes());
    setcolor(pick(1, 15));
    Style(style, thickness);
    SetClipRect(r.left, r.top, r.right, r.bottom);
    LongLine(x1, y1, x2, y2);
    // SetClipRect gets the raw rectangle, but Lit() can hold only screen pixels, so the expected
    // side is cut to the screen here: left -20 becomes 0, right 700 becomes 639.
    const Rect cut{r.left < 0 ? 0 : r.left, r.top < 0 ? 0 : r.top, r.right > 639 ? 639 : r.right,
                   r.bottom > 479 ? 479 : r.bottom};
    const Pts want = thickness == LT_THICK ? ThickInside(x1, y1, x2, y2, PatternOf(style), cut)
                                           : WalkInside(x1, y1, x2, y2, PatternOf(style), cut);
    ASSERT_TRUE(SamePixels(Lit(), want)) << "line " << x1 << "," << y1 << " " << x2 << "," << y2
                                         << " in " << r.left << "," << r.top << " " << r.right
                                         << "," << r.bottom << " style " << style << " thick "
                                         << thickness;
    ClearClipRect();
  }
}

// Every other shape drawn inside the rectangle is exactly the unclipped shape cut to it.
TEST_F(Clip, RectanglesCirclesBarsAndTextAreCutToTheRectangle) {
  // draw runs twice, unclipped and clipped, so it has to set for itself whatever it needs beyond
  // the colour and thin solid line set before each run.
  struct Shape {
    const char* name;
    void (*draw)();
  };
  // Some shapes leave the screen as well as the plan: the circle at y 8 with radius 20 reaches up
  // to row -12.
  const Shape shapes[] = {
      {"rectangle over the corner", [] { rectangle(0, 0, 40, 30); }},
      {"thick box over the right edge", [] {
         setlinestyle(LS_SOLID, 0, LT_THICK);
         rectangle(600, 100, 660, 150);
       }},
      {"circle over the top edge", [] { circle(200, 8, 20); }},
      {"thick circle over the corner", [] {
         setlinestyle(LS_SOLID, 0, LT_THICK);
         circle(630, 375, 9);
       }},
      {"circle with a pixel to spare", [] { circle(300, 200, 50); }},
      {"bar across the bottom", [] {
         setfillstyle(FILL_SOLID, 12);
         bar(100, 370, 140, 400);
       }},
      {"text across the left edge", [] { outtextxy(2, 100, "Edge"); }},
      {"text across the bottom", [] {
         moveto(300, 374);
         outtext("Text");
       }},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    setcolor(11);
    setlinestyle(LS_SOLID, 0, LT_NORM);
    s.draw();
    const Pts want = Within(Lit(), kPlan);
    // Without this, a shape that misses the plan would pass by drawing nothing both times.
    ASSERT_FALSE(want.empty());
    std::memset(VideoRam[0], 0, VideoBytes());
    // Set again because the thick shapes leave LT_THICK behind after their first run.
    setcolor(11);
    setlinestyle(LS_SOLID, 0, LT_NORM);
    SetClipRect(kPlan.left, kPlan.top, kPlan.right, kPlan.bottom);
    s.draw();
    EXPECT_TRUE(SamePixels(Lit(), want));
    ClearClipRect();
    std::memset(VideoRam[0], 0, VideoBytes());
  }
}

TEST_F(Clip, OffUntilSetRestoredAndEmptyRectanglesKeepEverythingOut) {
  EXPECT_FALSE(GetClipRect().on);
  // Cut to the screen, and given back as set.
  SetClipRect(-100, 7, 5000, 9);
  const ClipRect got = GetClipRect();
  EXPECT_TRUE(got.on);
  EXPECT_EQ(got.left, 0);
  EXPECT_EQ(got.top, 7);
  EXPECT_EQ(got.right, 639);
  EXPECT_EQ(got.bottom, 9);
  ClearClipRect();
  RestoreClipRect(got);
  EXPECT_EQ(GetClipRect().bottom, 9);
  // A saved state with on false switches clipping off, so save and restore also works where no
  // rectangle was set.
  RestoreClipRect(ClipRect{false, 0, 0, 0, 0});
  EXPECT_FALSE(GetClipRect().on);
  line(0, 0, 639, 479);
  // The line is wider than it is high, so it sets one pixel in each of the 640 columns.
  EXPECT_EQ(Lit().size(), 640u);  // the whole screen again

  // Right before left, bottom before top, both reversed at the extremes of int, and a well-ordered
  // rectangle that is empty only once cut to the screen.
  const Rect empties[] = {{10, 10, 9, 20}, {10, 10, 20, 9}, {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
                          {700, 500, 800, 600}};
  for (const Rect& r : empties) {
    std::memset(VideoRam[0], 0, VideoBytes());
    SetClipRect(r.left, r.top, r.right, r.bottom);
    setlinestyle(LS_SOLID, 0, LT_THICK);
    line(0, 0, 639, 479);
    // 15 lies within rows 10 to 20 of the first rectangle and columns 10 to 20 of the second, so a
    // test of one direction alone would let this point through.
    line(15, 15, 15, 15);
    LongLine(-1000, 15, 1000, 15);
    rectangle(0, 0, 639, 479);
    circle(15, 15, 5);
    circle(300, 200, 100);
    setfillstyle(FILL_SOLID, 3);
    bar(0, 0, 639, 479);
    outtextxy(10, 10, "x");
    // One check covers all the shapes above, since not one of them may leave a pixel.
    EXPECT_EQ(Lit().size(), 0u) << r.left << "," << r.top;
    ClearClipRect();
  }
  // A new screen starts with none.
  SetClipRect(1, 1, 2, 2);
  closegraph();
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, "");
  EXPECT_FALSE(GetClipRect().on);
}

}  // namespace
