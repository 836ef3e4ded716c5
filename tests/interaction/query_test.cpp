// Tag links and find queries: which records they name, in which order, on sound and broken levels.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "interaction/query.h"
#include "map/mapbuild.h"
#include "names/nameh.h"
#include "view/labels.h"

namespace {

// Two square rooms, walls 0..3 and 4..7, and four sprites, with tags set by each test.
struct Level {
  Tmap* map;
  Level() {
    map = MapNew();
    const MapPoint a[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    const MapPoint b[4] = {{2000, 0}, {3000, 0}, {3000, 1000}, {2000, 1000}};
    MapAddSector(map, a, 4, 0, -8192);
    MapAddSector(map, b, 4, 0, -8192);
    for (int16_t pic : {int16_t{1}, int16_t{1405}, int16_t{1700}, int16_t{40}})
      MapAddSprite(map, MapSprite(pic, 500, 500));
  }
  ~Level() { MapFree(map); }
};

struct Found {
  RecordKind kind;
  int32_t index;
  uint8_t fields;
  bool operator==(const Found&) const = default;
};
[[maybe_unused]] void PrintTo(const Found& f, std::ostream* os) {
  *os << RecordWord(f.kind) << " " << f.index << " fields " << int{f.fields};
}

std::vector<Found> Links(const Tmap* map, RecordRef pick) {
  std::vector<Found> out;
  for (const Link& l : FindLinks(map, pick)) out.push_back({l.ref.kind, l.ref.index, l.fields});
  return out;
}

TEST(FindLinks, AnyOfThePicksTwoValuesAgainstAnyOfTheOthersTwo) {
  Level l;
  Tmap* m = l.map;
  m->sprite[0].lotag = 6;
  m->sprite[1].hitag = 6;       // the pick's lotag in another's hitag
  m->sprite[2].lotag = 9;       // the pick's hitag (below) in another's lotag
  m->sprite[3].lotag = 7;       // no shared value
  m->wall[5].lotag = 6;
  m->wall[5].hitag = 9;         // both fields hold one of the values
  m->sector[1].hitag = 6;
  m->sprite[0].hitag = 9;
  EXPECT_EQ(Links(m, {RECORD_SPRITE, 0}),
            (std::vector<Found>{{RECORD_SPRITE, 1, LINK_HITAG},
                                {RECORD_SPRITE, 2, LINK_LOTAG},
                                {RECORD_WALL, 5, LINK_LOTAG | LINK_HITAG},
                                {RECORD_SECTOR, 1, LINK_HITAG}}));
  // From a wall, the sprite that was the pick is found like any other record.
  EXPECT_EQ(Links(m, {RECORD_WALL, 5}).front(), (Found{RECORD_SPRITE, 0, LINK_LOTAG | LINK_HITAG}));
}

TEST(FindLinks, NarrowedTheLotagMeetsLotagsOnlyAndTheHitagHitagsOnly) {
  Level l;
  Tmap* m = l.map;
  m->sprite[0].lotag = 6;
  m->sprite[0].hitag = 9;
  m->sprite[1].lotag = 6;  // lotag to lotag
  m->sprite[2].hitag = 6;  // the pick's lotag in a hitag: both tags only
  m->sprite[3].hitag = 9;  // hitag to hitag
  m->wall[0].lotag = 9;    // the pick's hitag in a lotag: both tags only
  const struct {
    uint8_t tags;
    std::vector<Found> found;
  } cases[] = {
      {LINKS_BOTH,
       {{RECORD_SPRITE, 1, LINK_LOTAG}, {RECORD_SPRITE, 2, LINK_HITAG},
        {RECORD_SPRITE, 3, LINK_HITAG}, {RECORD_WALL, 0, LINK_LOTAG}}},
      {LINK_LOTAG, {{RECORD_SPRITE, 1, LINK_LOTAG}}},
      {LINK_HITAG, {{RECORD_SPRITE, 3, LINK_HITAG}}},
  };
  for (const auto& c : cases) {
    std::vector<Found> got;
    for (const Link& k : FindLinks(m, {RECORD_SPRITE, 0}, c.tags))
      got.push_back({k.ref.kind, k.ref.index, k.fields});
    EXPECT_EQ(got, c.found) << "tags " << int{c.tags};
  }
  // A pick whose asked-for tag is 0 links nothing, though every lotag of the level is 0 too.
  m->sprite[0].lotag = 0;
  EXPECT_TRUE(FindLinks(m, {RECORD_SPRITE, 0}, LINK_LOTAG).empty());
  uint8_t tags = 0;
  EXPECT_TRUE(LinkTagsOf("hi", &tags));
  EXPECT_EQ(tags, LINK_HITAG);
  EXPECT_FALSE(LinkTagsOf("lotag", &tags));
}

TEST(FindLinks, ZeroTagsLinkNothingAndTagsReadAsSixteenBitUnsigned) {
  Level l;
  Tmap* m = l.map;
  // Every record has tag 0 here: zero is no value, so nothing is linked.
  EXPECT_TRUE(Links(m, {RECORD_SECTOR, 0}).empty());
  m->sector[0].lotag = 65535;
  m->wall[2].hitag = 65535;
  EXPECT_EQ(Links(m, {RECORD_SECTOR, 0}), (std::vector<Found>{{RECORD_WALL, 2, LINK_HITAG}}));
  // A pick that names no record links nothing, and reads nothing outside the arrays.
  EXPECT_TRUE(Links(m, {RECORD_SPRITE, 4}).empty());
  EXPECT_TRUE(Links(m, {RECORD_WALL, -1}).empty());
}

struct ParseCase {
  const char* text;
  bool ok;
  QueryKind kind = QUERY_TILE;
  int32_t number = 0;
  const char* rest = "";
};

TEST(ParseFindQuery, WordsNumbersAndTexts) {
  const ParseCase cases[] = {
      {"tile 1405", true, QUERY_TILE, 1405},
      {"   tile   -3  ", true, QUERY_TILE, -3},
      {"tile 32768", false},
      {"tile -32768", true, QUERY_TILE, -32768},
      {"lotag 65535", true, QUERY_LOTAG, 65535},
      {"hitag 0", true, QUERY_HITAG, 0},
      {"tag 65536", false},
      {"tag -1", false},
      {"tag +1", false},
      {"tag 0x10", false},
      {"tag 1 2", false},
      {"tag", false},
      {"sprite 12", true, QUERY_SPRITE, 12},
      {"wall 65535", true, QUERY_WALL, 65535},
      {"sector 99999999999", false},
      {"name door", true, QUERY_NAME, 0, "door"},
      {"name", false},
      {"class enemy", true, QUERY_CLASS, 0, "enemy"},
      {"class Enemy", false},
      {"class", false},
      {"", false},
      {"tiles 1", false},
      {"TILE 1", false},
      {"tile \xff", false},
  };
  for (const ParseCase& c : cases) {
    FindQuery q;
    std::string why;
    EXPECT_EQ(ParseFindQuery(c.text, &q, &why), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(why.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(q.conditions.size(), 1u) << c.text;
    EXPECT_EQ(q.conditions[0].kind, c.kind) << c.text;
    if (c.kind != QUERY_CLASS) {
      EXPECT_EQ(q.conditions[0].number, c.number) << c.text;
    }
    EXPECT_EQ(q.conditions[0].text, c.rest) << c.text;
  }
}

TEST(ParseFindQuery, SeveralConditionsAndTheWordThatFailed) {
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += "tag 1 ";
  const std::string seventeen = sixteen + "hitag 2";
  const struct {
    std::string text;
    std::vector<QueryKind> kinds;  // what parsed (empty: nothing)
    std::string why;               // the reason, or its start when it goes on to a list
  } cases[] = {
      {"tile 1 lotag 7", {QUERY_TILE, QUERY_LOTAG}, ""},
      {"class enemy  hitag 3 name door", {QUERY_CLASS, QUERY_HITAG, QUERY_NAME}, ""},
      {"tile 1 lotag", {}, "lotag needs a number 0..65535"},
      {"tile lotag 7", {}, "tile takes a number -32768..32767, not lotag"},
      {"tile 1 lotag x", {}, "lotag takes a number 0..65535, not x"},
      {"tag 1 2", {}, "unknown word 2 ("},
      {"name door slab", {}, "unknown word slab ("},
      {"sprite 3 class", {}, "class needs a text"},
      {"class Enemy tile 1", {}, "no class Enemy ("},
      {sixteen, std::vector<QueryKind>(16, QUERY_TAG), ""},
      {seventeen, {}, "more than 16 conditions"},
  };
  for (const auto& c : cases) {
    FindQuery q;
    std::string why;
    const bool ok = ParseFindQuery(c.text, &q, &why);
    EXPECT_EQ(ok, c.why.empty()) << c.text << ": " << why;
    if (!ok) {
      EXPECT_EQ(why.substr(0, c.why.size()), c.why) << c.text;
      continue;
    }
    std::vector<QueryKind> kinds;
    for (const FindCondition& k : q.conditions) kinds.push_back(k.kind);
    EXPECT_EQ(kinds, c.kinds) << c.text;
  }
}

TEST(ParseFindQuery, AnyBytesOfAnyLengthGiveAShortReason) {
  std::string text = "class ";
  for (int i = 0; i < 100000; ++i) text.push_back(static_cast<char>(i * 7));
  FindQuery q;
  std::string why;
  EXPECT_FALSE(ParseFindQuery(text, &q, &why));
  EXPECT_LT(why.size(), 200u);
  EXPECT_FALSE(ParseFindQuery(std::string(5000, 'x'), &q, &why));
  EXPECT_LT(why.size(), 200u);
}

std::vector<std::string> Matches(const Tmap* map, const Tnametable* names, const std::string& text) {
  FindQuery q;
  std::string why;
  EXPECT_TRUE(ParseFindQuery(text, &q, &why)) << text << ": " << why;
  std::vector<std::string> out;
  for (const RecordRef& r : FindMatches(map, names, q))
    out.push_back(std::string(RecordWord(r.kind)) + " " + std::to_string(r.index));
  return out;
}

TEST(FindMatches, KnownAnswersOnASmallLevel) {
  Level l;
  Tmap* m = l.map;
  m->wall[1].picnum = 40;
  m->wall[6].overpicnum = 40;  // a masked tile counts only on a masked wall
  m->wall[7].overpicnum = 40;
  m->wall[7].cstat.masked = -1;
  m->sector[0].ceilingpicnum = 40;
  m->sector[1].floorpicnum = 1405;
  m->sprite[2].hitag = 12;
  m->wall[3].lotag = 12;
  m->sector[1].hitag = 12;
  m->sprite[0].lotag = 12;
  m->sprite[2].pal = 1;  // the netgame colour rule wins over the enemy's
  const char* header =
      "// tiles\n"
      "#define BarrelOfNails 40\n"
      "#define barrierTop 1405\n"
      "#define BARREL_SECOND 1405\n"  // a later entry for 1405: not its name
      "#define Ghoul 1700\n"
      "#define end 9999\n";
  Tnametable* names = LoadNameHText(header, static_cast<long>(std::strlen(header)));

  const struct {
    const char* query;
    std::vector<std::string> found;
  } cases[] = {
      {"tile 40", {"sprite 3", "wall 1", "wall 7", "sector 0"}},
      {"tile 1405", {"sprite 1", "sector 1"}},
      {"name barrel", {"sprite 3", "wall 1", "wall 7", "sector 0"}},
      {"name BARRI", {"sprite 1", "sector 1"}},
      {"name ghoulish", {}},
      {"lotag 12", {"sprite 0", "wall 3"}},
      {"hitag 12", {"sprite 2", "sector 1"}},
      {"tag 12", {"sprite 0", "sprite 2", "wall 3", "sector 1"}},
      {"sprite 3", {"sprite 3"}},
      {"sprite 4", {}},
      {"wall 7", {"wall 7"}},
      {"sector 2", {}},
      {"class effect", {"sprite 0"}},
      {"class start-point", {"sprite 1"}},
      {"class enemy", {}},
      {"class netgame", {"sprite 2"}},
      {"class item", {"sprite 3"}},
      // Every condition must hold, each on the same record.
      {"tile 1405 hitag 12", {"sector 1"}},
      {"tile 40 lotag 12", {}},
      {"tag 12 class effect", {"sprite 0"}},
      {"wall 7 name barrel", {"wall 7"}},
      {"tag 12 tag 12", {"sprite 0", "sprite 2", "wall 3", "sector 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Matches(m, names, c.query), c.found) << c.query;
  EXPECT_TRUE(Matches(m, nullptr, "name b").empty());  // no table: no tile has a name
  FreeNamedTiles(names);
}

TEST(RecordPoint, BrokenIndicesGiveTheRecordsOwnPointOrNone) {
  Level l;
  Tmap* m = l.map;
  int32_t x = 0, y = 0;
  ASSERT_TRUE(RecordPoint(m, {RECORD_WALL, 0}, &x, &y));
  EXPECT_EQ(x, 500);  // the midpoint of (0,0) -> (1000,0)
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(RecordPoint(m, {RECORD_SECTOR, 1}, &x, &y));
  EXPECT_EQ(x, 2500);
  EXPECT_EQ(y, 500);
  m->wall[0].point2 = 30000;
  ASSERT_TRUE(RecordPoint(m, {RECORD_WALL, 0}, &x, &y));
  EXPECT_EQ(x, 0);
  m->sector[1].wallptr = 7;  // the run leaves the wall array: its first wall stands for it
  ASSERT_TRUE(RecordPoint(m, {RECORD_SECTOR, 1}, &x, &y));
  EXPECT_EQ(x, 2000);
  EXPECT_EQ(y, 1000);
  m->sector[1].wallptr = -5;
  EXPECT_FALSE(RecordPoint(m, {RECORD_SECTOR, 1}, &x, &y));
  EXPECT_FALSE(RecordPoint(m, {RECORD_SPRITE, 4}, &x, &y));
  // Coordinates at both ends of the range: the midpoint does not overflow.
  m->wall[4].x = INT32_MIN;
  m->wall[5].x = INT32_MAX;
  ASSERT_TRUE(RecordPoint(m, {RECORD_WALL, 4}, &x, &y));
  EXPECT_EQ(x, -1);
}

// find centres on a wall where its label stands: both take the one midpoint rule, which halves
// toward minus infinity also where the coordinates' sum is negative and odd.
TEST(WallMidpoint, FindCentresOnAWallWhereItsLabelStands) {
  struct Case {
    const char* what;
    MapPoint a, b;     // the wall and its point2's point (the room's first two corners)
    PlanPoint middle;  // where both put it
  };
  const Case cases[] = {
      {"positive odd sums", {1, 3}, {4, 3}, {2, 3}},
      {"negative odd sums", {-3, -1}, {0, -1}, {-2, -1}},
      {"across 0", {-5, -7}, {4, -7}, {-1, -7}},
      {"the whole range", {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {-1, INT32_MIN}},
  };
  for (const Case& c : cases) {
    Tmap* m = MapNew();
    // A room whose first wall runs from a to b, and back round below it.
    const int32_t down = c.a.y < 0 ? 1000 : -1000;
    const MapPoint room[4] = {c.a, c.b, {c.b.x, c.b.y + down}, {c.a.x, c.a.y + down}};
    MapAddSector(m, room, 4, 0, -8192);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(RecordPoint(m, {RECORD_WALL, 0}, &x, &y)) << c.what;
    EXPECT_EQ(x, c.middle.x) << c.what;
    EXPECT_EQ(y, c.middle.y) << c.what;
    LabelKinds walls;
    walls.walls = true;
    PlanLabel label{};
    ASSERT_TRUE(WallLabel(m, 0, walls, WallPartner(m, 0), &label)) << c.what;
    EXPECT_EQ(label.at.x, c.middle.x) << c.what;
    EXPECT_EQ(label.at.y, c.middle.y) << c.what;
    MapFree(m);
  }
}

}  // namespace
