// The sprite information line: its two texts and number formats, the effect names, and the strip on the screen.
#include <cstring>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "interaction/info.h"
#include "interaction/scene.h"

namespace {

// Invented names; tile 1 deliberately has none. The table holds one entry fewer than
// the lines after the first, hence the closing empty line.
constexpr const char* kNames =
    "// tile names for the information line tests\n"
    "#define MEDKIT 21\n"
    "#define BIGDOOR 9\n"
    "#define STARTSPOT 1405\n"
    "\n";

struct InfoCase {
  const char* name;
  int16_t spritenum;
  int16_t picnum;
  uint16_t lotag;
  uint16_t hitag;
  int16_t sectnum;
  const char* line1;
  const char* line2;
};

// Failures name the case.
[[maybe_unused]] void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

const InfoCase kInfoCases[] = {
    {"effect_subway_without_a_tile_name", 12, 1, 6, 0, 3,
     "Sprite number 12   Tile number 1  Hitag: 0  Lotag: 6   Name: ",
     "SE type: SubwaySector number: 3"},
    {"effect_16_keeps_its_spelling", 0, 1, 16, 0, 0,
     "Sprite number 0   Tile number 1  Hitag: 0  Lotag: 16   Name: ",
     "SE type: Roate reactorSector number: 0"},
    {"effect_37_is_unknown", 0, 1, 37, 0, 0,
     "Sprite number 0   Tile number 1  Hitag: 0  Lotag: 37   Name: ",
     "SE type: [Unknown]Sector number: 0"},
    {"tags_are_unsigned", 4, 1, 65535, 65535, 0,
     "Sprite number 4   Tile number 1  Hitag: 65535  Lotag: 65535   Name: ",
     "SE type: [Unknown]Sector number: 0"},
    {"coop_start_point", 7, 1405, 1, 0, 2,
     "Sprite number 7   Tile number 1405  Hitag: 0  Lotag: 1   Name: STARTSPOT",
     "Co-op start pointSector number: 2"},
    {"other_start_point_lotag_0", 7, 1405, 0, 0, 2,
     "Sprite number 7   Tile number 1405  Hitag: 0  Lotag: 0   Name: STARTSPOT",
     "Varkmatch start pointSector number: 2"},
    {"other_start_point_lotag_2", 7, 1405, 2, 0, 2,
     "Sprite number 7   Tile number 1405  Hitag: 0  Lotag: 2   Name: STARTSPOT",
     "Varkmatch start pointSector number: 2"},
    {"respawn_of_a_named_tile", 9, 9, 0, 21, 5,
     "Sprite number 9   Tile number 9  Hitag: 21  Lotag: 0   Name: BIGDOOR",
     "Respawns a: MEDKITSector number: 5"},
    {"respawn_of_an_unnamed_tile", 9, 9, 0, 22, 5,
     "Sprite number 9   Tile number 9  Hitag: 22  Lotag: 0   Name: BIGDOOR",
     "Respawns a: Sector number: 5"},
    {"respawn_of_hitag_65535", 9, 9, 0, 65535, 5,
     "Sprite number 9   Tile number 9  Hitag: 65535  Lotag: 0   Name: BIGDOOR",
     "Respawns a: Sector number: 5"},
    {"no_sector_is_written_unsigned", 3, 21, 0, 0, -1,
     "Sprite number 3   Tile number 21  Hitag: 0  Lotag: 0   Name: MEDKIT",
     "Sector number: 4294967295"},
    {"most_negative_sector", 3, 21, 0, 0, -32768,
     "Sprite number 3   Tile number 21  Hitag: 0  Lotag: 0   Name: MEDKIT",
     "Sector number: 4294934528"},
    {"largest_sector", 3, 21, 0, 0, 32767,
     "Sprite number 3   Tile number 21  Hitag: 0  Lotag: 0   Name: MEDKIT",
     "Sector number: 32767"},
    {"negative_sprite_and_tile_numbers", -5, -5, 0, 0, 0,
     "Sprite number -5   Tile number -5  Hitag: 0  Lotag: 0   Name: ",
     "Sector number: 0"},
    {"longest_number_part", -32768, -32768, 0, 0, 0,
     "Sprite number -32768   Tile number -32768  Hitag: 0  Lotag: 0   Name: ",
     "Sector number: 0"},
};

Tsprite SpriteOf(const InfoCase& c) {
  Tsprite s = MapSprite(c.picnum, 0, 0);
  s.lotag = c.lotag;
  s.hitag = c.hitag;
  s.sectnum = c.sectnum;
  return s;
}

class SpriteInfoTextTable : public testing::TestWithParam<InfoCase> {
 protected:
  void SetUp() override { scene::UseNames(kNames); }
  void TearDown() override { scene::DropNames(); }
};

TEST_P(SpriteInfoTextTable, TwoLines) {
  const InfoCase& c = GetParam();
  const Tsprite s = SpriteOf(c);
  std::string line1, line2;
  SpriteInfoText(&s, c.spritenum, &line1, &line2);
  EXPECT_EQ(line1, c.line1);
  EXPECT_EQ(line2, c.line2);
}

INSTANTIATE_TEST_SUITE_P(Info, SpriteInfoTextTable, testing::ValuesIn(kInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteInfoTextNoTable, NoNamesAtAll) {
  scene::DropNames();
  const Tsprite s = SpriteOf(kInfoCases[7]);  // a respawn of a named tile, but no table
  std::string line1, line2;
  SpriteInfoText(&s, 9, &line1, &line2);
  EXPECT_EQ(line1, "Sprite number 9   Tile number 9  Hitag: 21  Lotag: 0   Name: ");
  EXPECT_EQ(line2, "Respawns a: Sector number: 5");
}

// Types 0..36 have names of their own; a type without a proper name reads "SE type N" with
// its own number; every type from 37 up is unknown.
TEST(GetSEName, EveryTypeBelow37HasItsOwnName) {
  std::set<std::string> seen;
  for (uint16_t t = 0; t < 37; ++t) {
    const std::string name = GetSEName(t);
    EXPECT_FALSE(name.empty()) << "type " << t;
    EXPECT_NE(name, "[Unknown]") << "type " << t;
    EXPECT_TRUE(seen.insert(name).second) << "type " << t << " repeats " << name;
    if (name.rfind("SE type ", 0) == 0) {
      EXPECT_EQ(name, "SE type " + std::to_string(t));
    }
  }
  for (uint16_t t : {37, 38, 181, 32768, 65535}) EXPECT_STREQ(GetSEName(t), "[Unknown]") << t;
}

// The first and last names, the placeholders, and the spellings users match on the screen.
TEST(GetSEName, KeptSpellings) {
  const struct {
    uint16_t type;
    const char* name;
  } rows[] = {
      {0, "Rotating Sector"}, {5, "SE type 5"},    {7, "Teleporter"},  {16, "Roate reactor"},
      {18, "SE type 18"},     {27, "Demo camera"}, {35, "SE type 35"}, {36, "Shrink ray"},
  };
  for (const auto& r : rows) EXPECT_STREQ(GetSEName(r.type), r.name) << "type " << r.type;
}

// The strip on the screen.
class SpriteInfoScreen : public testing::Test {
 protected:
  void SetUp() override {
    map = MapNew();
    scene::StartView(map);
    scene::UseNames(kNames);
  }
  void TearDown() override {
    scene::DropNames();
    scene::StopView();
    MapFree(map);
  }
  // The whole screen in colour 2, so that what the strip clears shows.
  static void Paint() {
    std::memset(VideoRam[0], 2, VideoBytes());
  }
  // What the screen must hold: colour 2 outside the strip, the strip black with the two
  // texts in colour 11, line 1 at (5, 389) and line 2 ten rows below.
  static std::vector<uint8_t> Expected(const std::string& line1, const std::string& line2) {
    Paint();
    for (int y = 389; y <= 479; ++y)
      for (int x = 5; x <= 634; ++x) VideoRam[y][x] = 0;
    setcolor(11);
    outtextxy(5, 389, line1.c_str());
    outtextxy(5, 399, line2.c_str());
    return scene::Snapshot();
  }
  Tmap* map = nullptr;
};

TEST_F(SpriteInfoScreen, ClearsTheStripAndWritesBothLines) {
  const Tsprite s = SpriteOf(kInfoCases[0]);
  Paint();
  SpriteInfo(&s, 12);
  const std::vector<uint8_t> got = scene::Snapshot();
  EXPECT_EQ(getcolor(), 11);  // the text colour stays current
  EXPECT_EQ(got, Expected(kInfoCases[0].line1, kInfoCases[0].line2));
}

TEST_F(SpriteInfoScreen, SecondCallLeavesOnlyTheSecondDescription) {
  const Tsprite first = SpriteOf(kInfoCases[7]);   // long lines
  const Tsprite second = SpriteOf(kInfoCases[13]);  // short lines
  Paint();
  SpriteInfo(&first, 9);
  SpriteInfo(&second, -5);
  const std::vector<uint8_t> got = scene::Snapshot();
  EXPECT_EQ(got, Expected(kInfoCases[13].line1, kInfoCases[13].line2));
}

}  // namespace
