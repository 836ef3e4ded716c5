// Sprite insertion and the sector under a point, including levels whose indices point anywhere.
#include "map/insert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "map/mapbuild.h"
#include "map/mapio.h"

namespace {

bool SameBytes(const Tsprite& a, const Tsprite& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A sprite whose every byte is set, so a copy that drops or moves bytes shows.
Tsprite Marked(uint8_t seed) {
  Tsprite s;
  auto* b = reinterpret_cast<unsigned char*>(&s);
  for (size_t i = 0; i < sizeof s; ++i) b[i] = static_cast<unsigned char>(seed + i * 7);
  return s;
}

// Appends a closed loop of walls (point2 runs round the loop) and returns its first index.
int AddLoop(std::vector<Twall>& walls, const std::vector<MapPoint>& points) {
  int first = static_cast<int>(walls.size());
  for (size_t i = 0; i < points.size(); ++i) {
    Twall w;
    std::memset(&w, 0, sizeof w);
    w.x = points[i].x;
    w.y = points[i].y;
    w.point2 = static_cast<int16_t>(first + (i + 1) % points.size());
    w.nextwall = -1;
    w.nextsector = -1;
    walls.push_back(w);
  }
  return first;
}

struct Run {
  int16_t wallptr;
  int16_t wallnum;
  int32_t floorz;
};

// A level of exactly these sectors and walls, as a file could hold them.
Tmap* RawLevel(const std::vector<Run>& runs, const std::vector<Twall>& walls) {
  Tmap* map = MapNew();
  MapResize(map, static_cast<uint16_t>(runs.size()), static_cast<uint16_t>(walls.size()), 0);
  for (size_t s = 0; s < runs.size(); ++s) {
    map->sector[s].wallptr = runs[s].wallptr;
    map->sector[s].wallnum = runs[s].wallnum;
    map->sector[s].floorz = runs[s].floorz;
  }
  if (!walls.empty()) std::memcpy(map->wall, walls.data(), walls.size() * sizeof(Twall));
  return map;
}

TEST(InsertSprite, IntoAnEmptyLevelGivesIndexZero) {
  Tmap* map = MapNew();
  Tsprite s = Marked(3);
  InsertSprite(map, &s);
  ASSERT_EQ(map->numsprites, 1);
  EXPECT_TRUE(SameBytes(map->sprite[0], s));
  MapFree(map);
}

TEST(InsertSprite, KeepsEveryEarlierSpriteAndReleasesTheOldBlock) {
  Tmap* map = MapNew();
  for (uint8_t i = 0; i < 5; ++i) MapAddSprite(map, Marked(static_cast<uint8_t>(i * 40)));
  Tsprite* old = map->sprite;
  Tsprite extra = Marked(201);
  InsertSprite(map, &extra);
  ASSERT_EQ(map->numsprites, 6);
  for (uint8_t i = 0; i < 5; ++i)
    EXPECT_TRUE(SameBytes(map->sprite[i], Marked(static_cast<uint8_t>(i * 40)))) << int(i);
  EXPECT_TRUE(SameBytes(map->sprite[5], extra));
  // The old block went back to the allocator; the new one is released at the end.
  EXPECT_EQ(FPFreeMem(old), -1);
  MapFree(map);
}

TEST(InsertSprite, AFullArrayIsLeftUnchanged) {
  // One more would wrap the 16-bit count to 0 and lose all 65535 sprites.
  Tmap* map = MapNew();
  MapResize(map, 0, 0, 65535);
  map->sprite[65534] = Marked(9);
  Tsprite* before = map->sprite;
  Tsprite extra = Marked(77);
  InsertSprite(map, &extra);
  CreateSprite(map, 1, 181, 14, 0, 0);
  EXPECT_EQ(map->numsprites, 65535);
  EXPECT_EQ(map->sprite, before);
  EXPECT_TRUE(SameBytes(map->sprite[65534], Marked(9)));
  MapFree(map);
}

// Two rooms side by side; the sprites already there sit in them.
Tmap* TwoRooms() {
  Tmap* map = MapNew();
  MapPoint west[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  MapPoint east[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  MapAddSector(map, west, 4, 8192, 0);
  MapAddSector(map, east, 4, -4096, -20000);
  MapLinkWalls(map);
  for (int i = 0; i < 3; ++i) MapAddSprite(map, Marked(static_cast<uint8_t>(i + 1)));
  return map;
}

TEST(CreateSprite, AppendsTheGivenTileTagsAndPosition) {
  Tmap* map = TwoRooms();
  CreateSprite(map, 1, 181, 14, 1500, 300);
  CreateSprite(map, 1, 181, 14, 1500, 300);
  ASSERT_EQ(map->numsprites, 5);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(SameBytes(map->sprite[i], Marked(static_cast<uint8_t>(i + 1))));
  const Tsprite& s = map->sprite[3];
  EXPECT_EQ(s.picnum, 1);
  EXPECT_EQ(s.lotag, 181);
  EXPECT_EQ(s.hitag, 14);
  EXPECT_EQ(s.x, 1500);
  EXPECT_EQ(s.y, 300);
  EXPECT_TRUE(SameBytes(map->sprite[4], s));
  MapFree(map);
}

TEST(CreateSprite, OpenFieldsMakeAVisibleSpriteInTheSectorUnderIt) {
  struct Case {
    int32_t x, y;
    int16_t sectnum;
    int32_t z;
  } cases[] = {{100, 100, 0, 8192}, {2000, 1000, 1, -4096}, {5000, 5000, -1, 0}, {-1, 500, -1, 0}};
  for (const auto& c : cases) {
    Tmap* map = TwoRooms();
    CreateSprite(map, 700, 65535, 32768, c.x, c.y);
    const Tsprite& s = map->sprite[3];
    EXPECT_EQ(s.sectnum, c.sectnum) << c.x << "," << c.y;
    EXPECT_EQ(s.z, c.z) << c.x << "," << c.y;
    EXPECT_EQ(s.lotag, 65535);
    EXPECT_EQ(s.hitag, 32768);
    EXPECT_EQ(s.xrepeat, 64);
    EXPECT_EQ(s.yrepeat, 64);
    EXPECT_EQ(FlagWord(s.cstat), 0);
    EXPECT_EQ(s.pal, 0);
    EXPECT_EQ(s.shade, 0);
    EXPECT_EQ(s.clipdist, 32);
    EXPECT_EQ(s.owner, -1);
    EXPECT_EQ(s.ang, 0);
    EXPECT_EQ(s.statnum, 0);
    EXPECT_EQ(s.xvel | s.yvel | s.zvel | s.extra | s.filler | s.xoffset | s.yoffset, 0);
    MapFree(map);
  }
}

TEST(SectorOfPoint, FindsTheFirstSectorWhoseLoopsHoldThePoint) {
  std::vector<Twall> walls;
  int square = AddLoop(walls, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  int ell = AddLoop(walls,
                    {{2000, 0}, {4000, 0}, {4000, 1000}, {3000, 1000}, {3000, 2000}, {2000, 2000}});
  int overlap = AddLoop(walls, {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}});
  int outer = AddLoop(walls, {{0, 3000}, {3000, 3000}, {3000, 6000}, {0, 6000}});
  AddLoop(walls, {{1000, 4000}, {1000, 5000}, {2000, 5000}, {2000, 4000}});  // the hole
  Tmap* map = RawLevel({{static_cast<int16_t>(square), 4, 0},
                        {static_cast<int16_t>(ell), 6, 0},
                        {static_cast<int16_t>(overlap), 4, 0},
                        {static_cast<int16_t>(outer), 8, 0}},
                       walls);
  struct Case {
    const char* what;
    int32_t x, y;
    int16_t sector;
  } cases[] = {
      {"inside the square", 10, 990, 0},
      {"in both square and overlap: first wins", 700, 700, 0},
      {"overlap only", 1400, 1400, 2},
      {"foot of the L", 3500, 500, 1},
      {"leg of the L", 2500, 1900, 1},
      {"notch of the L", 3500, 1500, -1},
      {"ring around the hole", 500, 4500, 3},
      {"inside the hole", 1500, 4500, -1},
      {"level with a vertex, outside", -10, 1000, -1},
      {"far away", 100000, -100000, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SectorOfPoint(map, c.x, c.y), c.sector) << c.what;
  MapFree(map);
}

TEST(SectorOfPoint, BadIndicesAreSkipped) {
  std::vector<Twall> walls;
  AddLoop(walls, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  int broken = AddLoop(walls, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  walls[broken + 1].point2 = -7;  // its right edge leads nowhere
  Tmap* map = RawLevel(
      {
          {-5, 4, 0},     // run before the array
          {100, 4, 0},    // run after the array
          {0, -1, 0},     // negative wall count
          {0, 0, 0},      // no walls
          {6, 32767, 0},  // run that leaves the array
          {-32768, -32768, 0},
          {static_cast<int16_t>(broken), 4, 0},  // edge with a bad point2: no crossing
          {0, 4, 7},                             // the good square
      },
      walls);
  EXPECT_EQ(SectorOfPoint(map, 50, 50), 7);
  EXPECT_EQ(SectorOfPoint(map, 500, 500), -1);
  CreateSprite(map, 1, 181, 14, 50, 50);
  EXPECT_EQ(map->sprite[0].sectnum, 7);
  EXPECT_EQ(map->sprite[0].z, 7);
  MapFree(map);
}

TEST(SectorOfPoint, ExtremeCoordinatesNeedNoOverflow) {
  std::vector<Twall> walls;
  // A triangle over the whole coordinate range: the part above the diagonal y = x.
  AddLoop(walls, {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}});
  Tmap* map = RawLevel({{0, 3, 0}}, walls);
  struct Case {
    int32_t x, y;
    int16_t sector;
  } cases[] = {
      {0, 5, 0},
      {5, 0, -1},
      {INT32_MIN + 1, INT32_MAX - 1, 0},
      {INT32_MAX - 1, INT32_MIN + 1, -1},
      {-2000000000, 2000000000, 0},
      {2000000000, -2000000000, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SectorOfPoint(map, c.x, c.y), c.sector) << c.x << "," << c.y;
  MapFree(map);
}

}  // namespace
