// Wall drawing on the framebuffer: colours by kind and flags, styles, visibility, levels, sectors, erasing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// Bits of a wall's cstat, joined with | in the rows below. The colour table shows what each does
// to a wall's colour, dotting and thickness.
constexpr uint16_t BLOCK = 0x01, MASK = 0x10, ONEWAY = 0x20, HITSCAN = 0x40;
constexpr uint8_t kBackdrop = 8;  // a colour no wall uses, so erased pixels show

// Opens the plan around a zeroed player start and builds walls from pixel positions, so expected
// pixels can be read straight from a test's numbers.
class WallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tplayerstart ps{};
    OpenPlanScreen(&ps);
  }
  void TearDown() override { closegraph(); }

  // Map coordinates of a pixel with the current view.
  static int32_t MX(int32_t px) { return ScreenXMapX(px); }
  // Mapping a pixel to the map and back returns the same pixel, so a wall built here is drawn
  // where asked, as long as the view does not change in between.
  static int32_t MY(int32_t py) { return ScreenYMapY(py); }

  static Twall Wall(int32_t px, int32_t py, int16_t point2, uint16_t cstat = 0, int16_t nextsector = -1,
                    int16_t nextwall = -1, int16_t overpicnum = 0) {
    Twall w;
    // Zeroing gives every field not set below a known value. The two neighbour fields still need
    // their -1 defaults, because 0 is a valid index and would make the wall two-sided.
    std::memset(&w, 0, sizeof w);
    w.x = MX(px);
    w.y = MY(py);
    w.point2 = point2;
    w.cstat = FlagsOf<wallcstat>(cstat);
    w.nextsector = nextsector;
    w.nextwall = nextwall;
    w.overpicnum = overpicnum;
    return w;
  }

  // Appends a triangle whose first wall runs from (x1, y1) to (x2, y2) and whose other two
  // walls reach a corner far outside the plan, so only the first wall can be drawn.
  static int AddSegment(std::vector<Twall>& walls, int x1, int y1, int x2, int y2, uint16_t cstat = 0,
                        int16_t nextsector = -1, int16_t nextwall = -1) {
    // The index is taken before the three walls are added. The point2 links i + 1, i + 2 and i
    // close the triangle and are indices into the whole array, so the list must be drawn from its
    // first element.
    const int16_t i = static_cast<int16_t>(walls.size());
    walls.push_back(Wall(x1, y1, static_cast<int16_t>(i + 1), cstat, nextsector, nextwall));
    walls.push_back(Wall(x2, y2, static_cast<int16_t>(i + 2)));
    walls.push_back(Wall(5000, 5000, i));
    return i;
  }

  // Black is the erase colour, so on a cleared screen an erased pixel looks like an untouched one.
  // Tests that check erasing start from this colour instead.
  static void Backdrop() { std::memset(VideoRam[0], kBackdrop, VideoBytes()); }
};

TEST_F(WallsTest, ColourStyleAndThicknessByKindFlagsAndMode) {
  struct Row {
    const char* name;
    int16_t nextsector;
    int16_t overpicnum;
    uint16_t cstat;
    int16_t mode;
    int colour;
    bool dotted, thick;
  };
  // One-way wins over everything, then one-sided, mirror, masked, blocking and plain two-sided.
  // Highlighting and erasing replace only the colour; dots and thickness still come from the
  // flags, so an erase covers the same pixels as the draw.
  const Row rows[] = {
      {"one-sided", -1, 0, 0, WALL_DRAW, 15, false, false},
      {"one-sided masked", -1, 0, MASK, WALL_DRAW, 15, false, false},
      {"one-sided mirror", -1, 560, 0, WALL_DRAW, 15, false, false},
      {"one-sided blocking", -1, 0, BLOCK, WALL_DRAW, 15, false, false},
      {"mirror", 3, 560, MASK | BLOCK, WALL_DRAW, 10, false, false},
      {"masked and blocking", 3, 0, MASK | BLOCK, WALL_DRAW, 9, false, false},
      {"blocking two-sided", 3, 0, BLOCK, WALL_DRAW, 13, false, false},
      {"plain two-sided", 3, 0, 0, WALL_DRAW, 4, false, false},
      {"nextsector 0 is two-sided", 0, 0, 0, WALL_DRAW, 4, false, false},
      {"one-way beats every kind", -1, 560, ONEWAY | MASK, WALL_DRAW, 14, true, false},
      {"one-way two-sided", 3, 0, ONEWAY, WALL_DRAW, 14, true, false},
      {"one-way thick", 3, 0, ONEWAY | HITSCAN, WALL_DRAW, 14, true, true},
      {"one-way thick highlighted", 3, 0, ONEWAY | HITSCAN, WALL_HILITE, 10, true, true},
      {"one-way thick erased", 3, 0, ONEWAY | HITSCAN, WALL_ERASE, 0, true, true},
      {"thick one-sided", -1, 0, HITSCAN, WALL_DRAW, 15, false, true},
      {"highlighted plain", 3, 0, 0, WALL_HILITE, 10, false, false},
      {"erased blocking", 3, 0, BLOCK, WALL_ERASE, 0, false, false},
      {"unknown mode draws", 3, 0, BLOCK, 7, 13, false, false},
  };
  for (const Row& r : rows) {
    Backdrop();
    Twall w[2] = {Wall(100, 100, 1, r.cstat, r.nextsector, -1, r.overpicnum), Wall(200, 100, 0)};
    ShowWall(&w[0], &w[1], r.mode);
    int on = 0, gaps = 0;
    for (int x = 100; x <= 200; ++x) {
      // Each pixel on the row must be the wall's colour or untouched backdrop. A third colour
      // would mean that the dots paint their gaps.
      uint8_t p = Pixel(x, 100);
      if (p == r.colour) ++on;
      else if (p == kBackdrop) ++gaps;
      else ADD_FAILURE() << r.name << ": stray colour " << int(p) << " at x " << x;
    }
    EXPECT_EQ(Pixel(100, 100), r.colour) << r.name;
    if (r.dotted) {
      // The row has 101 pixels. Asking for more than 30 lit and more than 30 left alone proves a
      // dotted line without fixing its exact pattern.
      EXPECT_GT(gaps, 30) << r.name;
      EXPECT_GT(on, 30) << r.name;
    } else {
      EXPECT_EQ(on, 101) << r.name;
    }
    // A thick line adds the rows above and below; a normal one leaves them alone.
    EXPECT_EQ(Pixel(100, 99) == r.colour && Pixel(100, 101) == r.colour, r.thick) << r.name;
    // Nothing may change further out: rows 0 to 98 are 99 full rows and rows 102 to 479 are 378.
    // The next check takes the sides of the middle three rows, but leaves out columns 99 and 201
    // beside the wall's ends.
    EXPECT_EQ(CountColour(kBackdrop, 0, 0, 639, 98), 640 * 99) << r.name;
    EXPECT_EQ(CountColour(kBackdrop, 0, 102, 639, 479), 640 * 378) << r.name;
    EXPECT_EQ(CountColour(kBackdrop, 0, 99, 98, 101) + CountColour(kBackdrop, 202, 99, 639, 101),
              3 * 99 + 3 * 438)
        << r.name;
  }
}

TEST_F(WallsTest, WallIsDrawnOnlyWithBothEndsStrictlyInsideTheFrame) {
  struct Row {
    int x1, y1, x2, y2;
    bool drawn;
  };
  // The frame lies on 5, 634 and 379, so the usable pixels are 6..633 across and 6..378 down. A
  // wall with one end outside is dropped whole, not cut. The last row has both ends on one pixel
  // and still has to draw it.
  const Row rows[] = {
      {6, 100, 200, 100, true},    {5, 100, 200, 100, false},   {4, 100, 200, 100, false},
      {200, 100, 633, 100, true},  {200, 100, 634, 100, false}, {6, 100, 634, 100, false},
      {100, 6, 100, 200, true},    {100, 5, 100, 200, false},   {100, 200, 100, 378, true},
      {100, 200, 100, 379, false}, {100, 100, 5000, 100, false}, {-3000, 100, 100, 100, false},
      {6, 6, 633, 378, true},      {100, 100, 100, -1, false},  {320, 190, 320, 190, true},
  };
  for (const Row& r : rows) {
    ClearVideo();
    Twall w[2] = {Wall(r.x1, r.y1, 1), Wall(r.x2, r.y2, 0)};
    ShowWall(&w[0], &w[1], WALL_DRAW);
    EXPECT_EQ(CountLit() > 0, r.drawn) << r.x1 << "," << r.y1 << " -> " << r.x2 << "," << r.y2;
  }
}

TEST_F(WallsTest, WrappedDifferencesPlaceFarWallsNearTheCentre) {
  // With the centre at the top of the range, map x kMin lies one unit to the right of it.
  Screen.centrex = kMax;
  Screen.centrey = 0;
  Twall w[2] = {Wall(0, 0, 1), Wall(0, 0, 0)};
  w[0].x = kMin;
  w[0].y = 0;
  // The offsets from the centre wrap to 1 and 491. Divided by 49 they give 0 and 10, so the wall
  // runs from column 319 to 329, which is 11 pixels.
  w[1].x = static_cast<int32_t>(static_cast<uint32_t>(kMin) + 490u);
  w[1].y = 0;
  ShowWall(&w[0], &w[1], WALL_DRAW);
  EXPECT_EQ(CountColour(15, 319, 192, 329, 192), 11);
  EXPECT_EQ(CountLit(), 11);
}

TEST_F(WallsTest, ExtremeCoordinatesAndScalesStayDefined) {
  struct Row {
    int32_t cx, cy, scale;
    int32_t x1, y1, x2, y2;
    bool drawn;
  };
  // In the third row all four offsets wrap or cancel to between -1 and 1, so the wall shrinks to
  // the centre pixel. In the fifth, kMin / MAXSCALE is still about -65538 pixels, far outside the
  // frame, and the wall is dropped.
  const Row rows[] = {
      {0, 0, 2, kMin, kMin, kMax, kMax, false},
      {kMin, kMin, 2, kMax, kMax, kMin, kMin, true},  // both wrap to one unit off the centre
      {kMax, kMin, MAXSCALE, kMin, kMax, kMax, kMin, true},
      {0, 0, MAXSCALE, -9830100, -5000000, 9830100, 5000000, true},  // pixels 19 and 619
      {0, 0, MAXSCALE, kMin, 0, 0, 0, false},
      {0, 0, 49, kMax, kMax, kMax, kMax, false},
  };
  for (const Row& r : rows) {
    ClearVideo();
    Screen.centrex = r.cx;
    Screen.centrey = r.cy;
    Screen.scalex = Screen.scaley = r.scale;
    // The thick flag sends the extreme values through the thick drawing as well. The coordinates
    // are placeholders, overwritten below because these map values are given directly and not as
    // pixels.
    Twall w[2] = {Wall(0, 0, 1, HITSCAN), Wall(0, 0, 0)};
    w[0].x = r.x1;
    w[0].y = r.y1;
    w[1].x = r.x2;
    w[1].y = r.y2;
    ShowWall(&w[0], &w[1], WALL_DRAW);
    EXPECT_EQ(CountLit() > 0, r.drawn) << r.cx << " " << r.scale << " " << r.x1;
  }
}

TEST_F(WallsTest, LevelAndNeighbourTestsOfTheWallList) {
  struct Row {
    const char* name;
    int16_t level;
    int16_t nextsector;
    bool neighbour_oneway;
    uint16_t cstat;
    bool drawn;
  };
  // Level 1 keeps one-sided walls, level 2 keeps none, and the other values tried act like 0. The
  // neighbour test is separate: a one-way neighbour hides the wall even when nextsector is -1.
  const Row rows[] = {
      {"all walls: one-sided", 0, -1, false, 0, true},
      {"all walls: two-sided", 0, 2, false, 0, true},
      {"all walls: reverse of a one-way wall", 0, 2, true, 0, false},
      {"all walls: one-way wall itself", 0, 2, false, ONEWAY, true},
      {"one-sided only: one-sided", 1, -1, false, 0, true},
      {"one-sided only: two-sided", 1, 2, false, 0, false},
      {"one-sided only: reverse of one-way", 1, -1, true, 0, false},
      {"none: one-sided", 2, -1, false, 0, false},
      {"none: one-way", 2, -1, false, ONEWAY, false},
      {"other level 7 draws all", 7, 2, false, 0, true},
      {"other level -1 draws all", -1, 2, false, 0, true},
      {"other level 3 keeps the neighbour test", 3, 2, true, 0, false},
  };
  for (const Row& r : rows) {
    ClearVideo();
    std::vector<Twall> walls;
    // The neighbour: a wall of another triangle, outside the plan, with or without one-way.
    const int n = AddSegment(walls, 4000, 4000, 4100, 4000, r.neighbour_oneway ? ONEWAY : 0);
    // The neighbour's triangle was added first and lies off the plan, so any lit pixel must come
    // from this wall.
    AddSegment(walls, 100, 100, 200, 150, r.cstat, r.nextsector, static_cast<int16_t>(n));
    DrawWalls(walls.data(), static_cast<uint16_t>(walls.size()), r.level);
    EXPECT_EQ(CountLit() > 0, r.drawn) << r.name;
  }
}

TEST_F(WallsTest, WallListSkipsOnlyTheWallsWithIndicesOutsideTheArray) {
  // The erase never looks at the neighbour, so a bad nextwall does not keep it from a wall.
  struct Row {
    const char* name;
    int16_t point2, nextwall;
    bool drawn, erased;
  };
  // For nextwall, -1 means no neighbour and is accepted, while -2 is a bad index. A bad point2
  // leaves no second end to draw to, so it stops the erase too.
  const Row rows[] = {
      {"good", 1, -1, true, true},
      {"point2 -1", -1, -1, false, false},
      {"point2 past the end", 9, -1, false, false},
      {"point2 largest", 32767, -1, false, false},
      {"point2 smallest", -32768, -1, false, false},
      {"nextwall past the end", 1, 9, false, true},
      {"nextwall -2", 1, -2, false, true},
      {"nextwall smallest", 1, -32768, false, true},
      {"nextwall good", 1, 1, true, true},
  };
  for (const Row& r : rows) {
    // Exactly sized, so that any read past the array is caught by the address checker.
    std::vector<Twall> walls = {Wall(100, 100, r.point2, 0, 0, r.nextwall), Wall(200, 100, 2),
                                Wall(200, 200, 0)};
    // The unary plus turns the lambda into a plain function pointer, so it and HideWalls can share
    // one list. The same pointer later tells which of the two is running.
    for (void (*draw)(const Twall*, uint16_t) :
         {+[](const Twall* w, uint16_t n) { DrawWalls(w, n, 0); }, &HideWalls}) {
      Backdrop();
      draw(walls.data(), static_cast<uint16_t>(walls.size()));
      // The tested wall lies on row 100 from x 100 to 200; the other two walls stay good.
      const bool erase = draw == &HideWalls;
      const bool tested = erase ? Pixel(150, 100) == 0 : Pixel(150, 100) != kBackdrop;
      EXPECT_EQ(tested, erase ? r.erased : r.drawn) << r.name << (erase ? " (erase)" : "");
      // Column 200 belongs to the second wall and the diagonal through (150, 150) to the third.
      // Both must change in every row, which proves that one bad wall does not end the loop.
      EXPECT_NE(Pixel(200, 150), kBackdrop) << r.name;
      EXPECT_NE(Pixel(150, 150), kBackdrop) << r.name;
    }
  }
}

TEST_F(WallsTest, SectorHighlightAndRedrawIgnoreLevelAndNeighbour) {
  // A square 100..200 whose top wall is the reverse side of a one-way wall.
  std::vector<Twall> walls = {
      Wall(100, 100, 1, 0, 1, 4), Wall(200, 100, 2), Wall(200, 200, 3), Wall(100, 200, 0),
      Wall(4000, 4000, 4, ONEWAY),
  };
  Tsector sec{};
  sec.wallptr = 0;
  sec.wallnum = 4;
  DrawWalls(walls.data(), 5, 0);
  // Wall 4 is one-way and is the top wall's neighbour, so the list skips the top. Highlighting the
  // sector must show it all the same, or its outline would have a gap.
  EXPECT_EQ(Pixel(150, 100), 0) << "the wall list leaves the top wall out";
  EXPECT_EQ(Pixel(200, 150), 15);

  ShowSector(&sec, walls.data(), 5);
  EXPECT_EQ(CountColour(10, 100, 100, 200, 100), 101);
  EXPECT_EQ(CountColour(10, 200, 100, 200, 200), 101);
  EXPECT_EQ(CountColour(10, 100, 200, 200, 200), 101);
  EXPECT_EQ(CountColour(10, 100, 100, 100, 200), 101);

  HideSector(&sec, walls.data(), 5);
  // Hiding a sector redraws its walls in their own colours and does not blacken them. The corners
  // are left out of the count because walls of different colours share them: 101..199 is 99
  // pixels.
  EXPECT_EQ(CountColour(4, 101, 100, 199, 100), 99) << "top wall in its own colour";
  EXPECT_EQ(CountColour(15, 200, 101, 200, 199), 99);
  EXPECT_EQ(CountColour(10), 0);
}

TEST_F(WallsTest, SectorRunsAreConsecutiveAndCutToTheArray) {
  // Four walls of a square; each row names which of them a run draws.
  struct Row {
    int16_t wallptr, wallnum;
    bool top, right, bottom, left;
  };
  // A run is wallptr to wallptr + wallnum - 1, cut to the array. Start -2 with 3 walls covers -2,
  // -1 and 0, so just the top is drawn. The sum 32767 + 32767 does not fit in 16 bits and must be
  // formed in a wider type.
  const Row rows[] = {
      {0, 4, true, true, true, true},     {1, 2, false, true, true, false},
      {0, 0, false, false, false, false}, {0, -3, false, false, false, false},
      {-2, 3, true, false, false, false}, {2, 100, false, false, true, true},
      {4, 1, false, false, false, false}, {32767, 32767, false, false, false, false},
      {-32768, 32767, false, false, false, false}, {-32768, -32768, false, false, false, false},
  };
  std::vector<Twall> walls = {Wall(100, 100, 1), Wall(200, 100, 2), Wall(200, 200, 3),
                              Wall(100, 200, 0)};
  for (const Row& r : rows) {
    Tsector sec{};
    sec.wallptr = r.wallptr;
    sec.wallnum = r.wallnum;
    for (int mode = 0; mode < 2; ++mode) {
      ClearVideo();
      if (mode == 0) ShowSector(&sec, walls.data(), 4);
      else HideSector(&sec, walls.data(), 4);
      const char* what = mode == 0 ? "show" : "hide";
      // The checks look at the middle of each side, since a corner pixel is lit by either of the
      // two walls that meet there.
      EXPECT_EQ(Pixel(150, 100) != 0, r.top) << what << " " << r.wallptr << "+" << r.wallnum;
      EXPECT_EQ(Pixel(200, 150) != 0, r.right) << what << " " << r.wallptr << "+" << r.wallnum;
      EXPECT_EQ(Pixel(150, 200) != 0, r.bottom) << what << " " << r.wallptr << "+" << r.wallnum;
      EXPECT_EQ(Pixel(100, 150) != 0, r.left) << what << " " << r.wallptr << "+" << r.wallnum;
    }
  }
  // A wall of the run whose end lies outside the array is left out, the rest drawn.
  walls[1].point2 = 77;
  Tsector sec{};
  sec.wallnum = 4;
  ClearVideo();
  ShowSector(&sec, walls.data(), 4);
  EXPECT_EQ(Pixel(200, 150), 0);
  EXPECT_EQ(Pixel(150, 100), 10);
  EXPECT_EQ(Pixel(150, 200), 10);
}

// Erasing draws every wall again in black with its own style and thickness: on a backdrop,
// exactly the pixels the drawing set turn black and nothing else changes.
TEST_F(WallsTest, EraseBlackensExactlyThePixelsTheDrawSet) {
  std::vector<Twall> walls;
  AddSegment(walls, 50, 50, 400, 300);
  AddSegment(walls, 60, 300, 500, 40, ONEWAY | HITSCAN, 1);
  AddSegment(walls, 100, 200, 600, 210, HITSCAN | MASK, 1);
  AddSegment(walls, 300, 20, 310, 370, ONEWAY, -1);
  AddSegment(walls, 20, 100, 620, 100, BLOCK, 2);
  // A wall of no length is included so that the single pixel it draws has to be erased as well.
  AddSegment(walls, 333, 333, 333, 333);
  const uint16_t n = static_cast<uint16_t>(walls.size());

  ClearVideo();
  DrawWalls(walls.data(), n, 0);
  // This copy serves as a mask: no wall is drawn in colour 0, so any nonzero pixel is one that the
  // drawing set.
  std::vector<uint8_t> drawn(&VideoRam[0][0], &VideoRam[0][0] + VIDEO_W * VIDEO_H);
  // Without enough lit pixels the comparison below would pass on an almost empty screen.
  ASSERT_GT(CountLit(), 1500);

  Backdrop();
  DrawWalls(walls.data(), n, 0);
  HideWalls(walls.data(), n);
  int wrong = 0;
  for (int y = 0; y < VIDEO_H; ++y)
    for (int x = 0; x < VIDEO_W; ++x) {
      // The walls cross one another, so the test compares the union of their pixels: black where
      // any wall drew, backdrop everywhere else.
      const uint8_t want = drawn[static_cast<size_t>(y) * VIDEO_W + x] ? 0 : kBackdrop;
      if (VideoRam[y][x] != want) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(WallsTest, EraseTakesEveryWallWhateverTheLevelShowed) {
  std::vector<Twall> walls;
  const int n = AddSegment(walls, 4000, 4000, 4100, 4000, ONEWAY);
  AddSegment(walls, 100, 100, 200, 100, 0, 2, static_cast<int16_t>(n));
  Backdrop();
  // Level 2 draws nothing, and this wall is the back of a one-way wall as well. HideWalls takes no
  // level and must still blacken all 101 pixels from 100 to 200, so walls drawn before a change of
  // level do not stay behind.
  DrawWalls(walls.data(), static_cast<uint16_t>(walls.size()), 2);
  EXPECT_EQ(CountColour(kBackdrop), VIDEO_W * VIDEO_H);
  HideWalls(walls.data(), static_cast<uint16_t>(walls.size()));
  EXPECT_EQ(CountColour(0), 101);
}

}  // namespace
