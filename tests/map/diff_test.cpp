// The matching of two versions of a level and its change list, on a small level and its edits.
#include "map/diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "map/mapio.h"

namespace {

constexpr int16_t TILE_LAMP = 40, TILE_CRATE = 41, TILE_KEY = 42;

// A square room from (x, y), side 1024, its points in the order every room here uses.
int AddRoom(Tmap* m, int32_t x, int32_t y, int32_t floorz = 8192) {
  const MapPoint p[4] = {{x, y}, {x + 1024, y}, {x + 1024, y + 1024}, {x, y + 1024}};
  return MapAddSector(m, p, 4, floorz, 0);
}

Tsprite Placed(int16_t tile, int32_t x, int32_t y, int16_t sector) {
  Tsprite s = MapSprite(tile, x, y);
  s.sectnum = sector;
  return s;
}

// Three rooms in a row, joined, and five sprites; `extra` adds a room below the first one as
// sector 1, `split` builds the third room as two halves.
Tmap* Fixture(bool extra = false, bool split = false) {
  Tmap* m = MapNew();
  AddRoom(m, 0, 0);
  if (extra) AddRoom(m, 0, 1024);
  const int16_t b = static_cast<int16_t>(AddRoom(m, 1024, 0));
  int16_t c = 0;
  if (split) {
    const MapPoint l[4] = {{2048, 0}, {2560, 0}, {2560, 1024}, {2048, 1024}};
    const MapPoint r[4] = {{2560, 0}, {3072, 0}, {3072, 1024}, {2560, 1024}};
    c = static_cast<int16_t>(MapAddSector(m, l, 4, 8192, 0));
    MapAddSector(m, r, 4, 8192, 0);
  } else {
    c = static_cast<int16_t>(AddRoom(m, 2048, 0));
  }
  MapLinkWalls(m);
  MapAddSprite(m, Placed(TILE_LAMP, 100, 100, 0));
  MapAddSprite(m, Placed(TILE_CRATE, 1500, 300, b));
  MapAddSprite(m, Placed(TILE_KEY, 1600, 600, b));
  MapAddSprite(m, Placed(TILE_CRATE, 2500, 500, c));
  MapAddSprite(m, Placed(TILE_LAMP, 2900, 900, c));
  m->playerstart.posx = 512;
  m->playerstart.posy = 512;
  return m;
}

// The same level with its sectors and sprites in another order (walls follow their sectors):
// every index and every reference to one rewritten.
Tmap* Renumbered(const Tmap* m) {
  Tmap* r = MapNew();
  const int ns = m->numsectors, nw = m->numwalls, np = m->numsprites;
  MapResize(r, static_cast<uint16_t>(ns), static_cast<uint16_t>(nw), static_cast<uint16_t>(np));
  r->playerstart = m->playerstart;
  std::vector<int16_t> sectorto(static_cast<size_t>(ns)), wallto(static_cast<size_t>(nw));
  int16_t next = 0;
  for (int k = 0; k < ns; ++k) {  // reversed sector order
    const int s = ns - 1 - k;
    sectorto[static_cast<size_t>(s)] = static_cast<int16_t>(k);
    r->sector[k] = m->sector[s];
    r->sector[k].wallptr = next;
    for (int w = 0; w < m->sector[s].wallnum; ++w) wallto[static_cast<size_t>(m->sector[s].wallptr + w)] = next++;
  }
  for (int w = 0; w < nw; ++w) {
    Twall x = m->wall[w];
    x.point2 = wallto[static_cast<size_t>(x.point2)];
    if (x.nextwall >= 0) x.nextwall = wallto[static_cast<size_t>(x.nextwall)];
    if (x.nextsector >= 0) x.nextsector = sectorto[static_cast<size_t>(x.nextsector)];
    r->wall[wallto[static_cast<size_t>(w)]] = x;
  }
  r->playerstart.cursectnum = sectorto[static_cast<size_t>(m->playerstart.cursectnum)];
  for (int p = 0; p < np; ++p) {  // sprites rotated by two
    Tsprite s = m->sprite[p];
    s.sectnum = sectorto[static_cast<size_t>(s.sectnum)];
    r->sprite[(p + 2) % np] = s;
  }
  return r;
}

void DeleteSprite(Tmap* m, int i) {
  std::memmove(&m->sprite[i], &m->sprite[i + 1], sizeof(Tsprite) * static_cast<size_t>(m->numsprites - i - 1));
  --m->numsprites;
}

// The wall starting at (x, y).
int WallAt(const Tmap* m, int32_t x, int32_t y) {
  for (int w = 0; w < m->numwalls; ++w)
    if (m->wall[w].x == x && m->wall[w].y == y && m->wall[w].nextwall < 0) return w;
  return -1;
}

// A change as one short word: "sector changed 2>2 floorz", "wall added -1>5".
std::string Word(const DiffEntry& e) {
  std::string s = std::string(DiffRecordWord(e.record)) + " " + DiffChangeWord(e.change) + " " +
                  std::to_string(e.oldindex) + ">" + std::to_string(e.newindex);
  for (const DiffField& f : e.fields) s += std::string(" ") + f.name;
  return s;
}

std::vector<std::string> Words(const LevelDiff& d) {
  std::vector<std::string> v;
  for (const DiffEntry& e : d.changes) v.push_back(Word(e));
  return v;
}

struct EditCase {
  const char* what;
  std::function<Tmap*()> old_level, new_level;
  std::vector<std::string> changes;  // the whole list, in order
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class DiffKnownAnswers : public ::testing::TestWithParam<EditCase> {};

TEST_P(DiffKnownAnswers, GiveExactlyTheirChanges) {
  const EditCase& c = GetParam();
  Tmap* a = c.old_level();
  Tmap* b = c.new_level();
  const LevelDiff d = DiffLevels(a, b);
  EXPECT_EQ(Words(d), c.changes) << c.what;
  EXPECT_EQ(LevelsDiffer(d), !c.changes.empty()) << c.what;
  MapFree(a);
  MapFree(b);
}

Tmap* Edited(const std::function<void(Tmap*)>& edit, bool extra = false, bool split = false) {
  Tmap* m = Fixture(extra, split);
  edit(m);
  return m;
}

const EditCase kEdits[] = {
    {"identical", [] { return Fixture(); }, [] { return Fixture(); }, {}},
    {"renumbered", [] { return Fixture(); },
     [] {
       Tmap* f = Fixture();
       Tmap* r = Renumbered(f);
       MapFree(f);
       return r;
     },
     {}},
    {"tile", [] { return Fixture(); }, [] { return Edited([](Tmap* m) { m->sprite[3].picnum = TILE_KEY; }); },
     {"sprite changed 3>3 picnum"}},
    {"sprite deleted", [] { return Fixture(); }, [] { return Edited([](Tmap* m) { DeleteSprite(m, 2); }); },
     {"sprite removed 2>-1"}},
    {"floor", [] { return Fixture(); }, [] { return Edited([](Tmap* m) { m->sector[1].floorz = 4096; }); },
     {"sector changed 1>1 floorz"}},
    {"start", [] { return Fixture(); },
     [] { return Edited([](Tmap* m) { m->playerstart.angle = 512; }); }, {"start changed -1>-1 angle"}},
    {"sprite moved", [] { return Fixture(); },
     [] { return Edited([](Tmap* m) { m->sprite[4].x += 300; }); }, {"sprite moved 4>4 x"}},
    // The new room is sector 1 and walls 4..7; the wall of room 0 it opens onto is wall 2.
    {"room inserted", [] { return Fixture(); }, [] { return Fixture(true); },
     {"sector added -1>1", "wall changed 2>2 nextwall nextsector", "wall added -1>4", "wall added -1>5",
      "wall added -1>6", "wall added -1>7"}},
    // The third room's corner (3072, 1024) is walls 10 (from it) and 9 (to it).
    {"corner moved", [] { return Fixture(); },
     [] {
       return Edited([](Tmap* m) {
         const int w = WallAt(m, 3072, 1024);
         m->wall[w].x = 3100;
         m->wall[w].y = 1100;
       });
     },
     {"wall moved 9>9 x2 y2", "wall moved 10>10 x y"}},
};

INSTANTIATE_TEST_SUITE_P(Edits, DiffKnownAnswers, ::testing::ValuesIn(kEdits),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

TEST(Diff, RenumberingIsCountedAndMatchedBothWays) {
  Tmap* a = Fixture();
  Tmap* b = Renumbered(a);
  const LevelDiff d = DiffLevels(a, b);
  EXPECT_EQ(d.sectors.renumbered, 2);  // the middle room keeps its number
  EXPECT_EQ(d.sprites.renumbered, 5);
  EXPECT_EQ(d.sectornew, (std::vector<int32_t>{2, 1, 0}));
  for (size_t w = 0; w < d.wallnew.size(); ++w)
    EXPECT_EQ(d.wallold[static_cast<size_t>(d.wallnew[w])], static_cast<int32_t>(w));
  MapFree(a);
  MapFree(b);
}

TEST(Diff, ARoomSplitInTwoKeepsTheOldRoomOnceAndAddsTheOther) {
  Tmap* a = Fixture();
  Tmap* b = Fixture(false, true);
  const LevelDiff d = DiffLevels(a, b);
  EXPECT_EQ(d.sectors.added, 1);
  EXPECT_EQ(d.sectors.removed, 0);
  EXPECT_EQ(d.walls.removed, 0);
  EXPECT_EQ(d.walls.added, 4);
  EXPECT_GE(d.sectornew[2], 2);
  // The sprites stay in the room that kept the old one's place, or change their sector.
  EXPECT_EQ(d.sprites.added + d.sprites.removed, 0);
  MapFree(a);
  MapFree(b);
}

// Indices out of their arrays: compared as raw values, never followed.
Tmap* Damaged() {
  Tmap* m = Fixture();
  m->wall[1].point2 = 30000;
  m->wall[5].nextwall = -7;
  m->sector[2].wallptr = 9999;
  m->sprite[0].sectnum = 500;
  m->playerstart.cursectnum = 77;
  return m;
}

TEST(Diff, DamagedLevelsAreComparedByTheirRawIndices) {
  Tmap* a = Damaged();
  Tmap* b = Damaged();
  EXPECT_TRUE(DiffLevels(a, b).changes.empty());
  Tmap* sound = Fixture();
  const LevelDiff there = DiffLevels(a, sound);
  const LevelDiff back = DiffLevels(sound, a);
  auto has = [](const LevelDiff& d, const char* field, int64_t before, int64_t after) {
    for (const DiffEntry& e : d.changes)
      for (const DiffField& f : e.fields)
        if (std::string(f.name) == field && f.before == before && f.after == after) return true;
    return false;
  };
  EXPECT_TRUE(has(there, "sectnum", 500, 0));
  EXPECT_TRUE(has(back, "sectnum", 0, 500));
  EXPECT_TRUE(has(back, "wallptr", 8, 9999));
  EXPECT_TRUE(has(back, "cursectnum", 0, 77));
  EXPECT_TRUE(has(back, "nextwall", sound->wall[5].nextwall, -7));
  MapFree(a);
  MapFree(b);
  MapFree(sound);
}

TEST(Diff, AnEmptyLevelOnEitherSideListsEverything) {
  Tmap* e = MapNew();
  Tmap* f = Fixture();
  const LevelDiff added = DiffLevels(e, f);
  EXPECT_EQ(added.sectors.added, 3);
  EXPECT_EQ(added.walls.added, 12);
  EXPECT_EQ(added.sprites.added, 5);
  const LevelDiff removed = DiffLevels(f, e);
  EXPECT_EQ(removed.walls.removed, 12);
  EXPECT_EQ(removed.sprites.removed, 5);
  MapFree(e);
  MapFree(f);
}

TEST(Diff, ASpriteTakesTheNearestOfItsTileAndTagsWithinReach) {
  Tmap* a = Fixture();
  Tmap* b = Fixture();
  b->sprite[1].x += 200;  // the crate in room 1 moved and turned
  b->sprite[1].ang = 1024;
  b->sprite[2].x += DIFF_SPRITE_REACH + 1;  // the key went too far: another key
  const std::vector<std::string> w = Words(DiffLevels(a, b));
  EXPECT_EQ(w, (std::vector<std::string>{"sprite changed 1>1 x ang", "sprite added -1>2",
                                        "sprite removed 2>-1"}));
  MapFree(a);
  MapFree(b);
}

}  // namespace
