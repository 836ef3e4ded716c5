// Walls cut at the frame: the whole wall's pixels inside it, exact far beyond 16 bits, the plan's rules kept.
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
#include "surface/walk.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
constexpr uint16_t ONEWAY = 0x20, HITSCAN = 0x40;
constexpr uint8_t kBackdrop = 8;  // a colour no wall uses

class WallClip : public ::testing::Test {
 protected:
  void SetUp() override {
    Tplayerstart ps{};
    OpenPlanScreen(&ps);
    SetScale(2);  // pixel p holds map x 2 * (p - 319) exactly
    std::memset(VideoRam[0], kBackdrop, VideoBytes());
  }
  void TearDown() override { closegraph(); }

  // A wall from pixel (x1, y1) to pixel (x2, y2) at scale 2 around the centre (0, 0); its
  // point2 wall has no point2 of its own, so it is the one line drawn.
  static std::vector<Twall> OneWall(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t cstat = 0) {
    std::vector<Twall> w(2);
    std::memset(w.data(), 0, sizeof(Twall) * 2);
    w[0].x = static_cast<int32_t>(2 * (x1 - 319));
    w[0].y = static_cast<int32_t>(2 * (y1 - 192));
    w[0].point2 = 1;
    w[0].nextwall = w[0].nextsector = -1;
    w[0].cstat = FlagsOf<wallcstat>(cstat);
    w[1].x = static_cast<int32_t>(2 * (x2 - 319));
    w[1].y = static_cast<int32_t>(2 * (y2 - 192));
    w[1].point2 = -1;
    w[1].nextwall = w[1].nextsector = -1;
    return w;
  }

  // The lit pixels (not the backdrop); fails when anything outside the frame's inside changed.
  static Pts Drawn() {
    Pts p;
    for (int y = 0; y < VIDEO_H; ++y)
      for (int x = 0; x < VIDEO_W; ++x) {
        if (VideoRam[y][x] == kBackdrop) continue;
        EXPECT_TRUE(In(kPlan, x, y)) << "pixel " << x << "," << y << " outside the frame's inside";
        p.insert({x, y});
      }
    return p;
  }
};

TEST_F(WallClip, WallsReachingTheFrameAreCutToItsInside) {
  struct Row {
    const char* name;
    int64_t x1, y1, x2, y2;
    uint16_t cstat;
  };
  const Row rows[] = {
      {"crosses the right edge", 300, 100, 900, 300, 0},
      {"crosses two edges", -200, 50, 900, 350, 0},
      {"through the top left corner", -40, 30, 30, -40, 0},
      {"along the top row inside", -500, 6, 2000, 6, 0},
      {"along the frame itself", -500, 5, 2000, 5, 0},
      {"fully outside, below the plan", -100, 420, 800, 470, 0},
      {"end exactly on the frame", 5, 100, 400, 250, 0},
      {"end exactly on the frame's corner", 634, 379, 300, 100, 0},
      {"thick across two edges", -300, 370, 1000, 10, HITSCAN},
      {"thick along the row inside the frame", -50, 6, 700, 6, HITSCAN},
      {"one-way: dotted, phase of the whole wall", -333, 7, 777, 377, ONEWAY},
      {"one-way and thick, steep", 250, -1000, 400, 1300, ONEWAY | HITSCAN},
  };
  Screen.clipframe = 1;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::memset(VideoRam[0], kBackdrop, VideoBytes());
    const std::vector<Twall> w = OneWall(r.x1, r.y1, r.x2, r.y2, r.cstat);
    const uint16_t pattern = (r.cstat & ONEWAY) ? 0xCCCC : 0xFFFF;
    const Pts want = (r.cstat & HITSCAN) ? ThickInside(r.x1, r.y1, r.x2, r.y2, pattern, kPlan)
                                         : WalkInside(r.x1, r.y1, r.x2, r.y2, pattern, kPlan);
    DrawWalls(w.data(), 2, 0);
    EXPECT_TRUE(SamePixels(Drawn(), want)) << "DrawWalls";
    std::memset(VideoRam[0], kBackdrop, VideoBytes());
    ShowWall(&w[0], &w[1], WALL_HILITE);
    EXPECT_TRUE(SamePixels(Drawn(), want)) << "ShowWall";
    EXPECT_FALSE(GetClipRect().on);  // the surface is left as it was found
  }
  // The classic plan leaves every one of them out but the walls wholly inside.
  Screen.clipframe = 0;
  std::memset(VideoRam[0], kBackdrop, VideoBytes());
  for (const Row& r : rows) {
    const std::vector<Twall> w = OneWall(r.x1, r.y1, r.x2, r.y2, r.cstat);
    DrawWalls(w.data(), 2, 0);
  }
  EXPECT_EQ(Drawn().size(), 0u);
}

// Map coordinates at the ends of the 32-bit range at scale 1: pixels thousands of millions
// apart, placed without the mappings' wrap.
TEST_F(WallClip, WallsAtTheLimitsOfTheMapAreExactAtScaleOne) {
  Screen.scalex = Screen.scaley = 1;
  Screen.clipframe = 1;
  struct Row {
    const char* name;
    int32_t cx, cy;
    int32_t x1, y1, x2, y2;
  };
  const Row rows[] = {
      {"across the whole range", 0, 0, kMin, -1000, kMax, 1000},
      {"the diagonal of the range", 0, 0, kMin, kMin, kMax, kMax},
      {"centred at one end: offsets past 32 bits", kMax, 5, kMin, kMin, kMax, 100},
      {"steep, centred low", -7, kMin, 3, kMin, -40, kMax},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Screen.centrex = r.cx;
    Screen.centrey = r.cy;
    std::memset(VideoRam[0], kBackdrop, VideoBytes());
    std::vector<Twall> w(2);
    std::memset(w.data(), 0, sizeof(Twall) * 2);
    w[0].x = r.x1;
    w[0].y = r.y1;
    w[0].point2 = 1;
    w[0].nextwall = w[0].nextsector = -1;
    w[1].x = r.x2;
    w[1].y = r.y2;
    w[1].point2 = -1;
    DrawWalls(w.data(), 2, 0);
    const int64_t px1 = int64_t{r.x1} - r.cx + 319, py1 = int64_t{r.y1} - r.cy + 192;
    const int64_t px2 = int64_t{r.x2} - r.cx + 319, py2 = int64_t{r.y2} - r.cy + 192;
    const Pts want = WalkInside(px1, py1, px2, py2, 0xFFFF, kPlan);
    EXPECT_TRUE(SamePixels(Drawn(), want));
  }
  // And at the bound, a wall far wider than the plan.
  SetScale(MAXSCALE);
  Screen.centrex = 12345;
  Screen.centrey = -999;
  std::memset(VideoRam[0], kBackdrop, VideoBytes());
  std::vector<Twall> w(2);
  std::memset(w.data(), 0, sizeof(Twall) * 2);
  w[0].x = kMin;
  w[0].y = kMin / 3;
  w[0].point2 = 1;
  w[0].nextwall = -1;
  w[1].x = kMax;
  w[1].y = kMax / 3;
  w[1].point2 = -1;
  DrawWalls(w.data(), 2, 0);
  const auto px = [](int32_t v, int32_t c, int64_t base) { return base + (int64_t{v} - c) / MAXSCALE; };
  const Pts want = WalkInside(px(kMin, 12345, 319), px(kMin / 3, -999, 192), px(kMax, 12345, 319),
                              px(kMax / 3, -999, 192), 0xFFFF, kPlan);
  ASSERT_FALSE(want.empty());
  EXPECT_TRUE(SamePixels(Drawn(), want));
}

// What the plan draws inside the frame stays: walls in view keep their pixels, and the wall
// level and the neighbour rules leave out the same walls.
TEST_F(WallClip, WallsInViewAndThePlanRulesAreUnchanged) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> x(6, 633), y(6, 378);
  for (int n = 0; n < 200; ++n) {
    const std::vector<Twall> w = OneWall(x(rng), y(rng), x(rng), y(rng), n % 2 ? ONEWAY : 0);
    std::memset(VideoRam[0], kBackdrop, VideoBytes());
    Screen.clipframe = 0;
    DrawWalls(w.data(), 2, 0);
    const Pts classic = Drawn();
    std::memset(VideoRam[0], kBackdrop, VideoBytes());
    Screen.clipframe = 1;
    DrawWalls(w.data(), 2, 0);
    ASSERT_TRUE(SamePixels(Drawn(), classic)) << n;
  }
  // A two-sided wall is left out at wall level 1, and so is the back of a one-way wall.
  std::vector<Twall> w = OneWall(-100, 100, 900, 200);
  w[0].nextsector = 0;
  w[0].nextwall = 1;
  Screen.clipframe = 1;
  std::memset(VideoRam[0], kBackdrop, VideoBytes());
  DrawWalls(w.data(), 2, 1);
  EXPECT_EQ(Drawn().size(), 0u);
  DrawWalls(w.data(), 2, 0);
  EXPECT_FALSE(Drawn().empty());
  std::memset(VideoRam[0], kBackdrop, VideoBytes());
  w[1].cstat = FlagsOf<wallcstat>(ONEWAY);
  DrawWalls(w.data(), 2, 0);
  EXPECT_EQ(Drawn().size(), 0u);
}

TEST_F(WallClip, ErasingAndTheSectorOutlineAreCutTooAndKeepTheFrame) {
  // A sector whose walls all reach outside the plan.
  struct Corner {
    int32_t x, y;
  };
  const Corner corners[4] = {{-100, 100}, {700, 50}, {600, 450}, {50, 300}};
  std::vector<Twall> w(4);
  std::memset(w.data(), 0, sizeof(Twall) * 4);
  for (int i = 0; i < 4; ++i) {
    w[i].x = 2 * (corners[i].x - 319);
    w[i].y = 2 * (corners[i].y - 192);
    w[i].point2 = static_cast<int16_t>((i + 1) % 4);
    w[i].nextwall = w[i].nextsector = -1;
  }
  Tsector sector{};
  sector.wallptr = 0;
  sector.wallnum = 4;
  Pts want;
  for (int i = 0; i < 4; ++i) {
    const Pts p = WalkInside(corners[i].x, corners[i].y, corners[(i + 1) % 4].x, corners[(i + 1) % 4].y,
                             0xFFFF, kPlan);
    want.insert(p.begin(), p.end());
  }
  ASSERT_FALSE(want.empty());
  Screen.clipframe = 1;
  ShowSector(&sector, w.data(), 4);
  EXPECT_TRUE(SamePixels(Drawn(), want));
  EXPECT_EQ(CountColour(Colors.sector), static_cast<int>(want.size()));
  HideSector(&sector, w.data(), 4);
  EXPECT_EQ(CountColour(Colors.solidwall), static_cast<int>(want.size()));
  HideWalls(w.data(), 4);
  EXPECT_EQ(CountColour(0), static_cast<int>(want.size()));
  EXPECT_TRUE(SamePixels(Drawn(), want));  // nothing outside touched

  // Within a clip rectangle already set, the walls keep to both, and it is set again after.
  std::memset(VideoRam[0], kBackdrop, VideoBytes());
  SetClipRect(0, 0, 300, 479);
  DrawWalls(w.data(), 4, 0);
  const ClipRect after = GetClipRect();
  EXPECT_TRUE(after.on);
  EXPECT_EQ(after.right, 300);
  ClearClipRect();
  EXPECT_TRUE(SamePixels(Drawn(), Within(want, Rect{6, 6, 300, 378})));
}

// The player start's star and the selection box take no clipping of their own: with the
// surface's clip rectangle on the frame's inside they keep to it, and draw there what they
// draw without it, also at the closest scale, where the star spills over the frame.
TEST_F(WallClip, TheStarAndTheBoxKeepToTheClipRectangle) {
  Tplayerstart start{};
  start.posx = 2 * (625 - 319);  // near the bottom right corner of the plan
  start.posy = 2 * (372 - 192);
  start.angle = 300;
  Tsprite sprite = {};
  sprite.x = 2 * (12 - 319);
  sprite.y = 2 * (200 - 192);
  sprite.xrepeat = sprite.yrepeat = 64;
  const auto draw = [&] {
    ShowPlayerStart(&start, 0);
    HiLiteSprite(&sprite);
  };
  std::memset(VideoRam[0], 0, VideoBytes());
  draw();
  const Pts whole = Lit();
  const Pts want = Within(whole, kPlan);
  ASSERT_NE(whole.size(), want.size());  // both spill over the frame without a clip rectangle
  ASSERT_FALSE(want.empty());
  std::memset(VideoRam[0], 0, VideoBytes());
  SetClipRect(kPlan.left, kPlan.top, kPlan.right, kPlan.bottom);
  draw();
  ClearClipRect();
  EXPECT_TRUE(SamePixels(Lit(), want));
}

}  // namespace
