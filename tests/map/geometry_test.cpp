// Plan geometry: the inside test, distances, areas, the level box and the grid against brute force.
#include "map/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "platform/keyboard.h"

namespace {

__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;

// Appends a closed loop of walls (point2 runs round the loop); returns its first index.
int AddLoop(std::vector<Twall>& walls, const std::vector<PlanPoint>& points) {
  const int first = static_cast<int>(walls.size());
  for (size_t i = 0; i < points.size(); ++i) {
    Twall w;
    std::memset(&w, 0, sizeof w);
    w.x = points[i].x;
    w.y = points[i].y;
    w.point2 = static_cast<int16_t>(first + static_cast<int>((i + 1) % points.size()));
    w.nextwall = w.nextsector = -1;
    walls.push_back(w);
  }
  return first;
}

struct SectorRunSpec {
  int16_t wallptr, wallnum;
};

// A level of exactly these sector runs and walls, as a file could hold them.
Tmap* RawLevel(const std::vector<SectorRunSpec>& runs, const std::vector<Twall>& walls) {
  Tmap* map = MapNew();
  MapResize(map, static_cast<uint16_t>(runs.size()), static_cast<uint16_t>(walls.size()), 0);
  for (size_t s = 0; s < runs.size(); ++s) {
    map->sector[s].wallptr = runs[s].wallptr;
    map->sector[s].wallnum = runs[s].wallnum;
  }
  if (!walls.empty()) std::memcpy(map->wall, walls.data(), walls.size() * sizeof(Twall));
  return map;
}

// Appended piece by piece: GCC 12's Release build sees a false overlap (-Wrestrict) in
// "literal" + std::to_string(...).
std::string Show(PlanPoint p) {
  std::string s = "(";
  s += std::to_string(p.x);
  s += ",";
  s += std::to_string(p.y);
  s += ")";
  return s;
}

TEST(SectorContains, EvenOddWithEdgesAndVerticesInside) {
  std::vector<Twall> walls;
  // Sector 0: a 0..3000 square with a 1000..2000 pillar cut out of it (a second loop).
  AddLoop(walls, {{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}});
  AddLoop(walls, {{1000, 1000}, {1000, 2000}, {2000, 2000}, {2000, 1000}});
  // Sector 1: an L whose notch would be inside if the test took the box.
  const int ell = AddLoop(
      walls, {{4000, 0}, {6000, 0}, {6000, 1000}, {5000, 1000}, {5000, 2000}, {4000, 2000}});
  Tmap* map = RawLevel({{0, 8}, {static_cast<int16_t>(ell), 6}}, walls);
  const struct {
    const char* what;
    int32_t sector;
    PlanPoint p;
    bool inside;
  } cases[] = {
      {"inside the ring", 0, {500, 500}, true},
      {"outside to the left, level with two vertices", 0, {-1, 1000}, false},
      {"outside above", 0, {1500, -1}, false},
      {"in the pillar", 0, {1500, 1500}, false},
      {"on the outer edge", 0, {3000, 1234}, true},
      {"on the top edge", 0, {1234, 0}, true},
      {"on an outer vertex", 0, {3000, 3000}, true},
      {"on the pillar's edge", 0, {1000, 1500}, true},
      {"on a pillar vertex", 0, {2000, 1000}, true},
      {"just inside the pillar", 0, {1001, 1500}, false},
      {"just off the right edge", 0, {3001, 1500}, false},
      {"level with the top edge, beyond it", 0, {3001, 0}, false},
      {"foot of the L", 1, {5500, 500}, true},
      {"leg of the L", 1, {4500, 1900}, true},
      {"notch of the L", 1, {5500, 1500}, false},
      {"on the notch's inner corner", 1, {5000, 1000}, true},
      {"the L holds nothing of the square", 1, {500, 500}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SectorContains(map, c.sector, c.p), c.inside) << c.what << " " << Show(c.p);
  MapFree(map);
}

TEST(SectorContains, ExtremeCoordinatesNeedWideProducts) {
  // The triangle below the diagonal y = x over the whole coordinate range. The points marked
  // "wraps" get the wrong answer when the cross products are taken in 64 bits.
  std::vector<Twall> walls;
  AddLoop(walls, {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}});
  Tmap* map = RawLevel({{0, 3}}, walls);
  const struct {
    PlanPoint p;
    bool inside;
  } cases[] = {
      {{INT32_MAX - 1, INT32_MIN + 1}, true},  // wraps
      {{INT32_MIN + 2, INT32_MIN + 1}, true},  // wraps
      {{INT32_MIN + 1, INT32_MAX}, false},
      {{1, 0}, true},
      {{0, 1}, false},
      {{0, 0}, true},                  // on the diagonal
      {{INT32_MAX, 0}, true},          // on the right edge
      {{INT32_MIN, INT32_MIN}, true},  // on a vertex
      {{INT32_MAX, INT32_MAX}, true},  // on a vertex
      {{INT32_MIN, INT32_MAX}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SectorContains(map, 0, c.p), c.inside) << Show(c.p);
  MapFree(map);
}

TEST(SectorContains, BrokenRunsAndPoint2sAreSkippedWithoutReadingOutside) {
  std::vector<Twall> walls;
  AddLoop(walls, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  const int open = AddLoop(walls, {{200, 0}, {300, 0}, {300, 100}, {200, 100}});
  walls[static_cast<size_t>(open) + 3].point2 = 999;     // its left edge leads outside the array
  walls[static_cast<size_t>(open) + 1].point2 = -32768;  // and its right edge too
  const int half = AddLoop(walls, {{400, 0}, {500, 0}, {500, 100}, {400, 100}});
  walls[static_cast<size_t>(half) + 3].point2 = 8000;  // only its left edge missing
  Tmap* map = RawLevel(
      {
          {0, 4},                           // 0: the good square
          {static_cast<int16_t>(open), 4},  // 1: two edges missing
          {0, 0},                           // 2: no walls
          {0, -4},                          // 3: negative count
          {-1, 4},                          // 4: run before the array
          {10, 4},                          // 5: run past its end
          {static_cast<int16_t>(open), 1},  // 6: one wall, leading to the next loop wall
          {static_cast<int16_t>(half), 4},  // 7: three edges
      },
      walls);
  const struct {
    const char* what;
    int32_t sector;
    PlanPoint p;
    bool inside;
  } cases[] = {
      {"good square", 0, {50, 50}, true},
      // Only the top and bottom edges are left, and neither crosses a level ray.
      {"between the remaining edges", 1, {250, 50}, false},
      {"on a remaining edge", 1, {250, 0}, true},
      {"on a missing edge", 1, {300, 50}, false},
      {"no walls", 2, {50, 50}, false},
      {"negative count", 3, {50, 50}, false},
      {"run before the array", 4, {50, 50}, false},
      {"run past the end", 5, {250, 50}, false},
      {"one wall: its segment only", 6, {250, 0}, true},
      {"one wall: nothing else", 6, {250, 50}, false},
      {"three edges: between them", 7, {450, 50}, true},
      // The right edge alone is crossed from here too, but no room holds what lies beyond
      // all of its walls.
      {"three edges: left of them all", 7, {350, 50}, false},
      {"no such sector", 8, {50, 50}, false},
      {"negative sector", -1, {50, 50}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SectorContains(map, c.sector, c.p), c.inside) << c.what << " " << Show(c.p);
  int32_t first = -1, last = -1;
  EXPECT_TRUE(SectorRun(map, 1, &first, &last));
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 7);
  for (int32_t s : {2, 3, 4, 5, 8}) EXPECT_FALSE(SectorRun(map, s, &first, &last)) << s;
  MapFree(map);
}

// The exact squared distance, as a fraction, is checked against the bound on either side.
void ExpectDistance2(PlanPoint p, PlanPoint a, PlanPoint b, U128 exact_floor, bool whole) {
  const PlanDistance2 d = SegmentDistance2(p, a, b);
  const std::string what = Show(p) + " to " + Show(a) + "-" + Show(b);
  EXPECT_TRUE(Distance2AtMost(d, exact_floor + (whole ? 0 : 1))) << what;
  if (exact_floor > 0 || !whole) {
    EXPECT_FALSE(Distance2AtMost(d, exact_floor - (whole ? 1 : 0))) << what;
  }
}

TEST(SegmentDistance2, ExactAgainstABound) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  const U128 span = U128{0xFFFFFFFFu};  // hi - lo
  const struct {
    PlanPoint p, a, b;
    U128 floor;  // the squared distance, rounded down
    bool whole;  // and it is a whole number
  } cases[] = {
      {{0, 5}, {-10, 0}, {10, 0}, 25, true},              // beside the middle
      {{-13, 4}, {-10, 0}, {10, 0}, 25, true},            // beyond the first end
      {{16, -8}, {-10, 0}, {10, 0}, 100, true},           // beyond the other end
      {{3, 0}, {-10, 0}, {10, 0}, 0, true},               // on it
      {{0, 0}, {0, 2}, {2, 0}, 2, true},                  // diagonal: 2 exactly
      {{0, 0}, {0, 3}, {1, 0}, 0, false},                 // 9/10
      {{0, 0}, {1, 3}, {3, 1}, 8, true},                  // nearest point inside, 8
      {{0, 0}, {5, 7}, {5, 7}, 74, true},                 // a segment of no length
      {{lo, lo}, {hi, lo}, {hi, hi}, span * span, true},  // to an end, 64 bits and more
      {{lo, 0}, {hi, lo}, {hi, hi}, span * span, true},   // beside it: a 130-bit cross squared
      {{lo, lo}, {hi, lo}, {lo, hi}, (span * span) / 2, false},  // across the whole range
      {{lo, lo}, {lo, hi}, {hi, lo}, (span * span) / 2, false},  // the same, walked back
  };
  for (const auto& c : cases) ExpectDistance2(c.p, c.a, c.b, c.floor, c.whole);
}

TEST(SegmentDistance2, ComparisonIsExact) {
  // Squared distances 9/10 and 1 (a bound rounded to 64-bit floats would not part them at
  // this size), and two equal ones given in different forms.
  const PlanDistance2 near = SegmentDistance2({0, 0}, {0, 3}, {1, 0});
  const PlanDistance2 one = SegmentDistance2({0, 0}, {1, 0}, {1, 5});
  const PlanDistance2 also_one = SegmentDistance2({0, 0}, {-3, 1}, {3, 1});
  EXPECT_EQ(CompareDistance2(near, one), -1);
  EXPECT_EQ(CompareDistance2(one, near), 1);
  EXPECT_EQ(CompareDistance2(one, also_one), 0);
  // At the range's ends: span^2 / 2 (span = 2^32 - 1, odd) against the whole number
  // (2^31)^2 + (2^31 - 1)^2, half a unit squared more, near 2^63 where a double's step is 2048.
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  const PlanDistance2 half = SegmentDistance2({lo, lo}, {hi, lo}, {lo, hi});
  const PlanDistance2 whole = SegmentDistance2({lo, 0}, {0, hi}, {0, hi});
  EXPECT_EQ(CompareDistance2(half, whole), -1);
  EXPECT_EQ(CompareDistance2(whole, half), 1);
  EXPECT_EQ(CompareDistance2(half, SegmentDistance2({lo, lo}, {lo, hi}, {hi, lo})), 0);
}

TEST(SectorArea2, SignedShoelaceWithHoles) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  std::vector<Twall> walls;
  AddLoop(walls, {{0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}});  // 0..3: clockwise on screen
  AddLoop(walls, {{1000, 1000}, {1000, 2000}, {2000, 2000}, {2000, 1000}});  // 4..7: the hole
  AddLoop(walls, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});      // 8..11: the other way round
  AddLoop(walls, {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}});  // 12..15: everything
  AddLoop(walls, {{0, 0}, {10, 0}});                         // 16..17: no area
  Tmap* map = RawLevel({{0, 4}, {0, 8}, {8, 4}, {12, 4}, {16, 2}, {0, 0}}, walls);
  const I128 span = I128{hi} - lo;
  const struct {
    int32_t sector;
    I128 area2;
  } cases[] = {
      {0, I128{2} * 3000 * 3000},
      {1, I128{2} * (3000 * 3000 - 1000 * 1000)},
      {2, I128{-200}},
      {3, 2 * span * span},  // beyond 64 bits
      {4, 0},
      {5, 0},  // no walls
      {6, 0},  // no such sector
  };
  for (const auto& c : cases) EXPECT_TRUE(SectorArea2(map, c.sector) == c.area2) << c.sector;
  MapFree(map);
}

TEST(LevelBox, EveryWallPointAndNothingForNoWalls) {
  Tmap* empty = MapNew();
  EXPECT_TRUE(LevelBox(empty).empty);
  MapFree(empty);
  std::vector<Twall> walls;
  AddLoop(walls, {{-5, 7}, {40, 7}, {40, 90}});
  AddLoop(walls, {{INT32_MIN, 3}});
  walls.back().point2 = 9999;  // its point counts even though it starts no segment
  Tmap* map = RawLevel({{0, 3}}, walls);
  const PlanBox b = LevelBox(map);
  EXPECT_FALSE(b.empty);
  EXPECT_EQ(b.minx, INT32_MIN);
  EXPECT_EQ(b.miny, 3);
  EXPECT_EQ(b.maxx, 40);
  EXPECT_EQ(b.maxy, 90);
  MapFree(map);
}

// ---- the grid against brute force ----

struct Lcg {
  uint64_t s;
  uint32_t Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(s >> 33);
  }
  int32_t Range(int32_t lo, int32_t hi) {
    const uint64_t span = static_cast<uint64_t>(int64_t{hi} - lo) + 1;
    return static_cast<int32_t>(lo + static_cast<int64_t>(Next() % span));
  }
};

// Rooms of 4..7 walls on a jittered grid, some with a pillar, and a few long thin rooms
// crossing the others (many cells each, so they land on the wide lists).
Tmap* RoomsLevel(uint32_t seed, int32_t scale) {
  Lcg r{seed};
  std::vector<Twall> walls;
  std::vector<SectorRunSpec> runs;
  for (int s = 0; s < 120; ++s) {
    const int32_t x0 = (s % 12) * 1000 * scale + r.Range(0, 100), y0 = (s / 12) * 1000 * scale;
    const int32_t w = r.Range(300, 900) * scale, h = r.Range(300, 900) * scale;
    const int first = static_cast<int>(walls.size());
    if (s % 9 == 4) {
      AddLoop(walls, {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}});
      AddLoop(walls, {{x0 + w / 3, y0 + h / 3},
                      {x0 + w / 3, y0 + 2 * h / 3},
                      {x0 + 2 * w / 3, y0 + 2 * h / 3}});
    } else if (s % 17 == 3) {  // long and thin, across much of the level
      AddLoop(walls, {{x0, y0},
                      {x0 + 9000 * scale, y0 + 7000 * scale},
                      {x0 + 9000 * scale, y0 + 7100 * scale}});
    } else {
      AddLoop(walls, {{x0, y0},
                      {x0 + w / 2, y0 - r.Range(0, 80) * scale},
                      {x0 + w, y0},
                      {x0 + w, y0 + h},
                      {x0 + r.Range(0, 200) * scale, y0 + h}});
    }
    runs.push_back({static_cast<int16_t>(first), static_cast<int16_t>(walls.size() - first)});
  }
  walls[7].point2 = -3;     // a wall with no segment
  runs.push_back({0, 40});  // a run over several rooms' walls, overlapping them
  runs.push_back({0, 2});   // two walls of the first room: its last segment ends outside
  return RawLevel(runs, walls);
}

// A level whose coordinates sit at the ends of the 32-bit range.
Tmap* ExtremeLevel() {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  std::vector<Twall> walls;
  AddLoop(walls, {{lo, lo}, {hi, lo}, {hi, hi}});
  AddLoop(walls, {{lo, hi}, {lo + 10, hi - 10}, {lo + 20, hi}});
  AddLoop(walls, {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
  return RawLevel({{0, 3}, {3, 3}, {6, 4}}, walls);
}

std::vector<PlanPoint> QueryPoints(const Tmap* map, uint32_t seed) {
  std::vector<PlanPoint> pts;
  Lcg r{seed};
  const PlanBox b = LevelBox(map);
  for (uint32_t w = 0; w < map->numwalls; ++w) {
    const int32_t x = map->wall[w].x, y = map->wall[w].y;
    pts.push_back({x, y});
    // A unit beside each corner, where the half-open crossing rule decides.
    pts.push_back({x < INT32_MAX ? x + 1 : x - 1, y > INT32_MIN ? y - 1 : y + 1});
  }
  for (int i = 0; i < 400; ++i) pts.push_back({r.Range(b.minx, b.maxx), r.Range(b.miny, b.maxy)});
  pts.push_back({INT32_MIN, INT32_MIN});
  pts.push_back({INT32_MAX, INT32_MAX});
  return pts;
}

bool Ascending(const std::vector<int32_t>& v) {
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i - 1] >= v[i]) return false;
  return true;
}

TEST(PlanGrid, QueriesAgreeWithBruteForce) {
  struct Level {
    const char* name;
    Tmap* map;
  } levels[] = {
      {"rooms", RoomsLevel(1, 1)},
      {"rooms, spread wide", RoomsLevel(2, 150)},
      {"extreme coordinates", ExtremeLevel()},
  };
  std::vector<int32_t> got;
  for (const Level& l : levels) {
    const PlanGrid grid = BuildPlanGrid(l.map);
    for (const PlanPoint p : QueryPoints(l.map, 7)) {
      const std::string what = std::string(l.name) + " " + Show(p);
      GridSectorsAt(grid, p, &got);
      ASSERT_TRUE(Ascending(got)) << what;
      for (int32_t s = 0; s < l.map->numsectors; ++s) {
        const bool listed = std::binary_search(got.begin(), got.end(), s);
        if (SectorContains(l.map, s, p)) {
          EXPECT_TRUE(listed) << what << " sector " << s;
        }
        if (listed) {  // listed only when its box holds p
          const PlanBox& b = grid.sectorbox[static_cast<size_t>(s)];
          EXPECT_TRUE(!b.empty && p.x >= b.minx && p.x <= b.maxx && p.y >= b.miny && p.y <= b.maxy)
              << what << " sector " << s;
        }
      }
      for (uint32_t r : {0u, 3u, 250u, 100000u}) {
        GridWallsNear(grid, p, r, &got);
        ASSERT_TRUE(Ascending(got)) << what;
        for (int32_t w = 0; w < l.map->numwalls; ++w) {
          const Twall& a = l.map->wall[w];
          if (!ValidWall(l.map, a.point2)) {
            EXPECT_FALSE(std::binary_search(got.begin(), got.end(), w)) << what;
            continue;
          }
          const Twall& b = l.map->wall[a.point2];
          const PlanDistance2 d = SegmentDistance2(p, {a.x, a.y}, {b.x, b.y});
          if (Distance2AtMost(d, U128{r} * r)) {
            EXPECT_TRUE(std::binary_search(got.begin(), got.end(), w))
                << what << " wall " << w << " r " << r;
          }
        }
      }
    }
    // The sector boxes, taken from the tree, against a walk of each run.
    for (int32_t s = 0; s < l.map->numsectors; ++s) {
      PlanBox want{0, 0, 0, 0, true};
      int32_t first, last;
      if (SectorRun(l.map, s, &first, &last))
        for (int32_t w = first; w <= last; ++w) {
          const PlanBox& wb = grid.wallbox[static_cast<size_t>(w)];
          if (wb.empty) continue;
          want = want.empty
                     ? wb
                     : PlanBox{std::min(want.minx, wb.minx), std::min(want.miny, wb.miny),
                               std::max(want.maxx, wb.maxx), std::max(want.maxy, wb.maxy), false};
        }
      const PlanBox& b = grid.sectorbox[static_cast<size_t>(s)];
      EXPECT_EQ(b.empty, want.empty) << l.name << " sector " << s;
      if (!want.empty) {
        EXPECT_TRUE(b.minx == want.minx && b.miny == want.miny && b.maxx == want.maxx &&
                    b.maxy == want.maxy)
            << l.name << " sector " << s;
      }
    }
    MapFree(l.map);
  }
}

TEST(PlanGrid, StaysLinearWhenEveryWallSpansTheLevel) {
  // Walls from one corner of the range to the other: none may be filed in every cell.
  std::vector<Twall> walls;
  for (int i = 0; i < 2000; ++i)
    AddLoop(walls,
            {{INT32_MIN, INT32_MIN + i}, {INT32_MAX, INT32_MAX - i}, {INT32_MIN + i, INT32_MAX}});
  std::vector<SectorRunSpec> runs;
  for (int i = 0; i < 2000; ++i) runs.push_back({static_cast<int16_t>(3 * i), 3});
  Tmap* map = RawLevel(runs, walls);
  const PlanGrid grid = BuildPlanGrid(map);
  EXPECT_LE(grid.walls.size(), 16u * walls.size());
  EXPECT_LE(grid.sectors.size(), 16u * runs.size());
  std::vector<int32_t> got;
  GridSectorsAt(grid, {0, 0}, &got);
  EXPECT_EQ(got.size(), runs.size());  // every box holds the middle
  GridSectorsAt(grid, {INT32_MAX, INT32_MIN + 1999}, &got);
  EXPECT_EQ(got.size(), runs.size());
  GridSectorsAt(grid, {INT32_MAX, INT32_MIN + 999}, &got);
  EXPECT_EQ(got.size(), 1000u);  // the boxes of the triangles that reach that low
  MapFree(map);
}

// Runs that overlap, repeat, nest, reach outside the array or hold walls whose point2 is
// outside it: where the shared work of SectorBoxes and WallFirstSectors could go wrong.
Tmap* OverlappingRunsLevel() {
  std::vector<Twall> walls;
  AddLoop(walls, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  AddLoop(walls, {{-500, 200}, {300, -700}, {800, 2500}, {50, 60}, {-3000, 10}});
  AddLoop(walls, {{INT32_MIN, 5}, {INT32_MAX, -5}, {7, INT32_MAX}});
  walls[6].point2 = 400;  // outside the array: no segment
  walls[10].point2 = -1;
  const std::vector<SectorRunSpec> runs = {
      {4, 5}, {0, 12}, {0, 12}, {2, 7}, {9, 3}, {3, 1}, {0, 4}, {10, 5},
      {-1, 3}, {11, 1}, {5, 0}, {0, 12}, {6, 2}, {1, 10}, {4, 5}};
  return RawLevel(runs, walls);
}

TEST(SectorBoxes, AgreeWithEachRunsOwnBox) {
  for (Tmap* map : {OverlappingRunsLevel(), RoomsLevel(1, 1), ExtremeLevel()}) {
    WorkBudget budget;
    int32_t placed = -1;
    const std::vector<PlanBox> boxes = SectorBoxes(map, &budget, &placed);
    EXPECT_FALSE(budget.cut);
    EXPECT_EQ(placed, map->numsectors);
    ASSERT_EQ(boxes.size(), map->numsectors);
    for (int32_t s = 0; s < map->numsectors; ++s) {
      const PlanBox want = SectorBox(map, s), got = boxes[static_cast<size_t>(s)];
      EXPECT_EQ(got.empty, want.empty) << "sector " << s;
      if (!want.empty) {
        EXPECT_TRUE(got.minx == want.minx && got.miny == want.miny && got.maxx == want.maxx &&
                    got.maxy == want.maxy)
            << "sector " << s;
      }
    }
    MapFree(map);
  }
}

TEST(SectorBoxes, ACutBudgetPlacesTheSectorsBeforeTheCutOnly) {
  Tmap* map = OverlappingRunsLevel();
  WorkBudget budget;
  budget.left = map->numwalls + 12;  // the tree and a few sectors' queries
  int32_t placed = -1;
  const std::vector<PlanBox> boxes = SectorBoxes(map, &budget, &placed);
  EXPECT_TRUE(budget.cut);
  EXPECT_GT(placed, 0);
  EXPECT_LT(placed, map->numsectors);
  EXPECT_LE(budget.spent, uint64_t{map->numwalls} + 12);
  for (int32_t s = 0; s < map->numsectors; ++s) {
    const PlanBox want = SectorBox(map, s), got = boxes[static_cast<size_t>(s)];
    if (s < placed) {
      EXPECT_EQ(got.empty, want.empty) << "sector " << s;
      if (!want.empty) {
        EXPECT_TRUE(got.minx == want.minx && got.maxy == want.maxy) << "sector " << s;
      }
    } else {
      EXPECT_TRUE(got.empty) << "sector " << s;
    }
  }
  MapFree(map);
}

TEST(WallFirstSectors, TheLowestSectorWhoseRunHoldsTheWall) {
  Tmap* map = OverlappingRunsLevel();
  const std::vector<int32_t> of = WallFirstSectors(map);
  ASSERT_EQ(of.size(), map->numwalls);
  for (int32_t w = 0; w < map->numwalls; ++w) {
    int32_t want = -1;
    for (int32_t s = 0; s < map->numsectors && want < 0; ++s) {
      int32_t first, last;
      if (SectorRun(map, s, &first, &last) && w >= first && w <= last) want = s;
    }
    EXPECT_EQ(of[static_cast<size_t>(w)], want) << "wall " << w;
  }
  MapFree(map);
}

TEST(SpendWork, PaysUntilItCannotThenStaysCut) {
  WorkBudget b;
  b.left = 10;
  EXPECT_TRUE(SpendWork(&b, 4));
  EXPECT_TRUE(SpendWork(&b, 6));
  EXPECT_FALSE(b.cut);
  EXPECT_FALSE(SpendWork(&b, 1));
  EXPECT_TRUE(b.cut);
  EXPECT_EQ(b.spent, 10u);
  EXPECT_FALSE(SpendWork(&b, 0));  // a cut request does no more work
}

TEST(SpendWork, AQuitRequestCutsLongWork) {
  KeyQueueQuit();  // the window closed, or SIGTERM came
  WorkBudget b;
  uint64_t paid = 0;
  while (SpendWork(&b, 1000)) paid += 1000;
  KeyQueueClear();
  EXPECT_TRUE(b.cut);
  EXPECT_LE(paid, 65536u);  // seen within the first 65536 walls
  WorkBudget fresh;
  EXPECT_TRUE(SpendWork(&fresh, 100000));  // without a quit the same work is paid
}

TEST(PlanGrid, EmptyLevelAnswersNothing) {
  Tmap* map = MapNew();
  const PlanGrid grid = BuildPlanGrid(map);
  std::vector<int32_t> got{1, 2};
  GridSectorsAt(grid, {0, 0}, &got);
  EXPECT_TRUE(got.empty());
  GridWallsNear(grid, {0, 0}, 1000, &got);
  EXPECT_TRUE(got.empty());
  MapFree(map);
}

// The middle of two values is halved toward minus infinity: one step to the left of the pair
// moves it one step left on both sides of 0, and the extremes neither overflow nor wrap.
TEST(Midpoint32, HalvesTowardMinusInfinityOverTheWholeRange) {
  struct Case {
    int32_t a, b, mid;
  };
  const Case cases[] = {
      {0, 0, 0},          {3, 0, 1},           {-3, 0, -2},          {-1, 0, -1},
      {-4, 1, -2},        {5, -6, -1},         {-7, -8, -8},         {INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN, INT32_MIN},       {INT32_MIN, INT32_MAX, -1},
      {INT32_MAX, INT32_MAX - 1, INT32_MAX - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Midpoint32(c.a, c.b), c.mid) << c.a << " " << c.b;
    EXPECT_EQ(Midpoint32(c.b, c.a), c.mid) << c.b << " " << c.a;
  }
}

}  // namespace
