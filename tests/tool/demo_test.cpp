// The demo level: sound, inside the start-up view, with every wall kind and sprite class
// the plan colours differently, and a name for every tile it uses.
#include "tool/demo.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "map/mapbuild.h"
#include "map/tiles.h"
#include "names/nameh.h"
#include "tool/check.h"

namespace {

// Whether (x, y) lies inside the sector's wall loop (crossing count).
bool Inside(const Tmap* m, int s, int32_t x, int32_t y) {
  const Tsector& sec = m->sector[s];
  bool in = false;
  for (int k = 0; k < sec.wallnum; ++k) {
    // Walls are taken by index, not by following point2, so the loops of a sector with a pillar
    // are all counted in one pass. Only the far end of each wall comes from point2, which must
    // therefore be a valid index.
    const Twall& a = m->wall[sec.wallptr + k];
    const Twall& b = m->wall[a.point2];
    // An end exactly at y counts as not above it. A corner shared by two walls is thus not counted
    // twice when the ray passes through it, and a horizontal wall is skipped, which keeps the
    // division below from dividing by zero.
    if ((a.y > y) != (b.y > y)) {
      // Where the wall crosses the height y. For a wall from (0,0) to (100,200) and y = 50 this
      // gives 0 + 50 * 100 / 200 = 25, so a point at x = 10 has the crossing to its right and
      // flips the result. The product is taken in double because two large coordinate differences
      // could overflow an int.
      double cx = a.x + double(y - a.y) * (b.x - a.x) / double(b.y - a.y);
      if (x < cx) in = !in;
    }
  }
  return in;
}

// Builds a new level for each test and frees it afterwards, so no test sees another's changes.
class DemoLevel : public ::testing::Test {
 protected:
  void SetUp() override { m_ = BuildDemoLevel(); }
  void TearDown() override { MapFree(m_); }
  Tmap* m_ = nullptr;
};

// A length of -1 means the file size is not known, so no length problem can arise. The list has to
// be empty, which rules out warnings as well as errors.
TEST_F(DemoLevel, IsSound) { EXPECT_TRUE(CheckLevel(m_, -1).empty()); }

TEST_F(DemoLevel, EverythingLiesInsideTheStartUpView) {
  // Scale 49 around the player start, plan area (5, 5)..(634, 379): walls need both ends
  // strictly inside, sprites more than 5 pixels inside.
  const int32_t cx = m_->playerstart.posx, cy = m_->playerstart.posy;
  // Integer division truncates toward zero. A wall end 4900 units right of the start lands at 100
  // + 314 + 5 = 419; the furthest that still passes is 15434 units right, which gives 314 + 319 =
  // 633.
  auto px = [&](int32_t x) { return (x - cx) / 49 + 314 + 5; };
  auto py = [&](int32_t y) { return (y - cy) / 49 + 187 + 5; };
  for (int i = 0; i < m_->numwalls; ++i) {
    const Twall& w = m_->wall[i];
    EXPECT_TRUE(px(w.x) > 5 && px(w.x) < 634 && py(w.y) > 5 && py(w.y) < 379) << "wall " << i;
  }
  for (int i = 0; i < m_->numsprites; ++i) {
    const Tsprite& s = m_->sprite[i];
    EXPECT_TRUE(px(s.x) > 10 && px(s.x) < 629 && py(s.y) > 10 && py(s.y) < 374) << "sprite " << i;
  }
}

TEST_F(DemoLevel, PlayerStartAndSpritesStandInTheirSectors) {
  EXPECT_TRUE(Inside(m_, m_->playerstart.cursectnum, m_->playerstart.posx, m_->playerstart.posy));
  for (int i = 0; i < m_->numsprites; ++i) {
    const Tsprite& s = m_->sprite[i];
    // ASSERT rather than EXPECT, since the lines below index the sector array with sectnum and a
    // bad one has to end the test first.
    ASSERT_TRUE(ValidSector(m_, s.sectnum)) << "sprite " << i;
    EXPECT_TRUE(Inside(m_, s.sectnum, s.x, s.y)) << "sprite " << i;
    EXPECT_EQ(s.z, m_->sector[s.sectnum].floorz) << "sprite " << i;
  }
}

TEST_F(DemoLevel, ShowsEveryWallKindThePlanColours) {
  auto flags = [](const Twall& w) { return static_cast<uint16_t>(FlagWord(w.cstat)); };
  const struct {
    const char* kind;
    std::function<bool(const Twall&)> is;
  } kinds[] = {
      {"one-sided", [](const Twall& w) { return w.nextsector == -1; }},
      {"plain two-sided",
       [&](const Twall& w) {
         // WALL_HITSCAN is not in the mask, so a thick two-sided wall may count as plain too.
         return w.nextsector != -1 && w.overpicnum != TILE_MIRROR &&
                !(flags(w) & (WALL_BLOCKING | WALL_MASKED | WALL_ONEWAY));
       }},
      {"mirror", [](const Twall& w) { return w.nextsector != -1 && w.overpicnum == TILE_MIRROR; }},
      {"masked", [&](const Twall& w) { return w.nextsector != -1 && (flags(w) & WALL_MASKED); }},
      {"blocking two-sided",
       [&](const Twall& w) {
         // Comparing the masked word with WALL_BLOCKING alone leaves out walls that block but are
         // also masked or one-way.
         return w.nextsector != -1 &&
                (flags(w) & (WALL_BLOCKING | WALL_MASKED | WALL_ONEWAY)) == WALL_BLOCKING;
       }},
      {"one-way", [&](const Twall& w) { return (flags(w) & WALL_ONEWAY) != 0; }},
      {"thick one-sided",
       [&](const Twall& w) { return w.nextsector == -1 && (flags(w) & WALL_HITSCAN); }},
      {"thick two-sided",
       [&](const Twall& w) { return w.nextsector != -1 && (flags(w) & WALL_HITSCAN); }},
      {"brown", [](const Twall& w) { return w.picnum == TILE_BROWN_WALL; }},
  };
  for (const auto& k : kinds) {
    int n = 0;
    // Each match adds 1. The kinds overlap, so one wall can serve several rows.
    for (int i = 0; i < m_->numwalls; ++i) n += k.is(m_->wall[i]);
    EXPECT_GT(n, 0) << k.kind;
  }
  // The kinds above need at least one wall each, but sloped floors are held to exactly one.
  int sloped = 0;
  for (int i = 0; i < m_->numsectors; ++i) sloped += m_->sector[i].floorstat.sloped != 0;
  EXPECT_EQ(sloped, 1);
}

// Tiles 21..61: the item range, key cards included.
bool IsItem(const Tsprite& s) { return s.picnum >= TILE_ITEM_FIRST && s.picnum <= TILE_ITEM_LAST; }
bool IsEnemy(const Tsprite& s) {
  return s.picnum >= TILE_ENEMY_FIRST && s.picnum <= TILE_ENEMY_LAST;
}
// Masking with both bits and comparing the whole result keeps the real-centred, thick and combined
// rows apart: a sprite with both bits set matches only the combined one.
constexpr uint16_t kCentreThick = SPRITE_REALCENTRE | SPRITE_HITSCAN;

TEST_F(DemoLevel, ShowsEverySpriteClassThePlanColours) {
  auto flags = [](const Tsprite& s) { return static_cast<uint16_t>(FlagWord(s.cstat)); };
  // A negative lotag means that any will do, so the row for other starts has to pass 0 explicitly.
  // The values are captured by copy because the returned predicate outlives this call.
  auto tile = [](int16_t t, int lotag = -1) {
    return
        [t, lotag](const Tsprite& s) { return s.picnum == t && (lotag < 0 || s.lotag == lotag); };
  };
  auto bar = [](int8_t pal) {
    return [pal](const Tsprite& s) { return s.picnum == TILE_KEYCARD && s.pal == pal; };
  };
  const struct {
    const char* cls;
    std::function<bool(const Tsprite&)> is;
  } classes[] = {
      {"item",
       [](const Tsprite& s) {
         // Key cards lie within the item range but have rows of their own by pal, so they must not
         // satisfy this one.
         return s.picnum >= TILE_ITEM_FIRST && s.picnum <= TILE_ITEM_LAST &&
                s.picnum != TILE_KEYCARD;
       }},
      {"item 100", tile(TILE_ITEM_EXTRA)},
      {"enemy", [](const Tsprite& s) { return IsEnemy(s) && s.pal != PAL_NETGAME; }},
      {"teleporter", tile(TILE_EFFECT, EFFECT_TELEPORTER)},
      {"demo camera", tile(TILE_EFFECT, EFFECT_DEMO_CAMERA)},
      {"other effect",
       [](const Tsprite& s) {
         return s.picnum == TILE_EFFECT && s.lotag != EFFECT_TELEPORTER &&
                s.lotag != EFFECT_DEMO_CAMERA;
       }},
      {"respawn marker", [](const Tsprite& s) { return s.picnum == TILE_RESPAWN && s.hitag != 0; }},
      {"co-op start", tile(TILE_START_POINT, START_COOP)},
      {"other start", tile(TILE_START_POINT, 0)},
      {"bar pal 0", bar(PAL_KEYCARD_BLUE)},
      {"bar pal 21", bar(PAL_KEYCARD_RED)},
      {"bar pal 23", bar(PAL_KEYCARD_YELLOW)},
      {"flat vertical",
       [&](const Tsprite& s) {
         // Orientation is compared as a whole field, and the blocking bit is included in the mask
         // so that a blocking sprite counts only for the next row.
         return (flags(s) & (SPRITE_ORIENTATION | SPRITE_BLOCKING)) == SPRITE_FLAT_VERTICAL;
       }},
      {"blocking flat vertical",
       [&](const Tsprite& s) {
         return (flags(s) & (SPRITE_ORIENTATION | SPRITE_BLOCKING)) ==
                (SPRITE_FLAT_VERTICAL | SPRITE_BLOCKING);
       }},
      {"flat horizontal",
       [&](const Tsprite& s) { return (flags(s) & SPRITE_ORIENTATION) == SPRITE_FLAT_HORIZONTAL; }},
      {"blocking",
       [&](const Tsprite& s) {
         // Equality also demands that the orientation bits be zero, so blocking flat sprites do
         // not count here.
         return (flags(s) & (SPRITE_ORIENTATION | SPRITE_BLOCKING)) == SPRITE_BLOCKING;
       }},
      {"real-centred",
       [&](const Tsprite& s) { return (flags(s) & kCentreThick) == SPRITE_REALCENTRE; }},
      {"real-centred thick",
       [&](const Tsprite& s) { return (flags(s) & kCentreThick) == kCentreThick; }},
      {"thick", [&](const Tsprite& s) { return (flags(s) & kCentreThick) == SPRITE_HITSCAN; }},
      {"pal 1 item", [](const Tsprite& s) { return s.pal == PAL_NETGAME && IsItem(s); }},
      {"pal 1 enemy", [](const Tsprite& s) { return s.pal == PAL_NETGAME && IsEnemy(s); }},
      {"pal 1 other",
       [](const Tsprite& s) { return s.pal == PAL_NETGAME && !IsItem(s) && !IsEnemy(s); }},
      {"tile 1247", tile(TILE_SEENINE)},
      {"tile 1267", tile(TILE_RAT)},
      {"video screen", tile(TILE_VIDEO_SCREEN)},
      {"video camera", tile(TILE_VIDEO_CAMERA)},
      {"plain", [&](const Tsprite& s) { return s.picnum == 900 && s.pal == 0 && flags(s) == 0; }},
  };
  for (const auto& c : classes) {
    int n = 0;
    for (int i = 0; i < m_->numsprites; ++i) n += c.is(m_->sprite[i]);
    EXPECT_GT(n, 0) << c.cls;
  }
}

TEST_F(DemoLevel, ExampleNamesNameEveryTileItUses) {
  // A set, so a tile used by many walls is looked up and reported once.
  std::set<int16_t> tiles;
  for (int i = 0; i < m_->numsectors; ++i) {
    tiles.insert(m_->sector[i].floorpicnum);
    tiles.insert(m_->sector[i].ceilingpicnum);
  }
  for (int i = 0; i < m_->numwalls; ++i) {
    tiles.insert(m_->wall[i].picnum);
    tiles.insert(m_->wall[i].overpicnum);
  }
  for (int i = 0; i < m_->numsprites; ++i) {
    tiles.insert(m_->sprite[i].picnum);
    // A respawn marker carries a further tile number in its hitag, and that tile needs a name as
    // well.
    if (m_->sprite[i].picnum == TILE_RESPAWN)
      tiles.insert(static_cast<int16_t>(m_->sprite[i].hitag));
  }
  // The names are shared state: clearing them first keeps names loaded earlier from hiding a gap
  // in the example file, and clearing them at the end leaves none behind. The checks between do
  // not stop the test, so the last reset is reached even when a name is missing.
  ResetNames();
  element = LoadNameHFrom((std::string(PLANVIEW_SOURCE_DIR) + "/examples/names.h").c_str());
  for (int16_t t : tiles) {
    const char* name = nullptr;
    FindTileName(element, t, &name);
    EXPECT_STRNE(name, "") << "tile " << t;
  }
  ResetNames();
}

}  // namespace
