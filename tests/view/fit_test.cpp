// The whole-level view: every point shown through the view's own mappings, at the smallest such scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/fit.h"
#include "view/view.h"

namespace {

constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;

class FitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map = MapNew();
    Tplayerstart ps{};
    OpenPlanScreen(&ps);
  }
  void TearDown() override {
    closegraph();
    MapFree(map);
  }

  void Room(int32_t x, int32_t y, int32_t w, int32_t h) {
    const MapPoint p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    MapAddSector(map, p, 4, 0, 0);
  }
  void Sprite(int32_t x, int32_t y) { MapAddSprite(map, MapSprite(1, x, y)); }

  // Whether, with the view as it is set, every wall point maps strictly inside the frame and
  // every sprite more than 5 pixels inside it; names the first point that does not.
  std::string Shows() const {
    for (uint32_t i = 0; i < map->numwalls; ++i) {
      const int32_t px = MapXScreenX(map->wall[i].x), py = MapYScreenY(map->wall[i].y);
      if (!(px > Screen.mapleft && px < Screen.mapright && py > Screen.maptop && py < Screen.mapbottom))
        return "wall " + std::to_string(i) + " at pixel " + std::to_string(px) + "," + std::to_string(py);
    }
    for (uint32_t i = 0; i < map->numsprites; ++i) {
      const int32_t px = MapXScreenX(map->sprite[i].x), py = MapYScreenY(map->sprite[i].y);
      if (!(px > Screen.mapleft + 5 && px < Screen.mapright - 5 && py > Screen.maptop + 5 &&
            py < Screen.mapbottom - 5))
        return "sprite " + std::to_string(i) + " at pixel " + std::to_string(px) + "," + std::to_string(py);
    }
    return "";
  }

  // The fit shows everything, and one scale less (when there is one) does not.
  void ExpectSmallestShowingScale() {
    const Tfit f = FitLevel(map);
    ApplyFit(f);
    EXPECT_EQ(Screen.scalex, f.scale);
    EXPECT_EQ(Screen.scaley, f.scale);
    EXPECT_EQ(Shows(), "") << "scale " << f.scale;
    if (f.scale > 2) {
      SetScale(f.scale - 1);
      EXPECT_NE(Shows(), "") << "scale " << f.scale - 1 << " shows everything too";
    }
  }

  Tmap* map = nullptr;
};

TEST_F(FitTest, FarApartRoomsAreAllShownAtTheSmallestScale) {
  Room(-1000000, -20000, 3000, 3000);
  Room(2500000, 400000, 4000, 2500);
  Room(10, 10, 5, 5);
  ExpectSmallestShowingScale();
  const Tfit f = FitLevel(map);
  // Centred on the box of the rooms, not on the player start.
  EXPECT_EQ(f.centrex, (-1000000 + 2504000) / 2);
  EXPECT_EQ(f.centrey, (-20000 + 402500) / 2);
  EXPECT_GT(f.scale, 49);
  EXPECT_LT(f.scale, MAXSCALE);
}

TEST_F(FitTest, EmptyLevelCentresOnThePlayerStartAtTheStartUpScale) {
  map->playerstart.posx = 123456;
  map->playerstart.posy = -7890;
  const Tfit f = FitLevel(map);
  EXPECT_EQ(f.centrex, 123456);
  EXPECT_EQ(f.centrey, -7890);
  EXPECT_EQ(f.scale, 49);
}

TEST_F(FitTest, SpritesCountWithTheirFivePixelMargin) {
  // A sprite well outside the room decides the scale; alone, the room would need far less.
  Room(0, 0, 1000, 1000);
  Sprite(200000, 500);
  ExpectSmallestShowingScale();
  const Tfit with_sprite = FitLevel(map);
  Tmap* room = MapNew();
  const MapPoint p[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  MapAddSector(room, p, 4, 0, 0);
  EXPECT_LT(FitLevel(room).scale, with_sprite.scale);
  MapFree(room);
}

TEST_F(FitTest, OnePointTakesTheClosestScale) {
  Sprite(-5, 77);
  const Tfit f = FitLevel(map);
  EXPECT_EQ(f.centrex, -5);
  EXPECT_EQ(f.centrey, 77);
  EXPECT_EQ(f.scale, 2);
  ApplyFit(f);
  EXPECT_EQ(Shows(), "");
}

TEST_F(FitTest, CoordinatesNearTheLimitsTakeTheBoundCentredOnTheBox) {
  struct Row {
    const char* name;
    int32_t x1, y1, x2, y2;
    int32_t centrex, centrey;
  };
  const Row rows[] = {
      {"the whole 32-bit range", kMin, kMin, kMax, kMax, -1, -1},
      {"a far corner, wider than the bound holds", kMax - 30000000, kMax - 10, kMax, kMax, kMax - 15000000,
       kMax - 5},
      {"both ends of x, one y", kMin, 0, kMax, 0, -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MapResize(map, 0, 2, 0);
    map->wall[0].x = r.x1;
    map->wall[0].y = r.y1;
    map->wall[1].x = r.x2;
    map->wall[1].y = r.y2;
    const Tfit f = FitLevel(map);
    EXPECT_EQ(f.scale, MAXSCALE);
    EXPECT_EQ(f.centrex, r.centrex);
    EXPECT_EQ(f.centrey, r.centrey);
    ApplyFit(f);
    EXPECT_NE(Shows(), "");  // the bound cannot hold them: that is why it was taken
  }
  // Near the limit but small enough for a scale below the bound: found exactly, no wrap.
  MapResize(map, 0, 2, 0);
  map->wall[0].x = kMax - 4000000;
  map->wall[0].y = kMin;
  map->wall[1].x = kMax;
  map->wall[1].y = kMin + 1000000;
  ExpectSmallestShowingScale();
  EXPECT_LT(FitLevel(map).scale, MAXSCALE);
}

TEST_F(FitTest, RandomLevelsAreShownAtTheSmallestScale) {
  std::mt19937 rng(7);
  for (int n = 0; n < 300; ++n) {
    const int32_t span = std::uniform_int_distribution<int32_t>(1, 10000000)(rng);
    const int32_t base = std::uniform_int_distribution<int32_t>(kMin / 2, kMax / 2)(rng);
    std::uniform_int_distribution<int32_t> at(base, base + span);
    const int walls = std::uniform_int_distribution<int>(0, 6)(rng);
    const int sprites = std::uniform_int_distribution<int>(walls == 0 ? 1 : 0, 6)(rng);
    MapResize(map, 0, static_cast<uint16_t>(walls), 0);
    for (int i = 0; i < walls; ++i) {
      map->wall[i].x = at(rng);
      map->wall[i].y = at(rng);
    }
    for (int i = 0; i < sprites; ++i) Sprite(at(rng), at(rng));
    SCOPED_TRACE("level " + std::to_string(n));
    ExpectSmallestShowingScale();
  }
}

}  // namespace
