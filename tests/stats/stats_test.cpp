// Level statistics: the gathered figures and the report text they print.
#include "stats/stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "map/tiles.h"
#include "platform/console.h"

namespace {

// A level held in plain vectors, so the figures need nothing but the records.
struct Level {
  // The vectors own the records. The Tmap only borrows pointers into them, filled in by Map().
  std::vector<Tsector> sectors;
  std::vector<Twall> walls;
  std::vector<Tsprite> sprites;
  // Value-initialised, so the header fields that Map() doesn't set are zero.
  Tmap map{};

  // Appends a sector with the given heights and returns it so that a test can set further fields.
  // The reference points into the vector, and the next AddSector may move the records, so it must
  // be used before then. The same holds for AddWall and AddSprite.
  Tsector& AddSector(int32_t floorz, int32_t ceilingz) {
    Tsector s;
    // Clears the flag words too, so a sector is flat unless a test slopes it.
    std::memset(&s, 0, sizeof s);
    s.floorz = floorz;
    s.ceilingz = ceilingz;
    sectors.push_back(s);
    return sectors.back();
  }
  // A plain one-sided wall with a texture, so it counts as nothing.
  Twall& AddWall() {
    Twall w;
    std::memset(&w, 0, sizeof w);
    // Any texture but 0 will do, since texture 0 is what counts as brown.
    w.picnum = 5;
    w.nextwall = -1;
    // Two-sided is told by nextsector, and 0 is a real sector number. The zero left by memset
    // would therefore make this wall count as two-sided, so -1 has to be written.
    w.nextsector = -1;
    walls.push_back(w);
    return walls.back();
  }
  // Appends a sprite with no flags, palette 0 and lotag 0, so that only its tile number and its
  // size can show up in the figures.
  Tsprite& AddSprite(int16_t picnum) {
    Tsprite s;
    std::memset(&s, 0, sizeof s);
    s.picnum = picnum;
    // Both repeats start at 64, so a test that changes one of them sees the other extreme stay at
    // 64.
    s.xrepeat = 64;
    s.yrepeat = 64;
    sprites.push_back(s);
    return sprites.back();
  }
  // Refreshes the counts and pointers from the vectors. It must be called after the last Add,
  // because a growing vector moves its records and leaves the old pointers dangling. The counts
  // are 16 bits wide, so a level may hold at most 65535 records of each kind.
  const Tmap* Map() {
    map.version = 7;
    map.numsectors = static_cast<uint16_t>(sectors.size());
    map.sector = sectors.data();
    map.numwalls = static_cast<uint16_t>(walls.size());
    map.wall = walls.data();
    map.numsprites = static_cast<uint16_t>(sprites.size());
    map.sprite = sprites.data();
    return &map;
  }
};

// Gathers over the level from a zeroed start, as a fresh run does, and returns
// everything the gathering and the report print.
std::string Report(Level& level) {
  // Clears the global Stats and Outofrange, which would otherwise carry over from the test before.
  ResetStats();
  // The capture starts before the gathering because the range messages are printed there, ahead of
  // the report. Only one capture can be open at a time, so Report can't be called inside another
  // one.
  testing::internal::CaptureStdout();
  GatherStats(level.Map());
  ShowStats();
  return testing::internal::GetCapturedStdout();
}

// Splits text into lines that keep their line end, so comparisons also check that it is there. A
// last piece without one becomes a line too: "a\nb" gives "a\n" and "b", and empty text gives no
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      // The length i + 1 - start takes in the line end itself.
      lines.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Sets each feature at least once, so every report line but the mirrors has a figure to show. The
// second and third walls are two-sided, and 2 / 2 prints as 1, while the single masked wall prints
// unhalved. The netgame start point counts both as a start point and as an extra sprite. The sizes
// come from one narrow sprite (20) and one tall one (90) among sprites of 64.
TEST(StatsReport, SmallLevelPrintsTheWholeReportByteForByte) {
  Level lv;
  lv.AddSector(8192, -16384);
  lv.AddSector(-2048, -30000).floorstat = FlagsOf<sectorcstat>(SECTOR_SLOPED);
  lv.AddWall().picnum = 0;
  // Kept by reference because two fields are set. It is last used before the next AddWall.
  Twall& two = lv.AddWall();
  two.nextsector = 1;
  two.cstat = FlagsOf<wallcstat>(WALL_MASKED);
  // Sector 0 as neighbour must count as two-sided as well.
  lv.AddWall().nextsector = 0;
  lv.AddSprite(TILE_VIDEO_SCREEN).xrepeat = 20;
  lv.AddSprite(TILE_VIDEO_CAMERA).yrepeat = 90;
  lv.AddSprite(TILE_EFFECT).lotag = EFFECT_DEMO_CAMERA;
  lv.AddSprite(TILE_START_POINT).pal = PAL_NETGAME;
  lv.AddSprite(900).cstat = FlagsOf<spritecstat>(SPRITE_BLOCKING | SPRITE_FLAT_VERTICAL);
  lv.AddSprite(901).cstat = FlagsOf<spritecstat>(SPRITE_FLAT_HORIZONTAL);
  EXPECT_EQ(Report(lv),
            "****** STATISTICS ******\n"
            "Number of sectors: 2\n"
            "Number of walls: 3\n"
            "Number of sprites: 6\n"
            "Highest floor: 8192\n"
            "Lowest floor: -2048\n"
            "Highest ceiling: -16384\n"
            "Lowest ceiling: -30000\n"
            "Total of 1 brown (texture 0) wall\n"
            "There are 1 two-sided (red) walls (1 maskable)\n"
            "1 Video Screens connect to 1 Video Cameras.  (1 Demo Cameras)\n"
            "There are 1 solid (blocking) sprites.\n"
            "There are 1 flat sprites vertically, and 1 horizontally.\n"
            "In netgames, there are 1 start points, and 1 extra sprites\n"
            "1 of the 2 sectors are tilted\n"
            "There are 0 mirrors in this level\n"
            "Widest Sprite: 64  Thinnest Sprite: 20  Tallest Sprite: 90  Shortest Sprite: 64\n");
}

// One wall feature in a given number of walls -> the report line that shows it.
struct WallCase {
  const char* name;
  // Walls given the feature, on top of the plain wall that each case has anyway.
  int count;
  std::function<void(Twall&)> make;
  int line;  // 0-based line of the report
  const char* expected;
};

// A two-sided wall or a mirror counts half, and the division drops the remainder: 1 gives 0, 3
// gives 1 and 5 gives 2. Brown and maskable walls are printed as counted. The brown line alone
// changes its wording, with "wall" for exactly 1 and "walls" for 0 and 2.
TEST(StatsReport, WallCountersAreHalvedAndWordedAsTheReportAlwaysWas) {
  auto brown = [](Twall& w) { w.picnum = 0; };
  auto twosided = [](Twall& w) { w.nextsector = 0; };
  auto mirror = [](Twall& w) { w.overpicnum = TILE_MIRROR; };
  // Two-sided as well as masked, so three such walls show both rules on one line: 3 / 2 = 1
  // two-sided, but 3 maskable.
  auto masked = [](Twall& w) {
    w.cstat = FlagsOf<wallcstat>(WALL_MASKED);
    w.nextsector = 0;
  };
  const WallCase cases[] = {
      {"no brown wall", 0, brown, 8, "Total of 0 brown (texture 0) walls\n"},
      {"one brown wall", 1, brown, 8, "Total of 1 brown (texture 0) wall\n"},
      {"two brown walls", 2, brown, 8, "Total of 2 brown (texture 0) walls\n"},
      {"one two-sided wall", 1, twosided, 9, "There are 0 two-sided (red) walls (0 maskable)\n"},
      {"three two-sided walls", 3, twosided, 9, "There are 1 two-sided (red) walls (0 maskable)\n"},
      {"masked walls not halved", 3, masked, 9, "There are 1 two-sided (red) walls (3 maskable)\n"},
      {"one mirror wall", 1, mirror, 15, "There are 0 mirrors in this level\n"},
      {"two mirror walls", 2, mirror, 15, "There are 1 mirrors in this level\n"},
      {"five mirror walls", 5, mirror, 15, "There are 2 mirrors in this level\n"},
  };
  for (const auto& c : cases) {
    Level lv;
    // One sector at height 0 keeps range messages out of the output, so the line numbers of the
    // cases hold.
    lv.AddSector(0, 0);
    lv.AddWall();  // one wall that counts as nothing
    for (int i = 0; i < c.count; ++i) c.make(lv.AddWall());
    auto lines = Lines(Report(lv));
    // Has to stop the test on failure, as the next line indexes into the vector.
    ASSERT_EQ(lines.size(), 17u) << c.name;
    EXPECT_EQ(lines[static_cast<size_t>(c.line)], c.expected) << c.name;
  }
}

// Heights of the sectors after sector 0 (which is at 1000/-1000) -> messages and extremes.
struct RangeCase {
  const char* name;
  // Heights given to sector 1, the one under test.
  int32_t floorz, ceilingz;
  // What is printed before the report, without its line end; empty when the sector is in range.
  const char* messages;
  // Expected extremes over both sectors. When sector 1 fails they stay at the 1000 and -1000 of
  // sector 0.
  int32_t hifloor, lofloor, hiceil, loceil;
};

// The limit works on the height divided by 100, which truncates toward zero: 499999 gives 4999 and
// passes, 500000 gives 5000 and fails. The negative side mirrors this, with -499999 giving -4999.
// The two INT32 rows make sure that the extreme heights fail like any other.
TEST(StatsRange, QuotientByHundredDecidesWhetherASectorCounts) {
  const RangeCase cases[] = {
      {"floor 499999 in range", 499999, -1000, "", 499999, 1000, -1000, -1000},
      {"floor 500000 out", 500000, -1000, "** Out of range **", 1000, 1000, -1000, -1000},
      {"floor -499999 in range", -499999, -1000, "", 1000, -499999, -1000, -1000},
      {"floor -500000 out", -500000, -1000, "** Out of range **", 1000, 1000, -1000, -1000},
      {"ceiling 499999 in range", 1000, 499999, "", 1000, 1000, 499999, -1000},
      {"ceiling -499999 in range", 1000, -499999, "", 1000, 1000, -1000, -499999},
      {"ceiling -500000 out", 1000, -500000, "** Out of range **", 1000, 1000, -1000, -1000},
      {"ceiling 500000 out", 1000, 500000, "** Out of range **", 1000, 1000, -1000, -1000},
      {"most negative height out", INT32_MIN, 0, "** Out of range **", 1000, 1000, -1000, -1000},
      {"greatest height out", 0, INT32_MAX, "** Out of range **", 1000, 1000, -1000, -1000},
  };
  for (const auto& c : cases) {
    Level lv;
    // Sector 0 seeds all four extremes, so its modest heights are what a rejected sector 1 must
    // leave in place.
    lv.AddSector(1000, -1000);
    // Sloped in every case, so the tilt count tells whether the sector was taken in or skipped.
    lv.AddSector(c.floorz, c.ceilingz).floorstat = FlagsOf<sectorcstat>(SECTOR_SLOPED);
    std::string out = Report(lv);
    // The messages run on one line, which is ended before the report's title.
    EXPECT_EQ(out.substr(0, out.find("****** STATISTICS")),
              std::string(c.messages) + (*c.messages ? "\n" : ""))
        << c.name;
    // An empty message is what marks a case as in range; the expected counts below follow from it.
    bool passed = std::string(c.messages).empty();
    EXPECT_EQ(Outofrange, passed ? 0 : 1) << c.name;
    // A failing sector adds nothing else, its slope included.
    EXPECT_EQ(Stats.tiltsectors, passed ? 1 : 0) << c.name;
    // The sector total comes out as 2 even when one of them fails.
    EXPECT_EQ(Stats.numsectors, 2) << c.name;
    EXPECT_EQ(Stats.hifloor, c.hifloor) << c.name;
    EXPECT_EQ(Stats.lofloor, c.lofloor) << c.name;
    EXPECT_EQ(Stats.hiceil, c.hiceil) << c.name;
    EXPECT_EQ(Stats.loceil, c.loceil) << c.name;
  }
}

// Sector 0 seeds both ends of each extreme before its own range check counts. The floor extremes
// start at 600000 and the ceilings at -700000. Sector 1 then lowers the lowest floor to 1000 and
// raises the highest ceiling to -1000. Sector 2 fails, so its -800000 never becomes the lowest
// floor.
TEST(StatsRange, SectorZeroOutOfRangeStillSeedsTheExtremes) {
  Level lv;
  lv.AddSector(600000, -700000);  // fails, but seeds
  lv.AddSector(1000, -1000);      // passes, lies inside the seeds on one side each
  lv.AddSector(-800000, 0);       // fails
  std::string out = Report(lv);
  // Several messages run together on one line, ended before the report.
  EXPECT_EQ(out.substr(0, out.find("****** STATISTICS")), "** Out of range **** Out of range **\n");
  // Sectors 0 and 2; seeding doesn't excuse sector 0 from being counted.
  EXPECT_EQ(Outofrange, 2);
  // The message line is cut off first, so that index 0 is the title again.
  auto lines = Lines(out.substr(out.find("****** STATISTICS")));
  EXPECT_EQ(lines[4], "Highest floor: 600000\n");
  EXPECT_EQ(lines[5], "Lowest floor: 1000\n");
  EXPECT_EQ(lines[6], "Highest ceiling: -1000\n");
  EXPECT_EQ(lines[7], "Lowest ceiling: -700000\n");
  EXPECT_EQ(lines[14], "0 of the 3 sectors are tilted\n");
}

// The slope flag is the bit of value 2. With it set in both words the sector still counts once.
// 0xFFFD has every bit but that one and gives 0, so no other flag may be taken for a slope.
TEST(StatsRange, SlopedCeilingAndFloorCountOncePerSector) {
  const struct {
    uint16_t ceilingstat, floorstat;
    int tilted;
  } cases[] = {{0, 0, 0}, {2, 0, 1}, {0, 2, 1}, {2, 2, 1}, {0xFFFD, 0xFFFD, 0}, {0xFFFF, 0, 1}};
  for (const auto& c : cases) {
    Level lv;
    Tsector& s = lv.AddSector(0, 0);
    s.ceilingstat = FlagsOf<sectorcstat>(c.ceilingstat);
    s.floorstat = FlagsOf<sectorcstat>(c.floorstat);
    // Only the side effect on Stats is wanted here; the text is dropped.
    Report(lv);
    EXPECT_EQ(Stats.tiltsectors, c.tilted) << c.ceilingstat << " " << c.floorstat;
  }
}

TEST(StatsSprites, LevelWithoutSpritesShowsTheStartValuesOfTheSizes) {
  Level lv;
  lv.AddSector(0, 0);
  auto lines = Lines(Report(lv));
  ASSERT_EQ(lines.size(), 17u);
  // The minima start at 1000, above any 8-bit repeat, so the first sprite replaces them. With no
  // sprite the start values themselves are printed.
  EXPECT_EQ(lines[16],
            "Widest Sprite: 0  Thinnest Sprite: 1000  Tallest Sprite: 0  Shortest Sprite: 1000\n");
}

// One sprite -> the counters it raises (everything else stays 0).
struct SpriteCase {
  const char* name;
  std::function<void(Tsprite&)> make;
  // Expected counters, in the order in which the rows below list them.
  int blocksprites, flatsprites, floorsprites, vidcameras, vidscreens, startpoints, netgames,
      democams;
};

// Each case puts a single sprite in the level and compares all eight counters, so one that is
// raised by mistake is caught as well as one that is missed. The row 0xFFCE leaves clear just the
// bits 0x01, 0x10 and 0x20, those for blocking and orientation, and must count as nothing. The
// effect rows show that a demo camera needs both the effect tile and its lotag.
TEST(StatsSprites, EachSpriteRaisesExactlyItsCounters) {
  // Makes a setter for one flag word. The word is captured by value, since the parameter is gone
  // by the time the setter runs.
  auto cstat = [](uint16_t w) { return [w](Tsprite& s) { s.cstat = FlagsOf<spritecstat>(w); }; };
  auto tile = [](int16_t t, uint16_t lotag) {
    return [t, lotag](Tsprite& s) {
      s.picnum = t;
      s.lotag = lotag;
    };
  };
  const SpriteCase cases[] = {
      {"plain", cstat(0), 0, 0, 0, 0, 0, 0, 0, 0},
      {"blocking", cstat(SPRITE_BLOCKING), 1, 0, 0, 0, 0, 0, 0, 0},
      {"orientation 01", cstat(SPRITE_FLAT_VERTICAL), 0, 1, 0, 0, 0, 0, 0, 0},
      {"orientation 10", cstat(SPRITE_FLAT_HORIZONTAL), 0, 0, 1, 0, 0, 0, 0, 0},
      {"orientation 11 counts in neither", cstat(SPRITE_ORIENTATION), 0, 0, 0, 0, 0, 0, 0, 0},
      {"blocking flat vertical", cstat(SPRITE_BLOCKING | SPRITE_FLAT_VERTICAL), 1, 1, 0, 0, 0, 0, 0,
       0},
      {"every other flag", cstat(0xFFCE), 0, 0, 0, 0, 0, 0, 0, 0},
      {"camera", tile(TILE_VIDEO_CAMERA, 0), 0, 0, 0, 1, 0, 0, 0, 0},
      {"screen", tile(TILE_VIDEO_SCREEN, 0), 0, 0, 0, 0, 1, 0, 0, 0},
      {"start point", tile(TILE_START_POINT, START_COOP), 0, 0, 0, 0, 0, 1, 0, 0},
      {"pal 1", [](Tsprite& s) { s.pal = PAL_NETGAME; }, 0, 0, 0, 0, 0, 0, 1, 0},
      {"pal -1", [](Tsprite& s) { s.pal = -1; }, 0, 0, 0, 0, 0, 0, 0, 0},
      {"demo camera", tile(TILE_EFFECT, EFFECT_DEMO_CAMERA), 0, 0, 0, 0, 0, 0, 0, 1},
      {"tile 1 other effect", tile(TILE_EFFECT, EFFECT_TELEPORTER), 0, 0, 0, 0, 0, 0, 0, 0},
      {"lotag 27 on another tile", tile(2, EFFECT_DEMO_CAMERA), 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Level lv;
    lv.AddSector(0, 0);
    // Tile 900 counts as nothing by itself, as the plain row shows, so what is counted comes from
    // the setter.
    c.make(lv.AddSprite(900));
    Report(lv);
    EXPECT_EQ(Stats.blocksprites, c.blocksprites) << c.name;
    EXPECT_EQ(Stats.flatsprites, c.flatsprites) << c.name;
    EXPECT_EQ(Stats.floorsprites, c.floorsprites) << c.name;
    EXPECT_EQ(Stats.vidcameras, c.vidcameras) << c.name;
    EXPECT_EQ(Stats.vidscreens, c.vidscreens) << c.name;
    EXPECT_EQ(Stats.startpoints, c.startpoints) << c.name;
    EXPECT_EQ(Stats.netgames, c.netgames) << c.name;
    EXPECT_EQ(Stats.democams, c.democams) << c.name;
  }
}

// Repeats are bytes from 0 to 255. Read as signed, the 255 in the second case would be -1, and the
// widest sprite would come out as 1. The first case has one sprite supplying both extremes, with 0
// accepted as a real width.
TEST(StatsSprites, SizesAreTheExtremesOfTheUnsignedRepeats) {
  const struct {
    std::vector<std::pair<uint8_t, uint8_t>> repeats;  // xrepeat, yrepeat per sprite
    const char* line;
  } cases[] = {
      {{{0, 64}},
       "Widest Sprite: 0  Thinnest Sprite: 0  Tallest Sprite: 64  Shortest Sprite: 64\n"},
      {{{255, 128}, {1, 3}},
       "Widest Sprite: 255  Thinnest Sprite: 1  Tallest Sprite: 128  Shortest Sprite: 3\n"},
      {{{128, 200}, {128, 0}},
       "Widest Sprite: 128  Thinnest Sprite: 128  Tallest Sprite: 200  Shortest Sprite: 0\n"},
  };
  for (const auto& c : cases) {
    Level lv;
    lv.AddSector(0, 0);
    // The pairs are listed as x then y, matching Widest/Thinnest and Tallest/Shortest.
    for (auto [x, y] : c.repeats) {
      Tsprite& s = lv.AddSprite(900);
      s.xrepeat = x;
      s.yrepeat = y;
    }
    auto lines = Lines(Report(lv));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[16], c.line);
  }
}

// Uses counts that a signed 16-bit number can't hold: 40000 would show as -25536, 50000 as -15536
// and 65535 as -1. Halving comes last, so 65535 two-sided walls give 32767.
TEST(StatsLimits, LevelOfMoreThan32767RecordsNeverShowsNegativeCounts) {
  Level lv;
  for (int i = 0; i < 40000; ++i)
    lv.AddSector(0, 0).floorstat = FlagsOf<sectorcstat>(SECTOR_SLOPED);
  // The most that the 16-bit count filled in by Map() can carry; one more would wrap to 0.
  for (int i = 0; i < 65535; ++i) {
    Twall& w = lv.AddWall();
    w.picnum = 0;
    w.nextsector = 0;
    w.overpicnum = TILE_MIRROR;
  }
  for (int i = 0; i < 50000; ++i) lv.AddSprite(TILE_START_POINT).pal = PAL_NETGAME;
  auto lines = Lines(Report(lv));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[1], "Number of sectors: 40000\n");
  EXPECT_EQ(lines[2], "Number of walls: 65535\n");
  EXPECT_EQ(lines[3], "Number of sprites: 50000\n");
  EXPECT_EQ(lines[8], "Total of 65535 brown (texture 0) walls\n");
  EXPECT_EQ(lines[9], "There are 32767 two-sided (red) walls (0 maskable)\n");
  EXPECT_EQ(lines[13], "In netgames, there are 50000 start points, and 50000 extra sprites\n");
  EXPECT_EQ(lines[14], "40000 of the 40000 sectors are tilted\n");
  EXPECT_EQ(lines[15], "There are 32767 mirrors in this level\n");
}

// There is no sector 0 to seed the extremes from, so the heights must stay at 0 and nothing may be
// read through the sector pointer.
TEST(StatsLimits, LevelWithoutSectorsShowsZeroHeights) {
  Level lv;
  lv.AddWall();
  auto lines = Lines(Report(lv));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[1], "Number of sectors: 0\n");
  EXPECT_EQ(lines[4], "Highest floor: 0\n");
  EXPECT_EQ(lines[5], "Lowest floor: 0\n");
  EXPECT_EQ(lines[6], "Highest ceiling: 0\n");
  EXPECT_EQ(lines[7], "Lowest ceiling: 0\n");
  EXPECT_EQ(lines[14], "0 of the 0 sectors are tilted\n");
}

// Gathering starts from nothing: whatever an earlier level or gathering left in the
// counters, the same level gives the same figures and the same report.
TEST(StatsLimits, GatheringTwiceGivesTheSameFigures) {
  Level lv;
  lv.AddSector(7, -7).floorstat = FlagsOf<sectorcstat>(SECTOR_SLOPED);
  // Makes the first run leave a count in Outofrange, which the second must not add to.
  lv.AddSector(600000, 0);  // out of range
  lv.AddWall().picnum = 0;
  lv.AddWall().overpicnum = TILE_MIRROR;
  lv.AddSprite(TILE_START_POINT).pal = PAL_NETGAME;
  lv.AddSprite(TILE_EFFECT).lotag = EFFECT_DEMO_CAMERA;
  // Holds the range message as well as the report, so both are compared below.
  const std::string once = Report(lv);
  testing::internal::CaptureStdout();
  GatherStats(lv.Map());  // again, without a reset in between
  ShowStats();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), once);
  // A count that carried on from the first run would be 2.
  EXPECT_EQ(Outofrange, 1);

  // Every counter left at a large figure: seeding alone gives what it gives from zero.
  ResetStats();
  // Called directly, without GatherStats, so that the seeding alone is put to the test.
  InitStats(lv.Map());
  const statstype fresh = Stats;
  // Walks the table of member pointers, so a counter added to it is covered here without a change
  // to the test.
  for (const StatField& f : STAT_FIELDS) Stats.*f.counter = 77777;
  Outofrange = 5;
  InitStats(lv.Map());
  // Compared with the fresh values and not with 0, because seeding gives some figures a start
  // value of their own, such as the 1000 of the smallest sizes.
  for (const StatField& f : STAT_FIELDS) EXPECT_EQ(Stats.*f.counter, fresh.*f.counter) << f.key;
  EXPECT_EQ(Outofrange, 0);
}

TEST(StatsLimits, ResetZeroesEveryFigure) {
  Level lv;
  lv.AddSector(7, -7);
  lv.AddSprite(TILE_VIDEO_CAMERA);
  Report(lv);
  // Set by hand, since the only sector of this level is in range and would leave it at 0.
  Outofrange = 3;
  ResetStats();
  for (const StatField& f : STAT_FIELDS) EXPECT_EQ(Stats.*f.counter, 0) << f.key;
  EXPECT_EQ(Outofrange, 0);
}

// The keys name each counter of the record once, in the JSON report's order.
TEST(StatsFields, EveryCounterHasOneKey) {
  std::set<std::string> keys;
  statstype marked{};
  // Starts at 1, because a mark of 0 couldn't be told from an untouched counter.
  int32_t mark = 1;
  for (const StatField& f : STAT_FIELDS) {
    EXPECT_TRUE(keys.insert(f.key).second) << f.key;
    EXPECT_EQ(marked.*f.counter, 0) << f.key << " shares its counter";
    marked.*f.counter = mark++;
  }
}

// The report's title starts a line of its own: after text left without a line end (the
// viewer's level messages, the range messages) one line end comes first; after whole lines
// the report is byte for byte what it is on a fresh output.
TEST(StatsReport, TitleStartsALineOfItsOwn) {
  Level lv;
  lv.AddSector(1000, -1000);
  lv.AddWall();
  lv.AddSprite(30);
  const std::string alone = Report(lv);
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test. It also shows that the reference has no line end in front.
  ASSERT_EQ(alone.rfind("****** STATISTICS ******\n", 0), 0u) << alone;
  const struct {
    const char* before;
    // Whether the text leaves its line open, which depends on its last character alone: "\nWall
    // level 1" does, "\n" doesn't.
    bool open;
  } cases[] = {
      {"Sprite level 0", true},
      {"\nWall level 1", true},
      {"** Out of range **", true},
      {"Core left: 1 Kb, 1024 bytes\n", false},
      {"\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    ConSetOutput(nullptr);  // a fresh output: no line left open
    testing::internal::CaptureStdout();
    // Passed as an argument to "%s", so the text is printed as it stands.
    ConPrintf("%s", c.before);
    // Prints the figures still held in Stats from Report(lv) above, without gathering again.
    ShowStats();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string(c.before) + (c.open ? "\n" : "") + alone)
        << "after '" << c.before << "'";
    // The report has to leave the line closed, ready for whatever is printed next.
    EXPECT_FALSE(ConLineOpen()) << "after '" << c.before << "'";
  }
}

}  // namespace
