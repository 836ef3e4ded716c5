// Pixel tests of rectangles, circles, bars and text, and of opening and closing the surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/font.h"
#include "support/support.h"
#include "surface/graph.h"
#include "surface/pixelset.h"

namespace {

bool OnScreen(int64_t x, int64_t y) { return x >= 0 && x < VIDEO_W && y >= 0 && y < VIDEO_H; }

// The circle of radius r about (cx, cy) by its definition, kept to the screen: at each column
// offset x from the centre, the row offset y nearest the true circle, the least y >= 0 with
// r^2 - x^2 <= (y + 1/2)^2, while x <= y, and the eight mirror images of (x, y). A thick one
// adds the neighbours across the arc's run (above and below where the arc runs sideways,
// left and right where it runs up and down).
Pts RefCircle(int64_t cx, int64_t cy, int64_t r, bool thick = false) {
  Pts p;
  auto put = [&](int64_t x, int64_t y) {
    if (OnScreen(x, y)) p.insert({int(x), int(y)});
  };
  // 4 (r^2 - x^2) <= (2y + 1)^2, in integers.
  auto fits = [&](int64_t x, int64_t y) {
    const __int128 g4 = 4 * (static_cast<__int128>(r) * r - static_cast<__int128>(x) * x);
    return g4 <= static_cast<__int128>(2 * y + 1) * (2 * y + 1);
  };
  int64_t y = r;
  for (int64_t x = 0;; ++x) {
    while (y > 0 && fits(x, y - 1)) --y;  // rows only come nearer the centre as x grows
    if (x > y) break;
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sy = -1; sy <= 1; sy += 2) {
        put(cx + sx * x, cy + sy * y);
        put(cx + sx * y, cy + sy * x);
        if (thick) {
          put(cx + sx * x, cy + sy * y - 1);
          put(cx + sx * x, cy + sy * y + 1);
          put(cx + sx * y - 1, cy + sy * x);
          put(cx + sx * y + 1, cy + sy * x);
        }
      }
  }
  return p;
}

Pts Box(int l, int t, int r, int b) {
  Pts p;
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x)
      if (OnScreen(x, y)) p.insert({x, y});
  return p;
}

// The glyph pixels of text whose first cell has its top left at (x, y), clipped.
Pts RefText(int x, int y, const char* text) {
  Pts p;
  for (size_t i = 0; text[i]; ++i)
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (Font8x8[static_cast<unsigned char>(text[i])][r] & (0x80 >> b)) {
          const int px = x + 8 * int(i) + b, py = y + r;
          if (OnScreen(px, py)) p.insert({px, py});
        }
  return p;
}

void Open() {
  SetHeadless(true);
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), GR_OK);
}

class Shapes : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void TearDown() override { closegraph(); }
};

TEST_F(Shapes, RectangleIsFourLinesWithStyleAndThickness) {
  rectangle(10, 20, 14, 23);
  Pts outline;
  for (int x = 10; x <= 14; ++x) outline.insert({x, 20}), outline.insert({x, 23});
  for (int y = 20; y <= 23; ++y) outline.insert({10, y}), outline.insert({14, y});
  EXPECT_TRUE(SamePixels(Lit(), outline));

  // Corners given the other way round give the same outline.
  ClearVideo();
  rectangle(14, 23, 10, 20);
  EXPECT_TRUE(SamePixels(Lit(), outline));

  // Thick sides: rows above and below the top and bottom, columns beside the sides.
  ClearVideo();
  setlinestyle(LS_SOLID, 0, LT_THICK);
  rectangle(100, 100, 110, 105);
  Pts thick = Box(100, 99, 110, 101);
  for (const Pts& part : {Box(100, 104, 110, 106), Box(99, 100, 101, 105), Box(109, 100, 111, 105)})
    thick.insert(part.begin(), part.end());
  EXPECT_TRUE(SamePixels(Lit(), thick));

  // Each side starts the pattern afresh at its own first point, going round clockwise.
  ClearVideo();
  setlinestyle(LS_DOTTED, 0, LT_NORM);
  rectangle(0, 0, 6, 6);
  const Pts dotted = {{0, 0}, {1, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 1}, {6, 4}, {6, 5}, {6, 6},
                      {5, 6}, {2, 6}, {1, 6}, {0, 6}, {0, 5}, {0, 2}, {0, 1}};
  EXPECT_TRUE(SamePixels(Lit(), dotted));

  // Off the screen edges only the visible parts remain.
  ClearVideo();
  setlinestyle(LS_SOLID, 0, LT_NORM);
  rectangle(-5, -5, 700, 479);
  Pts edge = Box(0, 479, 639, 479);
  EXPECT_TRUE(SamePixels(Lit(), edge));
}

struct CircleCase {
  int x, y, r;
  bool thick;
};

TEST_F(Shapes, CirclesAreTheMidpointCircleClippedAtTheEdge) {
  const CircleCase cases[] = {
      {320, 240, 1, false},   {100, 100, 5, false},    {319, 192, 5, false},
      {320, 240, 239, false}, {5, 5, 20, false},       {630, 470, 50, false},
      {-20, 240, 40, false},  {320, 33000, 32767, false}, {-32000, 240, 32300, false},
      {200, 200, 10, true},   {0, 0, 30, true},        {639, 240, 100, true},
  };
  for (const CircleCase& c : cases) {
    ClearVideo();
    setlinestyle(LS_SOLID, 0, c.thick ? LT_THICK : LT_NORM);
    circle(c.x, c.y, c.r);
    const Pts want = RefCircle(c.x, c.y, c.r, c.thick);
    EXPECT_TRUE(SamePixels(Lit(), want)) << c.x << "," << c.y << " r" << c.r << (c.thick ? " thick" : "");
    EXPECT_FALSE(want.empty());
  }
}

TEST_F(Shapes, CircleIsSymmetricAndIgnoresTheLineStyle) {
  setlinestyle(LS_DOTTED, 0, LT_NORM);
  circle(200, 150, 37);
  const Pts p = Lit();
  EXPECT_EQ(p, RefCircle(200, 150, 37));
  for (auto [x, y] : p) {
    const int dx = x - 200, dy = y - 150;
    EXPECT_TRUE(p.count({200 - dx, 150 + dy}) && p.count({200 + dx, 150 - dy}) &&
                p.count({200 + dy, 150 + dx}))
        << x << "," << y;
  }
  // The extreme points lie exactly at the radius.
  for (auto pt : {std::pair{237, 150}, std::pair{163, 150}, std::pair{200, 113}, std::pair{200, 187}})
    EXPECT_TRUE(p.count(pt));
}

TEST_F(Shapes, DegenerateAndHugeCircles) {
  setcolor(9);
  circle(320, 240, 0);
  EXPECT_TRUE(SamePixels(Lit(), (Pts{{320, 240}})));
  ClearVideo();
  circle(320, 240, -4);
  EXPECT_EQ(CountLit(), 0);
  EXPECT_EQ(graphresult(), GR_ERROR);
  // A circle around the whole screen, and circles far away, leave it dark (and are quick).
  const int far[][3] = {{320, 240, 32767}, {-32768, -32768, 32767}, {32767, 0, 100},
                        {0, 0, 2147483647}, {-2147483647, 5, 2147483646}};
  for (auto& f : far) {
    circle(f[0], f[1], f[2]);
    EXPECT_EQ(CountLit(), 0) << f[0] << "," << f[1] << " r" << f[2];
  }
  // Circles of the largest radii whose edges cross the screen: so flat there that they are
  // straight rows and columns.
  circle(320, 2147483647, 2147483647 - 200);
  EXPECT_TRUE(SamePixels(Lit(), Box(0, 200, 639, 200)));
  ClearVideo();
  circle(-2147483647, 5, 2147483647);
  EXPECT_TRUE(SamePixels(Lit(), Box(0, 0, 0, 479)));
}

struct BarCase {
  int l, t, r, b, style, colour;
  Pts area;
};

TEST_F(Shapes, BarFillsTheInclusiveBoxInTheFillColourWithoutOutline) {
  const BarCase cases[] = {
      {10, 20, 30, 40, FILL_SOLID, 4, Box(10, 20, 30, 40)},
      {30, 40, 10, 20, FILL_SOLID, 4, Box(10, 20, 30, 40)},
      {30, 20, 10, 40, FILL_SOLID, 13, Box(10, 20, 30, 40)},
      {5, 5, 5, 5, FILL_SOLID, 2, Box(5, 5, 5, 5)},
      {-10, -10, 5, 5, FILL_SOLID, 2, Box(0, 0, 5, 5)},
      {600, 470, 32767, 32767, FILL_SOLID, 1, Box(600, 470, 639, 479)},
      {-32768, -32768, 32767, 32767, FILL_SOLID, 7, Box(0, 0, 639, 479)},
      {700, 0, 800, 479, FILL_SOLID, 7, {}},
      {10, 20, 30, 40, FILL_SOLID, 20, Box(10, 20, 30, 40)},  // colour masked to 4
  };
  for (const BarCase& c : cases) {
    ClearVideo();
    setcolor(11);  // the line colour plays no part
    setfillstyle(c.style, c.colour);
    bar(c.l, c.t, c.r, c.b);
    EXPECT_TRUE(SamePixels(Lit(), c.area)) << c.l << "," << c.t << " " << c.r << "," << c.b;
    EXPECT_EQ(CountColour(c.colour & 15), int(c.area.size()));
  }
}

TEST_F(Shapes, EmptyFillClearsTheBoxToBlackWhateverTheColour) {
  setfillstyle(FILL_SOLID, 14);
  bar(0, 0, 639, 479);
  const int colours[] = {0, 5, 15};
  for (int colour : colours) {
    bar(0, 0, 639, 479);
    setfillstyle(FILL_EMPTY, colour);
    bar(200, 100, 100, 50);
    EXPECT_EQ(CountColour(0), 101 * 51) << colour;
    EXPECT_EQ(CountColour(0, 100, 50, 200, 100), 101 * 51);
    setfillstyle(FILL_SOLID, 14);
  }
  setfillstyle(7, 3);  // no such fill: refused, the solid fill stays
  EXPECT_EQ(graphresult(), GR_ERROR);
  bar(100, 50, 200, 100);
  EXPECT_EQ(CountColour(14), 640 * 480);
}

TEST_F(Shapes, TextIsTheFontsGlyphsOverATransparentBackground) {
  const uint8_t* glyph = Font8x8[static_cast<unsigned char>('A')];
  int inked = 0;
  for (int r = 0; r < 8; ++r) inked += __builtin_popcount(glyph[r]);
  ASSERT_GT(inked, 8);  // the font table is filled in

  setfillstyle(FILL_SOLID, 2);
  bar(96, 46, 120, 60);
  setcolor(14);
  outtextxy(100, 50, "A");
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 8; ++b) {
      const bool ink = glyph[r] & (0x80 >> b);
      EXPECT_EQ(Pixel(100 + b, 50 + r), ink ? 14 : 2) << r << " " << b;
    }
  EXPECT_EQ(CountColour(14), inked);
}

TEST_F(Shapes, OuttextMovesThePositionAndOuttextxyLeavesIt) {
  setcolor(15);
  moveto(10, 10);
  outtext("ab");
  outtext("c");
  outtextxy(300, 300, "xyz");
  outtext("d");
  lineto(42, 30);  // from (42, 10): 8 pixels on for each of the four characters
  Pts want = RefText(10, 10, "abcd");
  Pts xyz = RefText(300, 300, "xyz");
  want.insert(xyz.begin(), xyz.end());
  for (int y = 10; y <= 30; ++y) want.insert({42, y});
  EXPECT_TRUE(SamePixels(Lit(), want));
}

TEST_F(Shapes, TextIsClippedAtEveryEdge) {
  const struct {
    int x, y;
    const char* text;
  } cases[] = {{636, 476, "AB"}, {-4, -4, "Wx"}, {-20, 100, "Hello"}, {600, -7, "Edge text"},
               {-32768, 0, "far"}, {32767, 0, "far"}, {0, 32767, "far"}, {630, 472, "\x01\xdb"}};
  for (auto& c : cases) {
    ClearVideo();
    outtextxy(c.x, c.y, c.text);
    EXPECT_TRUE(SamePixels(Lit(), RefText(c.x, c.y, c.text))) << c.x << "," << c.y << " " << c.text;
  }
  ClearVideo();
  moveto(-16, 0);
  outtext("abcd");
  EXPECT_TRUE(SamePixels(Lit(), RefText(-16, 0, "abcd")));
  outtext(nullptr);
  outtextxy(0, 0, "");
  EXPECT_TRUE(SamePixels(Lit(), RefText(-16, 0, "abcd")));
}

TEST_F(Shapes, CleardeviceBlanksTheScreenAndHomesThePosition) {
  setfillstyle(FILL_SOLID, 6);
  bar(0, 0, 639, 479);
  moveto(300, 300);
  VideoDirty = false;
  cleardevice();
  EXPECT_TRUE(VideoDirty);
  EXPECT_EQ(CountLit(), 0);
  lineto(3, 0);
  EXPECT_TRUE(SamePixels(Lit(), (Pts{{0, 0}, {1, 0}, {2, 0}, {3, 0}})));
}

// What a drawing inside a KeepDrawing changes is put back: the lines, bars and text after it
// are those of the same calls with the drawing left out.
TEST_F(Shapes, KeepDrawingPutsBackColourStyleFillPositionAndClip) {
  const auto after = [](bool with_drawing) {
    cleardevice();
    setcolor(14);
    setlinestyle(LS_DOTTED, 0, LT_THICK);
    setfillstyle(FILL_SOLID, 5);
    SetClipRect(0, 0, 400, 300);
    moveto(50, 60);
    if (with_drawing) {
      const KeepDrawing keep;
      setcolor(7);
      setlinestyle(LS_USER, 0xF0F0, LT_NORM);
      setfillstyle(FILL_EMPTY, 0);
      ClearClipRect();
      moveto(500, 350);  // what it draws lies below the rows compared
      outtext("moves");
      moveto(600, 400);
      bar(500, 400, 510, 410);
    }
    lineto(450, 90);   // from (50, 60), thick and dotted, in yellow, cut at x 400
    bar(10, 200, 20, 210);
    outtextxy(380, 280, "ab");
    const std::vector<uint8_t> screen(&VideoRam[0][0], &VideoRam[0][0] + VIDEO_W * 300);
    return screen;
  };
  const std::vector<uint8_t> plain = after(false);
  EXPECT_EQ(Pixel(198, 71), 14);
  EXPECT_EQ(Pixel(15, 205), 5);
  EXPECT_EQ(after(true), plain);
}

TEST(Surface, OpeningGivesTheScreenSizeAndTheStartState) {
  SetHeadless(true);
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, "");
  setcolor(3);
  setlinestyle(LS_DOTTED, 0, LT_THICK);
  setfillstyle(FILL_EMPTY, 0);
  moveto(200, 200);
  closegraph();
  EXPECT_FALSE(VideoActive);

  std::memset(VideoRam[0], 9, VideoBytes());
  initgraph(&gd, &gm, "");
  EXPECT_EQ(graphresult(), GR_OK);
  EXPECT_EQ(std::string(grapherrormsg(GR_OK)), "No error");
  EXPECT_TRUE(VideoActive);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(CountLit(), 0);  // opening blanks the screen
  EXPECT_EQ(getcolor(), 15);
  lineto(4, 0);  // from (0,0), solid and one pixel wide, white
  bar(10, 10, 11, 11);
  Pts want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {10, 10}, {11, 10}, {10, 11}, {11, 11}};
  EXPECT_TRUE(SamePixels(Lit(), want));
  EXPECT_EQ(CountColour(15), 9);
  closegraph();
}

TEST(Surface, WrongDriverModeOrPathIsRefusedWithANegativeCode) {
  SetHeadless(true);
  const struct {
    int driver, mode;
    const char* path;
    int code;
  } cases[] = {
      {0, GM_VGAHI, "", GR_INVALID_DRIVER},      {3, GM_VGAHI, "", GR_INVALID_DRIVER},
      {-1, GM_VGAHI, "", GR_INVALID_DRIVER},     {GD_VGA, 0, "", GR_INVALID_MODE},
      {GD_VGA, 1, "", GR_INVALID_MODE},          {GD_VGA, 3, "", GR_INVALID_MODE},
      {GD_VGA, GM_VGAHI, "drivers", GR_FILE_NOT_FOUND},
  };
  std::set<std::string> texts;
  for (auto& c : cases) {
    int gd = c.driver, gm = c.mode;
    initgraph(&gd, &gm, c.path);
    const int r = graphresult();
    EXPECT_EQ(r, c.code) << c.driver << " " << c.mode << " '" << c.path << "'";
    EXPECT_LT(r, 0);
    EXPECT_EQ(gd, c.code);  // the driver number is replaced by the code
    EXPECT_EQ(graphresult(), GR_OK);  // reading the result clears it
    EXPECT_FALSE(VideoActive);
    const std::string msg = grapherrormsg(r);
    EXPECT_FALSE(msg.empty());
    EXPECT_EQ(msg.find('\n'), std::string::npos);
    texts.insert(msg);
    line(0, 0, 10, 10);
    EXPECT_EQ(graphresult(), GR_NO_INIT);
  }
  EXPECT_EQ(texts.size(), 3u);  // one text per kind of failure
  initgraph(nullptr, nullptr, "");
  EXPECT_EQ(graphresult(), GR_INVALID_DRIVER);
  // An unknown code still gets a text.
  EXPECT_NE(std::string(grapherrormsg(-99)).find("-99"), std::string::npos);
  // A null path means the current directory, as an empty one does.
  int gd = GD_VGA, gm = GM_VGAHI;
  initgraph(&gd, &gm, nullptr);
  EXPECT_EQ(graphresult(), GR_OK);
  closegraph();
}

}  // namespace
