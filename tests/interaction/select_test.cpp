// Sprite selection: the hit square, the lowest index, far and wrapping distances, and the highlight moves on the screen.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "interaction/select.h"
#include "platform/pointer.h"
#include "interaction/scene.h"
#include "view/display.h"
#include "view/walls.h"

namespace {

struct HitCase {
  const char* name;
  std::vector<MapPoint> sprites;
  MapPoint point;
  int32_t expected;
};

// Failures name the case.
[[maybe_unused]] void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

const HitCase kHitCases[] = {
    {"no_sprites", {}, {0, 0}, -1},
    {"corner_at_100_is_in", {{1100, 2100}}, {1000, 2000}, 0},
    {"corner_at_minus_100_is_in", {{900, 1900}}, {1000, 2000}, 0},
    {"x_at_101_is_out", {{1101, 2000}}, {1000, 2000}, -1},
    {"x_at_minus_101_is_out", {{899, 2000}}, {1000, 2000}, -1},
    {"y_at_101_is_out", {{1000, 2101}}, {1000, 2000}, -1},
    {"square_not_circle", {{1100, 1900}}, {1000, 2000}, 0},
    {"lowest_index_wins_over_nearer", {{1090, 2090}, {1000, 2000}}, {1000, 2000}, 0},
    {"first_in_range_after_misses", {{5000, 0}, {0, 5000}, {30, -30}, {0, 0}}, {0, 0}, 2},
    {"65536_away_is_not_hit", {{65536, 0}}, {0, 0}, -1},
    {"65536_away_in_y_is_not_hit", {{7, 65536 + 7}}, {7, 7}, -1},
    // A 32-bit difference would wrap to -96 here; the true distance is over 4 billion.
    {"opposite_ends_are_not_hit", {{INT32_MAX - 47, 0}}, {INT32_MIN + 48, 0}, -1},
    {"opposite_ends_in_y_are_not_hit", {{0, INT32_MIN + 10}}, {0, INT32_MAX - 10}, -1},
    {"edge_of_the_range_is_hit", {{INT32_MIN, INT32_MAX}}, {INT32_MIN + 100, INT32_MAX - 100}, 0},
};

class GetSpriteNumTable : public testing::TestWithParam<HitCase> {};

TEST_P(GetSpriteNumTable, Hit) {
  const HitCase& c = GetParam();
  Tmap* map = MapNew();
  for (const MapPoint& p : c.sprites) MapAddSprite(map, MapSprite(1, p.x, p.y));
  EXPECT_EQ(GetSpriteNum(c.point.x, c.point.y, map), c.expected);
  MapFree(map);
}

INSTANTIATE_TEST_SUITE_P(Select, GetSpriteNumTable, testing::ValuesIn(kHitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Selection on the screen, over the level of scene.h.
class SelectSpriteTest : public testing::Test {
 protected:
  void SetUp() override {
    map = scene::BuildLevel();
    scene::StartView(map);
  }
  void TearDown() override {
    scene::StopView();
    MapFree(map);
  }
  // Selection-box pixels (colour 12) near a sprite's pixel position.
  static int BoxPixels(int x, int y) { return CountColour(12, x - 8, y - 8, x + 8, y + 8); }
  void PointAt(int x, int y) {
    Mousex = static_cast<int16_t>(x);
    Mousey = static_cast<int16_t>(y);
  }
  Tmap* map = nullptr;
};

TEST_F(SelectSpriteTest, EmptyLevelSelectsNothing) {
  Tmap* empty = MapNew();
  PointAt(319, 192);
  EXPECT_EQ(SelectSprite(empty), 0);
  EXPECT_EQ(Cursprite, -1);
  MapFree(empty);
}

TEST_F(SelectSpriteTest, NothingToASprite) {
  ASSERT_EQ(BoxPixels(scene::AX, scene::ROW), 0);
  PointAt(scene::AX, scene::ROW);
  EXPECT_EQ(SelectSprite(map), 1);
  EXPECT_EQ(Cursprite, scene::A);
  EXPECT_GT(BoxPixels(scene::AX, scene::ROW), 0);
  EXPECT_EQ(Pixel(scene::AX, scene::ROW), 14);  // the sprite is drawn again over its box
  EXPECT_EQ(PointerHideDepth(), 0);             // hidden for the change, shown again
}

TEST_F(SelectSpriteTest, StayingOnTheSpriteDrawsNothing) {
  PointAt(scene::AX, scene::ROW);
  ASSERT_EQ(SelectSprite(map), 1);
  ClearVideo();
  PointAt(scene::AX + 1, scene::ROW - 1);  // 49 map units further, still within range
  EXPECT_EQ(SelectSprite(map), 0);
  EXPECT_EQ(Cursprite, scene::A);
  EXPECT_EQ(CountLit(), 0);
}

TEST_F(SelectSpriteTest, FromAStraightToB) {
  PointAt(scene::AX, scene::ROW);
  ASSERT_EQ(SelectSprite(map), 1);
  ShowSector(&map->sector[0], map->wall, map->numwalls);  // the outline the main loop draws
  ASSERT_EQ(Pixel(scene::S0_LEFT, scene::ROW), 10);
  PointAt(scene::BX, scene::ROW);
  EXPECT_EQ(SelectSprite(map), 1);
  EXPECT_EQ(Cursprite, scene::B);
  EXPECT_EQ(BoxPixels(scene::AX, scene::ROW), 0);
  EXPECT_GT(BoxPixels(scene::BX, scene::ROW), 0);
  EXPECT_EQ(Pixel(scene::S0_LEFT, scene::ROW), 15);  // A's sector in its own colours again
  EXPECT_EQ(Pixel(scene::AX, scene::ROW), 14);       // and A itself still drawn
}

TEST_F(SelectSpriteTest, FromAToEmptySpace) {
  PointAt(scene::AX, scene::ROW);
  ASSERT_EQ(SelectSprite(map), 1);
  ShowSector(&map->sector[0], map->wall, map->numwalls);
  PointAt(100, 300);
  EXPECT_EQ(SelectSprite(map), 0);
  EXPECT_EQ(Cursprite, -1);
  EXPECT_EQ(BoxPixels(scene::AX, scene::ROW), 0);
  EXPECT_EQ(Pixel(scene::S0_LEFT, scene::ROW), 15);
  EXPECT_EQ(PointerHideDepth(), 0);
}

TEST_F(SelectSpriteTest, SpriteOutsideEverySectorIsSelectedAndLeft) {
  PointAt(scene::CX, scene::CY);
  EXPECT_EQ(SelectSprite(map), 1);
  EXPECT_EQ(Cursprite, scene::C);
  EXPECT_GT(BoxPixels(scene::CX, scene::CY), 0);
  ClearVideo();
  PointAt(100, 300);
  EXPECT_EQ(SelectSprite(map), 0);
  EXPECT_EQ(Pixel(scene::CX, scene::CY), 11);  // C drawn again
  EXPECT_EQ(CountColour(15), 0);                // and no sector's walls
}

TEST_F(SelectSpriteTest, StaleSelectionBeyondTheArrayIsLeftAlone) {
  Cursprite = 500;  // not a sprite of this level
  PointAt(scene::BX, scene::ROW);
  EXPECT_EQ(SelectSprite(map), 1);
  EXPECT_EQ(Cursprite, scene::B);
}

// What a new selection shows (the hover's drawing, and plantool render --select's): the box,
// the information line and the sector outline, once; nothing for no sprite or one that stays.
TEST_F(SelectSpriteTest, ShowSelectionDrawsANewSelectionOnce) {
  struct Row {
    const char* name;
    int32_t before, n;
    int16_t result, cursprite;
    int x, y;      // the pixel of the shown sprite, for its box
    bool outline;  // sector 0's left wall in the outline colour
  };
  const Row rows[] = {
      {"a sprite in its sector", -1, scene::A, 1, scene::A, scene::AX, scene::ROW, true},
      {"a sprite outside every sector", -1, scene::C, 1, scene::C, scene::CX, scene::CY, false},
      {"the selected sprite again", scene::A, scene::A, 0, scene::A, 0, 0, false},
      {"no sprite", -1, -1, 0, -1, 0, 0, false},
      {"past the array", -1, 3, 0, -1, 0, 0, false},
      {"beyond a selection's 16 bits", -1, 40000, 0, -1, 0, 0, false},
  };
  scene::UseNames("// names\n#define MARKERGLOW 1\n");
  for (const Row& r : rows) {
    ShowSelection(map, r.before);
    ClearVideo();
    EXPECT_EQ(ShowSelection(map, r.n), r.result) << r.name;
    EXPECT_EQ(Cursprite, r.cursprite) << r.name;
    if (r.result == 0) {
      EXPECT_EQ(CountLit(), 0) << r.name;
    } else {
      EXPECT_GT(BoxPixels(r.x, r.y), 0) << r.name;
      EXPECT_GT(CountColour(11, 5, 389, 634, 479), 0) << r.name << ": the information line";
    }
    EXPECT_EQ(Pixel(scene::S0_LEFT, scene::ROW) == 10, r.outline) << r.name;
    EXPECT_EQ(CountColour(10, 309, 243, 329, 263), 0) << r.name << ": sector 2 is no sector";
    ShowSelection(map, -1);
  }
  scene::DropNames();
}

TEST(SelectSpriteWide, IndexAbove32767CannotBeHeld) {
  // Sprites 0..39998 lie far away; only sprite 39999 is under the pointer.
  Tmap* map = MapNew();
  MapResize(map, 0, 0, 40000);
  for (int i = 0; i < 40000; ++i) map->sprite[i] = MapSprite(1, 1000000, 1000000);
  map->sprite[39999] = MapSprite(1, 0, 0);
  scene::StartView(map);
  ClearVideo();  // only what the selection draws counts
  Mousex = 319;
  Mousey = 192;
  EXPECT_EQ(GetSpriteNum(0, 0, map), 39999);
  EXPECT_EQ(SelectSprite(map), 0);
  EXPECT_EQ(Cursprite, -1);
  EXPECT_EQ(CountLit(), 0);
  // Sprite 32767 is the highest index a selection holds.
  map->sprite[32767] = MapSprite(1, 0, 0);
  EXPECT_EQ(SelectSprite(map), 1);
  EXPECT_EQ(Cursprite, 32767);
  scene::StopView();
  MapFree(map);
}

}  // namespace
