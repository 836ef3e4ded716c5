// The plan's own placing of walls and sprites in view (no call, no division) against the
// mappings: for any view and any point, the pixel drawn is the pixel MapXScreenX/MapYScreenY give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "map/mapbuild.h"
#include "platform/display.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class PlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tplayerstart ps{};
    OpenPlanScreen(&ps);
  }
  void TearDown() override { closegraph(); }
};

struct View {
  const char* name;
  int32_t scale, centrex, centrey;
};
// Scales of every size, with the exact path below 2; centres at the origin and at the ends of
// the 32-bit range, so offsets from the centre wrap and reach both signs' extremes.
const View kViews[] = {
    {"start-up", 49, 0, 0},         {"scale 2", 2, 1000, -1000},     {"scale 3", 3, -7, 11},
    {"scale 7", 7, kMax, kMin},     {"scale 1", 1, 0, 0},            {"huge", 32767, kMin, kMax},
    {"odd", 1013, 123456, -654321}, {"power of two", 64, -65536, 65536},
};

// A sprite of no size is a single pixel at its mapped centre; one out of view draws nothing.
TEST_F(PlaceTest, SpritesLightTheirMappedCentre) {
  std::mt19937 rng(5150);
  for (const View& v : kViews) {
    Screen.scalex = Screen.scaley = v.scale;
    Screen.spritewidth = Screen.spriteheight = 0;
    Screen.centrex = v.centrex;
    Screen.centrey = v.centrey;
    std::uniform_int_distribution<int32_t> near(-400 * v.scale, 400 * v.scale);
    std::uniform_int_distribution<int32_t> any(kMin, kMax);
    for (int n = 0; n < 400; ++n) {
      // Mostly points near the centre (in view or just out), some anywhere at all.
      const bool wild = n % 4 == 0;
      const int32_t x = wild ? any(rng) : static_cast<int32_t>(static_cast<uint32_t>(v.centrex) + static_cast<uint32_t>(near(rng)));
      const int32_t y = wild ? any(rng) : static_cast<int32_t>(static_cast<uint32_t>(v.centrey) + static_cast<uint32_t>(near(rng)));
      Tsprite s = MapSprite(200, x, y);
      s.xrepeat = s.yrepeat = 0;
      ClearVideo();
      ShowSprite(&s, 0);
      const int32_t px = MapXScreenX(x), py = MapYScreenY(y);
      const bool in_view = px > Screen.mapleft + 5 && px < Screen.mapright - 5 &&
                           py > Screen.maptop + 5 && py < Screen.mapbottom - 5;
      if (in_view) {
        ASSERT_EQ(CountLit(), 1) << v.name << " at " << x << "," << y;
        ASSERT_NE(Pixel(px, py), 0) << v.name << " at " << x << "," << y << " -> " << px << "," << py;
      } else {
        ASSERT_EQ(CountLit(), 0) << v.name << " at " << x << "," << y;
      }
    }
  }
}

// A wall in view runs between the mapped pixels of its two ends, by ShowWall and by DrawWalls.
TEST_F(PlaceTest, WallsEndAtTheirMappedEnds) {
  std::mt19937 rng(8086);
  for (const View& v : kViews) {
    Screen.scalex = Screen.scaley = v.scale;
    Screen.centrex = v.centrex;
    Screen.centrey = v.centrey;
    std::uniform_int_distribution<int32_t> near(-350 * v.scale, 350 * v.scale);
    auto pick = [&](int32_t centre) {
      return static_cast<int32_t>(static_cast<uint32_t>(centre) + static_cast<uint32_t>(near(rng)));
    };
    for (int n = 0; n < 200; ++n) {
      Twall walls[2];
      std::memset(walls, 0, sizeof walls);
      walls[0].x = pick(v.centrex);
      walls[0].y = pick(v.centrey);
      walls[1].x = pick(v.centrex);
      walls[1].y = pick(v.centrey);
      walls[0].point2 = 1;
      walls[1].point2 = 0;
      walls[0].nextsector = walls[1].nextsector = -1;
      walls[0].nextwall = walls[1].nextwall = -1;
      const int32_t x1 = MapXScreenX(walls[0].x), y1 = MapYScreenY(walls[0].y);
      const int32_t x2 = MapXScreenX(walls[1].x), y2 = MapYScreenY(walls[1].y);
      auto inside = [](int32_t x, int32_t y) {
        return x > Screen.mapleft && x < Screen.mapright && y > Screen.maptop && y < Screen.mapbottom;
      };
      const bool in_view = inside(x1, y1) && inside(x2, y2);
      ClearVideo();
      ShowWall(&walls[0], &walls[1], WALL_DRAW);
      if (!in_view) {
        ASSERT_EQ(CountLit(), 0) << v.name;
        continue;
      }
      ASSERT_NE(Pixel(x1, y1), 0) << v.name << " first end " << x1 << "," << y1;
      ASSERT_NE(Pixel(x2, y2), 0) << v.name << " second end " << x2 << "," << y2;
      const int lit = CountLit();
      // Both walls of the loop are the same line drawn each way: the same ends.
      ClearVideo();
      DrawWalls(walls, 2, 0);
      ASSERT_NE(Pixel(x1, y1), 0) << v.name;
      ASSERT_NE(Pixel(x2, y2), 0) << v.name;
      ASSERT_GE(CountLit(), lit) << v.name;
    }
  }
}

}  // namespace
