// The inspection extras: wall and sector picks, their information lines, links and find, by keys.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "interaction/info.h"
#include "interaction/inspect.h"
#include "interaction/mainloop.h"
#include "interaction/scene.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "view/display.h"
#include "view/sprites.h"
#include "view/walls.h"

namespace {

using scene::AX;
using scene::BX;
using scene::ROW;

// The text a strip row shows, read back from the framebuffer glyph by glyph (pixels of the
// colour are ink); a cell that is no glyph reads as '~', trailing blanks are dropped.
std::string ReadRow(int row, int colour) {
  const int top = 379 + 10 * row;
  std::string s;
  for (int col = 0; col < 78; ++col) {
    uint8_t cell[8];
    for (int y = 0; y < 8; ++y) {
      cell[y] = 0;
      for (int b = 0; b < 8; ++b)
        if (VideoRam[top + y][5 + col * 8 + b] == colour) cell[y] |= static_cast<uint8_t>(0x80 >> b);
    }
    char got = '~';
    for (int c = 32; c < 127; ++c)
      if (std::memcmp(Font8x8[c], cell, 8) == 0) {
        got = static_cast<char>(c);
        break;
      }
    s.push_back(got);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// ---- Information lines ----

struct LinesCase {
  const char* name;
  void (*change)(Tmap*);
  bool wall;
  int32_t index;
  std::vector<std::string> lines;
};

// Two rooms sharing the wall x = 1000 (walls 1 and 7 after linking), a room nested in the first.
Tmap* Rooms() {
  Tmap* m = MapNew();
  const MapPoint a[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
  const MapPoint b[4] = {{1000, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}};
  const MapPoint inner[4] = {{200, 200}, {400, 200}, {400, 400}, {200, 400}};
  MapAddSector(m, a, 4, 8192, -8192);
  MapAddSector(m, b, 4, 4096, -4096);
  MapAddSector(m, inner, 4, 0, -1024);
  MapLinkWalls(m);
  for (int i = 0; i < 3; ++i) {
    Tsprite s = MapSprite(1, 100, 100);
    s.sectnum = static_cast<int16_t>(i == 2 ? 1 : 0);
    MapAddSprite(m, s);
  }
  return m;
}

TEST(InspectLines, WallsAndSectorsInTheirFixedLayout) {
  scene::UseNames("// names\n#define SLIMY_BRICK 7\n#define GLASS 560\n#define end 0\n");
  const LinesCase cases[] = {
      {"one_sided", [](Tmap* m) { m->wall[0].picnum = 7; }, true, 0,
       {"Wall 0  (0,0) -> (1000,0)  length 1000", "point2 1  one-sided  lotag 0  hitag 0",
        "shade 0  pal 0  repeat 8,8  flags 0x0000", "tile 7 SLIMY_BRICK"}},
      {"two_sided_with_tags",
       [](Tmap* m) {
         m->wall[1].lotag = 65535;
         m->wall[1].hitag = 3;
       },
       true, 1,
       {"Wall 1  (1000,0) -> (1000,1000)  length 1000",
        "point2 2  nextwall 7  nextsector 1  lotag 65535  hitag 3",
        "shade 0  pal 0  repeat 8,8  flags 0x0000", "tile 0"}},
      {"masked_flags_and_length_rounded_down",
       [](Tmap* m) {
         m->wall[2].x = 1001;  // (1001,1000) -> (0,1000) after the move of wall 2's point ...
         m->wall[3].y = 999;   // ... to (0,999): sqrt(1001^2 + 1) = 1001.0005
         m->wall[2].cstat = FlagsOf<wallcstat>(0x0071);
         m->wall[2].overpicnum = 560;
         m->wall[2].shade = -8;
         m->wall[2].pal = 4;
         m->wall[2].xrepeat = -1;
       },
       true, 2,
       {"Wall 2  (1001,1000) -> (0,999)  length 1001", "point2 3  one-sided  lotag 0  hitag 0",
        "shade -8  pal 4  repeat -1,8  flags 0x0071 blocking masked one-way hitscan",
        "tile 0  over 560 GLASS"}},
      {"longest_possible",
       [](Tmap* m) {
         m->wall[0].x = INT32_MIN;
         m->wall[0].y = INT32_MIN;
         m->wall[1].x = INT32_MAX;
         m->wall[1].y = INT32_MAX;
       },
       true, 0,
       // sqrt(2) * (2^32 - 1) = 6074000998.5: with it the line would be 79 columns, so the
       // length is left out whole
       {"Wall 0  (-2147483648,-2147483648) -> (2147483647,2147483647)",
        "point2 1  one-sided  lotag 0  hitag 0", "shade 0  pal 0  repeat 8,8  flags 0x0000",
        "tile 0"}},
      {"every_flag_and_the_widest_fields",
       [](Tmap* m) {
         m->wall[0].cstat = FlagsOf<wallcstat>(0xffff);
         m->wall[0].shade = -128;
         m->wall[0].pal = -128;
         m->wall[0].xrepeat = m->wall[0].yrepeat = -128;
         m->wall[0].nextwall = m->wall[0].nextsector = -32768;
         m->wall[0].lotag = m->wall[0].hitag = 65535;
         m->wall[0].picnum = 7;
         m->wall[0].overpicnum = 560;
       },
       true, 0,
       // the flag names stop at the first that would pass column 78
       {"Wall 0  (0,0) -> (1000,0)  length 1000",
        "point2 1  nextwall -32768  nextsector -32768  lotag 65535  hitag 65535",
        "shade -128  pal -128  repeat -128,-128  flags 0xffff blocking two-textures",
        "tile 7 SLIMY_BRICK  over 560 GLASS"}},
      {"point2_outside", [](Tmap* m) { m->wall[3].point2 = -7; }, true, 3,
       {"Wall 3  (0,1000)  (point2 outside the walls)", "point2 -7  one-sided  lotag 0  hitag 0",
        "shade 0  pal 0  repeat 8,8  flags 0x0000", "tile 0"}},
      {"sector", [](Tmap* m) { m->sector[0].floorpicnum = 7; }, false, 0,
       {"Sector 0  walls 0..3 (4)  lotag 0  hitag 0  sprites 2",
        "floor z 8192  ceiling z -8192  height 16384", "floor tile 7 SLIMY_BRICK",
        "ceiling tile 0"}},
      {"sector_run_outside_and_wide_heights",
       [](Tmap* m) {
         m->sector[1].wallptr = 10;
         m->sector[1].floorz = INT32_MAX;
         m->sector[1].ceilingz = INT32_MIN;
         m->sector[1].lotag = 40000;
       },
       false, 1,
       {"Sector 1  walls 10..13 (4) outside the walls  lotag 40000  hitag 0  sprites 1",
        "floor z 2147483647  ceiling z -2147483648  height 4294967295", "floor tile 0",
        "ceiling tile 0"}},
  };
  for (const LinesCase& c : cases) {
    Tmap* m = Rooms();
    c.change(m);
    EXPECT_EQ(c.wall ? WallInfoLines(m, c.index) : SectorInfoLines(m, c.index), c.lines) << c.name;
    MapFree(m);
  }
  scene::DropNames();
}

// Only a tile name is shortened, in the room the numbers leave, its last kept character
// replaced by '~'; one that fits exactly stays whole.
TEST(InspectLines, LongNamesAreShortenedAndNoLineIsForARecordOutsideItsArray) {
  const std::string n71(71, 'N'), n300(300, 'L');
  const std::string header = "// names\n#define " + n300 + " 0\n#define " + n71 +
                             " 1\n#define " + n71 + "X 2\n#define GLASS 560\n#define end 3\n";
  scene::UseNames(header.c_str());
  const struct {
    const char* name;
    void (*change)(Tmap*);
    bool wall;
    size_t line;
    std::string text;
  } cases[] = {
      {"fits_exactly", [](Tmap* m) { m->wall[0].picnum = 1; }, true, 3, "tile 1 " + n71},
      {"one_too_long", [](Tmap* m) { m->wall[0].picnum = 2; }, true, 3,
       "tile 2 " + n71.substr(0, 70) + "~"},
      {"masked_keeps_the_over_number",
       [](Tmap* m) {
         m->wall[0].cstat = FlagsOf<wallcstat>(0x0010);
         m->wall[0].overpicnum = 560;
       },
       true, 3, "tile 0 " + n300.substr(0, 60) + "~  over 560"},
      {"floor_tile", [](Tmap*) {}, false, 2, "floor tile 0 " + n300.substr(0, 64) + "~"},
  };
  for (const auto& c : cases) {
    Tmap* m = Rooms();
    c.change(m);
    const std::vector<std::string> lines = c.wall ? WallInfoLines(m, 0) : SectorInfoLines(m, 2);
    ASSERT_EQ(lines.size(), 4u) << c.name;
    EXPECT_EQ(lines[c.line], c.text) << c.name;
    for (const std::string& l : lines) EXPECT_LE(l.size(), 78u) << c.name << ": " << l;
    // Whole, without the strip's columns (the svg titles, plantool info after the lines).
    const std::vector<std::string> whole =
        c.wall ? WallInfoLines(m, 0, SIZE_MAX) : SectorInfoLines(m, 2, -1, SIZE_MAX);
    EXPECT_EQ(whole[c.line].find('~'), std::string::npos) << c.name;
    MapFree(m);
  }
  Tmap* m = Rooms();
  EXPECT_TRUE(WallInfoLines(m, 12).empty());
  EXPECT_TRUE(WallInfoLines(m, -1).empty());
  EXPECT_TRUE(SectorInfoLines(m, 3).empty());
  MapFree(m);
  scene::DropNames();
}

// ---- Picks ----

class Picks : public testing::Test {
 protected:
  void SetUp() override {
    ResetInspect();
    map = scene::BuildLevel();
    scene::StartView(map);
  }
  void TearDown() override {
    scene::StopView();
    ResetInspect();
    MapFree(map);
  }
  Tmap* map = nullptr;
};

TEST_F(Picks, NearestDrawnWallWithinFourPixelsLowestIndexOnATie) {
  // Sector 0's left wall (wall 3) is at pixel x 258, its top wall (wall 0) at row 152.
  const struct {
    int16_t x, y;
    int32_t wall;
  } cases[] = {
      {258, 192, 3}, {262, 192, 3}, {263, 192, -1},  // 4 pixels away picks, 5 does not
      {258, 152, 0},                                 // the corner: walls 0 and 3 tie
      {255, 149, -1},                                // sqrt(18) beyond the corner: none
      {256, 150, 0},                                 // sqrt(8): the corner again
      {279, 150, 0},                                 // above the top wall
      {320, 192, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WallAtPixel(map, c.x, c.y), c.wall) << c.x << "," << c.y;
  }
  // Only what the view draws: none at wall level 2, none out of view.
  Screen.walllevel = 2;
  EXPECT_EQ(WallAtPixel(map, 258, 192), -1);
  Screen.walllevel = 0;
  Screen.centrex = 20000;  // the rooms are far off the plan now
  EXPECT_EQ(WallAtPixel(map, 258, 192), -1);
}

TEST(SectorPick, SmallestNestedSectorThenLowestIndex) {
  Tmap* m = Rooms();
  const MapPoint twin[4] = {{200, 200}, {400, 200}, {400, 400}, {200, 400}};
  MapAddSector(m, twin, 4, 0, 0);  // sector 3: the same square as sector 2
  ResetInspect();
  EXPECT_EQ(SectorAtPoint(m, {100, 100}), 0);
  EXPECT_EQ(SectorAtPoint(m, {300, 300}), 2);   // inside 0, 2 and 3: 2 and 3 are smaller
  EXPECT_EQ(SectorAtPoint(m, {1000, 500}), 0);  // on the shared wall: inside both, same area
  EXPECT_EQ(SectorAtPoint(m, {1500, 500}), 1);
  EXPECT_EQ(SectorAtPoint(m, {-1, 0}), -1);
  // A broken run gives that sector no inside; the others still answer.
  m->sector[2].wallnum = 30000;
  InspectForget();
  EXPECT_EQ(SectorAtPoint(m, {300, 300}), 3);
  ResetInspect();
  MapFree(m);
}

// Sectors that all list one long run: a 1000-wall loop round the origin listed by 5000
// sectors, which tested one by one would pay 5 million walls, more than a request's budget;
// the last sector, a small square inside, is the answer.
TEST(SectorPick, SectorsListingOneRunAreTestedOnce) {
  constexpr int kLoop = 1000, kShared = 5000;
  Tmap* m = MapNew();
  MapResize(m, kShared + 1, kLoop + 4, 0);
  for (int i = 0; i < kLoop; ++i) {
    Twall& w = m->wall[i];
    w = Twall{};
    const double a = 6.283185307179586 * i / kLoop;
    w.x = static_cast<int32_t>(std::lround(100000 * std::cos(a)));
    w.y = static_cast<int32_t>(std::lround(100000 * std::sin(a)));
    w.point2 = static_cast<int16_t>((i + 1) % kLoop);
    w.nextwall = w.nextsector = -1;
  }
  const int32_t sq[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  for (int k = 0; k < 4; ++k) {
    Twall& w = m->wall[kLoop + k];
    w = Twall{};
    w.x = sq[k][0];
    w.y = sq[k][1];
    w.point2 = static_cast<int16_t>(kLoop + (k + 1) % 4);
    w.nextwall = w.nextsector = -1;
  }
  for (int s = 0; s < kShared; ++s) {
    m->sector[s].wallptr = 0;
    m->sector[s].wallnum = kLoop;
  }
  m->sector[kShared].wallptr = kLoop;
  m->sector[kShared].wallnum = 4;
  ResetInspect();
  EXPECT_EQ(SectorAtPoint(m, {0, 0}), kShared);
  EXPECT_EQ(SectorAtPoint(m, {50000, 0}), 0);  // in the loop only: the lowest of its sectors
  WorkBudget budget;
  SectorAtPoint(m, {0, 0}, &budget);
  EXPECT_FALSE(budget.cut);
  EXPECT_EQ(budget.spent, uint64_t{kLoop} + 4);
  ResetInspect();
  MapFree(m);
}

// The walls the sectors method draws (and so the wall pick may take), found once per level
// without walking every sector's whole run, against the walk the drawing makes.
TEST(WallPick, TheSectorsMethodsWallsAreThoseItsWalkVisits) {
  std::vector<Twall> walls(14, Twall{});
  const int16_t point2[14] = {1, 2, 3, 4, 0, 6, 7, 5, 9, 400, 11, 12, 13, 10};
  for (int i = 0; i < 14; ++i) {
    walls[i].x = 100 * i;
    walls[i].y = (i % 3) * 50;
    walls[i].point2 = point2[i];
    walls[i].nextwall = walls[i].nextsector = -1;
  }
  const int16_t runs[][2] = {{0, 3}, {0, 12}, {2, 1}, {1, 50}, {5, 2}, {6, 1}, {8, 5},
                             {12, 3}, {10, 2}, {-3, 4}, {13, 0}, {11, 2}, {0, 3}};
  Tmap* m = MapNew();
  MapResize(m, static_cast<uint16_t>(std::size(runs)), 14, 0);
  std::copy(walls.begin(), walls.end(), m->wall);
  for (size_t s = 0; s < std::size(runs); ++s) {
    m->sector[s].wallptr = runs[s][0];
    m->sector[s].wallnum = runs[s][1];
  }
  std::vector<uint8_t> want(14, 0);
  WalkEverySectorWall(m, [&want](int32_t w, int32_t) { want[static_cast<size_t>(w)] = 1; });
  scene::StartView(m);
  ResetInspect();
  Screen.drawmethod = SECTORS;
  WallDrawnNow(m, 0);  // builds what the picks need
  EXPECT_EQ(Inspect.inwalk, want);
  scene::StopView();
  ResetInspect();
  MapFree(m);
}

// ---- The keys in the main loop ----

ScriptStep At(int16_t x, int16_t y, std::vector<int> keys = {}) { return {x, y, 0, 0, std::move(keys)}; }

std::vector<int> Typed(const std::string& s) {
  std::vector<int> k;
  for (unsigned char c : s) k.push_back(c);
  return k;
}

// The keys pressed one a reading, the pointer held at (x, y); a reading takes one key at most.
std::vector<ScriptStep> Pressed(int16_t x, int16_t y, const std::vector<int>& keys) {
  std::vector<ScriptStep> steps;
  for (int k : keys) steps.push_back(At(x, y, {k}));
  return steps;
}

std::vector<ScriptStep> Then(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class InspectLoop : public Picks {
 protected:
  void Run(const std::vector<ScriptStep>& steps) {
    ScriptSet(steps);
    testing::internal::CaptureStdout();
    MainLoop(map);
    testing::internal::GetCapturedStdout();
  }
};

TEST_F(InspectLoop, TabPicksWallsHighlightedWithTheirLinesThenSectorsThenSpritesAgain) {
  Run({At(260, 200, {9}), At(260, 200)});
  EXPECT_EQ(Inspect.mode, PICK_WALLS);
  EXPECT_EQ(Inspect.pick, 3);
  EXPECT_EQ(Cursprite, -1);
  EXPECT_EQ(Pixel(258, 200), Colors.spritebox);  // the wall, thick
  EXPECT_EQ(Pixel(259, 200), Colors.spritebox);
  EXPECT_EQ(Pixel(scene::S1_LEFT, 200), 15);     // another wall as drawn
  EXPECT_EQ(ReadRow(1, 11), "Wall 3  (-3000,2000) -> (-3000,-2000)  length 4000");
  EXPECT_EQ(ReadRow(5, 11), "pick: walls");

  // Off the wall the plan is drawn again: the same screen as Tab alone with the pointer away.
  Run({At(320, 300, {9}), At(320, 300)});
  const std::vector<uint8_t> alone = scene::Snapshot();
  Run({At(260, 200, {9}), At(260, 200), At(320, 300)});
  EXPECT_EQ(Inspect.pick, -1);
  EXPECT_EQ(scene::Snapshot(), alone);

  // Sectors: the room under the pointer outlined in the sector colour, its lines shown.
  Run({At(279, 170, {9}), At(279, 170, {9}), At(279, 170)});
  EXPECT_EQ(Inspect.mode, PICK_SECTORS);
  EXPECT_EQ(Inspect.pick, 0);
  EXPECT_EQ(Pixel(258, 200), Colors.sector);
  EXPECT_EQ(ReadRow(1, 11), "Sector 0  walls 0..3 (4)  lotag 0  hitag 0  sprites 1");
  EXPECT_EQ(ReadRow(5, 11), "pick: sectors");

  // A third Tab: sprites, as at start-up, the hover selection running again.
  Run({At(AX, ROW, {9}), At(AX, ROW, {9}), At(AX, ROW, {9}), At(AX, ROW)});
  EXPECT_EQ(Inspect.mode, PICK_SPRITES);
  EXPECT_EQ(Cursprite, scene::A);
  EXPECT_EQ(ReadRow(5, 11), "");
}

TEST_F(InspectLoop, HoverOffKeepsThePickAndSlashPicksUnderThePointer) {
  Run({At(260, 200, {9}), At(260, 200), At(260, 200, {'S'}), At(scene::S1_LEFT, 200)});
  EXPECT_EQ(Inspect.pick, 3);  // hover off: the pick stays
  ASSERT_EQ(Screen.selectsprites, 0);
  Run({At(260, 200, {9}), At(scene::S1_LEFT + 1, 200, {'/'})});
  EXPECT_EQ(Inspect.pick, 7);  // sector 1's left wall
  EXPECT_EQ(Pixel(scene::S1_LEFT, 200), Colors.spritebox);
}

TEST_F(InspectLoop, LinksMarkSharedTagsGreenFreezeThePickAndClear) {
  map->wall[5].hitag = 6;  // sector 1's right wall shares sprite A's lotag
  Run({At(AX, ROW), At(AX, ROW, {'l'}), At(BX, ROW)});
  EXPECT_TRUE(Inspect.linked);
  EXPECT_EQ(Cursprite, scene::A);  // the pointer moved to B, the pick stayed
  EXPECT_EQ(Pixel(scene::S1_RIGHT, 200), MARK_COLOUR);
  EXPECT_EQ(Pixel(scene::S1_RIGHT + 1, 200), MARK_COLOUR);
  EXPECT_EQ(ReadRow(5, 11), "tag links 1: 0 sprites, 1 walls, 0 sectors");

  // The fourth l clears them (after both tags, the lotag only and the hitag only).
  Run(Then(Then({At(AX, ROW)}, Pressed(AX, ROW, {'l', 'l', 'l', 'l'})), {At(BX, ROW)}));
  EXPECT_FALSE(Inspect.linked);
  EXPECT_EQ(Cursprite, scene::B);  // hovering again: B's sector outlined, no mark left
  EXPECT_EQ(Pixel(scene::S1_RIGHT, 200), Colors.sector);
  EXPECT_EQ(ReadRow(5, 11), "");

  // Tab clears them too; l with nothing picked says so.
  Run({At(AX, ROW), At(AX, ROW, {'l'}), At(320, 300, {9}), At(320, 300, {'l'})});
  EXPECT_FALSE(Inspect.linked);
  EXPECT_EQ(Pixel(scene::S1_RIGHT, 200), 15);
  EXPECT_EQ(ReadRow(5, 11), "pick: walls   nothing picked to link");
}

TEST_F(InspectLoop, LAgainNarrowsToTheLotagThenTheHitagThenClears) {
  map->wall[5].hitag = 6;    // A's lotag in a hitag: linked by both tags only
  map->sector[1].lotag = 6;  // A's lotag in a lotag
  map->sprite[scene::B].hitag = 6;
  map->sprite[scene::A].hitag = 1;
  map->sprite[scene::C].hitag = 1;  // A's hitag in a hitag
  const struct {
    int presses;
    const char* row5;
    std::vector<RecordRef> links;
    int wall5;  // the colour of sector 1's right wall, wall 5
  } cases[] = {
      {1, "tag links 4: 2 sprites, 1 walls, 1 sectors",
       {{RECORD_SPRITE, scene::B}, {RECORD_SPRITE, scene::C}, {RECORD_WALL, 5}, {RECORD_SECTOR, 1}},
       MARK_COLOUR},
      {2, "lotag links 1: 0 sprites, 0 walls, 1 sectors", {{RECORD_SECTOR, 1}}, MARK_COLOUR},
      {3, "hitag links 1: 1 sprites, 0 walls, 0 sectors", {{RECORD_SPRITE, scene::C}}, 15},
      {4, "", {}, 10},  // hovering again: B's sector outlined
  };
  for (const auto& c : cases) {
    const std::vector<int> keys(static_cast<size_t>(c.presses), 'l');
    Run(Then(Then({At(AX, ROW)}, Pressed(AX, ROW, keys)), {At(BX, ROW)}));
    EXPECT_EQ(ReadRow(5, 11), c.row5) << c.presses;
    EXPECT_EQ(Inspect.linked, !c.links.empty()) << c.presses;
    std::vector<RecordRef> got;
    for (const Link& k : Inspect.links) got.push_back(k.ref);
    EXPECT_EQ(got, c.links) << c.presses;
    // The pick stays A's all along; the marks are the narrowed links' only.
    EXPECT_EQ(Cursprite, c.links.empty() ? scene::B : scene::A) << c.presses;
    EXPECT_EQ(Pixel(scene::S1_RIGHT, 200), c.wall5) << c.presses;
  }
}

TEST_F(InspectLoop, NAndNStepThroughTheLinksWhileTheyShowElseTheMatches) {
  map->wall[5].hitag = 6;
  map->sector[1].lotag = 6;
  std::vector<int> find = {'f'};
  for (int c : Typed("tag 6")) find.push_back(c);
  find.push_back(13);
  // Links of A (wall 5, then sector 1) and the matches of tag 6 (A, wall 5, sector 1) at once.
  const struct {
    std::vector<int> keys;
    int32_t centrex, centrey;  // where the view centres
    const char* row5;
    int32_t match;  // the current match, which the link steps leave alone
  } cases[] = {
      {{'l', 'n'}, 3000, 0, "tag link 1 of 2: wall 5", -1},
      {{'l', 'n', 'n'}, 2000, 0, "tag link 2 of 2: sector 1", -1},
      {{'l', 'N'}, 2000, 0, "tag link 2 of 2: sector 1", -1},
      {{'l', 'n', 'n', 'n'}, 3000, 0, "tag link 1 of 2: wall 5", -1},
      {{'l', 'n', 'N'}, 2000, 0, "tag link 2 of 2: sector 1", -1},
      {{'l', 'l', 'n'}, 2000, 0, "lotag link 1 of 1: sector 1", -1},
      {{'l', 'l', 'l', 'n'}, 0, 0, "hitag links 0: 0 sprites, 0 walls, 0 sectors", -1},
  };
  for (const auto& c : cases) {
    Screen.centrex = Screen.centrey = 0;  // the start-up view, A under the pointer
    Run(Then({At(AX, ROW)}, Pressed(AX, ROW, c.keys)));
    EXPECT_EQ(Screen.centrex, c.centrex) << c.row5;
    EXPECT_EQ(Screen.centrey, c.centrey) << c.row5;
    EXPECT_EQ(ReadRow(5, 11), c.row5);
    EXPECT_EQ(Inspect.match, c.match) << c.row5;
  }
  // With matches shown, n steps the links while they show and the matches again once l cleared
  // them.
  std::vector<int> keys = {'l'};
  keys.insert(keys.end(), find.begin(), find.end());
  keys.push_back('n');
  Screen.centrex = Screen.centrey = 0;
  Run(Then({At(AX, ROW)}, Pressed(AX, ROW, keys)));
  EXPECT_EQ(Screen.centrex, 3000);  // the first link, wall 5
  EXPECT_EQ(Inspect.match, 0);
  EXPECT_EQ(ReadRow(6, 14), "match 1 of 3");
  keys.insert(keys.end(), {'l', 'l', 'l', 'n'});
  Screen.centrex = Screen.centrey = 0;
  Run(Then({At(AX, ROW)}, Pressed(AX, ROW, keys)));
  EXPECT_FALSE(Inspect.linked);
  EXPECT_EQ(Inspect.match, 1);  // wall 5 as the second match
  EXPECT_EQ(Screen.centrex, 3000);
  EXPECT_EQ(ReadRow(6, 14), "match 2 of 3");
}

TEST_F(InspectLoop, FindMarksCentresAndStepsBothWaysWrapping) {
  map->wall[5].hitag = 6;
  std::vector<int> find = {'f'};
  for (int c : Typed("tag 6")) find.push_back(c);
  find.push_back(13);
  Run({At(320, 300, find)});
  ASSERT_EQ(Inspect.matches.size(), 2u);  // sprite A, then wall 5
  EXPECT_EQ(Screen.centrex, -2000);        // on sprite A
  EXPECT_EQ(Screen.centrey, 0);
  EXPECT_EQ(ReadRow(6, 14), "match 1 of 2");
  EXPECT_EQ(Pixel(314, 187), MARK_COLOUR);  // the corner of the box around A, at the centre now

  Run({At(320, 300, find), At(320, 300, {'n'})});
  EXPECT_EQ(Screen.centrex, 3000);  // the wall's midpoint
  EXPECT_EQ(Screen.centrey, 0);
  EXPECT_EQ(ReadRow(6, 14), "match 2 of 2");
  Run({At(320, 300, find), At(320, 300, {'N'})});  // back from the first: the last
  EXPECT_EQ(Screen.centrex, 3000);
  Run({At(320, 300, find), At(320, 300, {'n'}), At(320, 300, {'n'})});  // on past the last
  EXPECT_EQ(Screen.centrex, -2000);
  EXPECT_EQ(ReadRow(6, 14), "match 1 of 2");
}

// Every link and match marks its walls in one colour, so a wall many of them hold is drawn once:
// the screen is the one each mark drawn in turn gives, with the plan whole or cut at the frame.
TEST_F(InspectLoop, MarksOfRecordsSharingWallsAreEachMarkDrawnInTurn) {
  // Sectors 2 and 3 list sector 0's walls; sector 4 runs from wall 5 past the end of the walls
  // (the part inside is marked), the only mark on sector 1's walls 5..7.
  const std::vector<Tsector> sectors(map->sector, map->sector + map->numsectors);
  const std::vector<Twall> walls(map->wall, map->wall + map->numwalls);
  const std::vector<Tsprite> sprites(map->sprite, map->sprite + map->numsprites);
  MapResize(map, 5, static_cast<uint16_t>(walls.size()), static_cast<uint16_t>(sprites.size()));
  std::copy(sectors.begin(), sectors.end(), map->sector);
  std::copy(walls.begin(), walls.end(), map->wall);
  std::copy(sprites.begin(), sprites.end(), map->sprite);
  map->sector[2] = map->sector[0];
  map->sector[3] = map->sector[0];
  map->sector[4] = map->sector[0];
  map->sector[4].wallptr = 5;
  map->sector[4].wallnum = 20;
  const std::vector<RecordRef> marks = {{RECORD_SPRITE, 0}, {RECORD_WALL, 1}, {RECORD_WALL, 5},
                                        {RECORD_SECTOR, 0}, {RECORD_SECTOR, 2}, {RECORD_SECTOR, 3},
                                        {RECORD_SECTOR, 4}};
  // The whole plan in view; then cut at the frame, which the rooms' outer walls reach past.
  for (const auto& [clip, scale] : {std::pair<int16_t, int32_t>{0, 12}, {1, 8}}) {
    Screen.clipframe = clip;
    SetScale(scale);
    ResetInspect();
    RedrawAll(map);
    const std::vector<uint8_t> plain = scene::Region(0, 0, 639, 384);
    const PlanClip pc = BeginPlanClip();
    for (const RecordRef& r : marks) {
      if (r.kind == RECORD_SPRITE) MarkSprite(&map->sprite[r.index], MARK_COLOUR);
      if (r.kind == RECORD_SECTOR) MarkSector(&map->sector[r.index], map->wall, map->numwalls, MARK_COLOUR);
      if (r.kind == RECORD_WALL) {
        SetWallMarkColour(MARK_COLOUR);
        const Twall& w = map->wall[r.index];
        ShowWall(&w, &map->wall[w.point2], WALL_MARK);
      }
    }
    EndPlanClip(pc);
    const std::vector<uint8_t> want = scene::Region(0, 0, 639, 384);
    Inspect.matches = {marks.begin(), marks.begin() + 4};
    Inspect.linked = true;
    for (size_t k = 4; k < marks.size(); ++k) Inspect.links.push_back({marks[k], LINK_LOTAG});
    RedrawAll(map);
    EXPECT_EQ(scene::Region(0, 0, 639, 384), want) << "clip " << clip;
    EXPECT_FALSE(Inspect.partial);
    EXPECT_NE(want, plain) << "clip " << clip;  // the marks show
  }
}

TEST_F(InspectLoop, ThePromptTakesEveryKeyEditsAndClosesOnEsc) {
  std::vector<int> keys = {'f'};
  for (int c : Typed("+-ssx")) keys.push_back(c);
  keys.insert(keys.end(), {8, 8, 8, 0, 72});  // Backspace thrice, then Up: nothing for the prompt
  Run({At(320, 300, keys)});
  EXPECT_EQ(Inspect.input, "+-");
  EXPECT_EQ(Screen.scalex, 49);
  EXPECT_EQ(Screen.spritelevel, 5);
  EXPECT_EQ(Screen.centrey, 0);
  EXPECT_EQ(ReadRow(6, 14), "find: +-_");
  // The script ran out while the prompt was open, which stands for closing the window: the loop
  // ended all the same, in the pass after the ten codes.
  EXPECT_FALSE(Inspect.prompt);
  EXPECT_EQ(ScriptReads(), 11);

  // Esc closes the prompt only; the next Esc leaves.
  ScriptSet({At(320, 300, {'f', 27}), At(320, 300, {'+'})});
  testing::internal::CaptureStdout();
  MainLoop(map);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(Inspect.prompt);
  EXPECT_EQ(Screen.scalex, 40);
  EXPECT_EQ(ReadRow(6, 14), "");

  // A query that does not parse says so; nothing is marked.
  Run({At(320, 300, {'f', 'z', 13})});
  EXPECT_TRUE(Inspect.matches.empty());
  EXPECT_EQ(ReadRow(6, 14).substr(0, 25), "bad query: unknown word z");
  Run({At(320, 300, {'f', 't', 'a', 'g', ' ', '9', 13})});
  EXPECT_EQ(ReadRow(6, 14), "no match");
  // A record number outside its array is told as plantool tells it, not as a query that found
  // nothing.
  std::vector<int> outside = {'f'};
  for (int c : Typed("tag 9 wall 700")) outside.push_back(c);
  outside.push_back(13);
  Run({At(320, 300, outside)});
  EXPECT_TRUE(Inspect.matches.empty());
  EXPECT_EQ(ReadRow(6, 14), "wall 700 is outside the wall array " + Span(map->numwalls));

  // The prompt keeps PROMPT_MAX bytes: what is typed past them is dropped, so the query run is
  // the kept one ("tag 6" and spaces), not one with the last word on it.
  map->wall[5].hitag = 6;
  std::string kept = "tag 6";
  kept.resize(PROMPT_MAX, ' ');
  std::vector<int> typed = {'f'};
  for (int c : Typed(kept + " z")) typed.push_back(c);
  Run({At(320, 300, typed)});
  EXPECT_EQ(Inspect.input, kept);
  typed.push_back(13);
  Run({At(320, 300, typed)});
  EXPECT_EQ(Inspect.matches.size(), 2u);
  EXPECT_EQ(ReadRow(6, 14), "match 1 of 2");
}

TEST_F(InspectLoop, PointerCommandsRunWhileThePromptIsOpen) {
  Run({At(AX, ROW, {'f'}), At(AX, ROW)});
  EXPECT_EQ(Cursprite, scene::A);  // hover still selects
  EXPECT_EQ(ReadRow(6, 14), "find: _");  // drawn again after the information line
}

}  // namespace
