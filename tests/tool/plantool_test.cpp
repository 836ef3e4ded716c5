// plantool as a process: statistics, dumps, info lines, the demo level, usage errors and
// missing files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "interaction/dumps.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "stats/stats.h"
#include "support/support.h"
#include "tool/demo.h"

namespace {

// Two rooms side by side, one of them sloped, with a few sprites.
Tmap* TwoRooms() {
  Tmap* m = MapNew();
  MapPoint a[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  MapPoint b[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  MapAddSector(m, a, 4, 8192, -8192);
  MapAddSector(m, b, 4, 4096, -16384);
  MapLinkWalls(m);
  m->sector[1].ceilingstat = FlagsOf<sectorcstat>(2);
  m->sector[1].lotag = 65535;
  m->sector[1].filler = 5;
  m->wall[2].picnum = 0;
  m->wall[6].xrepeat = static_cast<int8_t>(200);
  Tsprite s = MapSprite(21, 512, 512);
  s.sectnum = 0;
  MapAddSprite(m, s);
  s = MapSprite(1405, 1500, 500);
  s.sectnum = 1;
  s.pal = 1;
  MapAddSprite(m, s);
  m->playerstart.posx = 512;
  m->playerstart.posy = 512;
  return m;
}

// Writes a level into a fresh directory and frees it; returns the directory.
std::string DirWith(Tmap* m, const std::string& name = "level.map") {
  std::string dir = ScratchDir();
  WriteFile(dir + "/" + name, MapBytes(m));
  MapFree(m);
  return dir;
}

// What the viewer's gathering and report print for the level, in this process.
std::string InProcessReport(const Tmap* m) {
  Stats = statstype{};
  Outofrange = 0;
  testing::internal::CaptureStdout();
  GatherStats(m);
  ShowStats();
  return testing::internal::GetCapturedStdout();
}

// The "name":number pairs of a flat JSON object, in order.
std::vector<std::pair<std::string, long>> Pairs(const std::string& json) {
  std::vector<std::pair<std::string, long>> pairs;
  size_t at = 0;
  while ((at = json.find('"', at)) != std::string::npos) {
    size_t close = json.find("\":", at + 1);
    if (close == std::string::npos) break;
    size_t end = json.find_first_of(",}", close + 2);
    if (end == std::string::npos) break;
    pairs.emplace_back(json.substr(at + 1, close - at - 1),
                       std::stol(json.substr(close + 2, end - close - 2)));
    at = end;
  }
  return pairs;
}

// Levels for the statistics commands.
struct LevelCase {
  const char* name;
  std::function<Tmap*()> make;
};

const LevelCase kLevels[] = {
    {"two rooms", TwoRooms},
    {"demo level", BuildDemoLevel},
    {"heights out of range",
     [] {
       Tmap* m = TwoRooms();
       m->sector[0].floorz = 500000;  // sector 0 fails but seeds
       m->sector[1].ceilingz = -500000;
       return m;
     }},
    {"no sectors",
     [] {
       Tmap* m = MapNew();
       MapAddSprite(m, MapSprite(502, 0, 0));
       return m;
     }},
};

TEST(PlantoolStats, PrintsExactlyWhatTheViewerGathersAndReports) {
  for (const auto& c : kLevels) {
    Tmap* m = c.make();
    std::string expected = InProcessReport(m);
    std::string dir = DirWith(m);
    RunResult r = RunProgram("plantool", {"stats", "level.map"}, dir);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, expected) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

TEST(PlantoolStats, OutOfRangeMessagesComeFirstOnTheirOwnRun) {
  Tmap* m = TwoRooms();
  m->sector[0].floorz = 500000;
  m->sector[1].ceilingz = -500000;
  RunResult r = RunProgram("plantool", {"stats", "level.map"}, DirWith(m));
  const std::string message = "** Out of range **";
  EXPECT_EQ(r.out.rfind(message + message + "****** STATISTICS ******\nNumber of sectors: 2\n", 0),
            0u)
      << r.out;
}

TEST(PlantoolStats, JsonHoldsEveryFieldOfTheRecordAndTheSectorsOutOfRange) {
  const char* fields[] = {
      "numsectors", "numwalls",     "numsprites",  "lofloor",      "hifloor",
      "loceil",     "hiceil",       "brownwalls",  "twosided",     "maskedwalls",
      "vidscreens", "blocksprites", "flatsprites", "floorsprites", "vidcameras",
      "netgames",   "startpoints",  "mirrors",     "tiltsectors",  "fatsprite",
      "thinsprite", "tallsprite",   "shortsprite", "democams",     "outofrange"};
  for (const auto& c : kLevels) {
    Tmap* m = c.make();
    InProcessReport(m);
    const statstype& s = Stats;
    const long values[] = {
        s.numsectors, s.numwalls,     s.numsprites,  s.lofloor,      s.hifloor,
        s.loceil,     s.hiceil,       s.brownwalls,  s.twosided,     s.maskedwalls,
        s.vidscreens, s.blocksprites, s.flatsprites, s.floorsprites, s.vidcameras,
        s.netgames,   s.startpoints,  s.mirrors,     s.tiltsectors,  s.fatsprite,
        s.thinsprite, s.tallsprite,   s.shortsprite, s.democams,     Outofrange};
    RunResult r = RunProgram("plantool", {"stats", "--json", "level.map"}, DirWith(m));
    EXPECT_EQ(r.status, 0) << c.name;
    ASSERT_FALSE(r.out.empty()) << c.name;
    // One object on one line: no report text and no out-of-range messages mixed in.
    EXPECT_EQ(r.out.front(), '{') << c.name;
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n") << c.name;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << c.name;
    std::vector<std::pair<std::string, long>> got = Pairs(r.out);
    ASSERT_EQ(got.size(), std::size(fields)) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, fields[i]) << c.name;
      EXPECT_EQ(got[i].second, values[i]) << c.name << " " << fields[i];
    }
  }
}

TEST(PlantoolStats, JsonCountsTheSectorsOutOfRange) {
  Tmap* m = TwoRooms();
  m->sector[0].floorz = 500000;
  m->sector[1].ceilingz = -500000;
  RunResult r = RunProgram("plantool", {"stats", "level.map", "--json"}, DirWith(m));
  EXPECT_NE(r.out.find("\"outofrange\":2}"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"tiltsectors\":0,"), std::string::npos) << r.out;
}

TEST(PlantoolDump, WritesOneRecordThenOneLineEnd) {
  Tmap* m = TwoRooms();
  testing::internal::CaptureStdout();
  ShowSectorTxt(&m->sector[1]);
  std::string sector1 = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  ShowWallTxt(&m->wall[6]);
  std::string wall6 = testing::internal::GetCapturedStdout();
  std::string dir = DirWith(m);

  RunResult r = RunProgram("plantool", {"dump", "level.map", "sector", "1"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, sector1 + "\n");
  EXPECT_EQ(r.out.rfind("wallptr: 4 wallnum: 4 ceilingz: -16384 floorz: 4096 ceilingstat: 2 ", 0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("filler:  5 lotag: -1 hitag: 0 extra: 0 \n"), std::string::npos) << r.out;

  r = RunProgram("plantool", {"dump", "level.map", "wall", "6"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, wall6 + "\n");
  EXPECT_EQ(r.out.rfind("x,y :2048,1024 point2 :7 nextwall: -1 nextsector: -1 cstat :0 ", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("xrepeat -56 "), std::string::npos) << r.out;
}

TEST(PlantoolDump, RecordNumberOutsideItsArrayIsAUsageError) {
  std::string dir = DirWith(TwoRooms());
  const std::vector<std::string> cases[] = {
      {"sector", "2"}, {"sector", "-1"}, {"wall", "8"}, {"wall", "65536"},
      {"wall", "x"},   {"wall", "3x"},   {"wall", ""},  {"room", "0"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram("plantool", {"dump", "level.map", c[0], c[1]}, dir);
    EXPECT_EQ(r.status, 2) << c[0] << " " << c[1];
    EXPECT_EQ(r.out, "") << c[0] << " " << c[1];
    EXPECT_EQ(r.err.rfind("plantool: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage: plantool"), std::string::npos) << r.err;
  }
  RunResult r = RunProgram("plantool", {"dump", "level.map", "wall", "8"}, dir);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "plantool: wall 8 is outside the wall array (0..7)");
}

TEST(PlantoolDemo, WritesTheCommittedExampleLevel) {
  std::string dir = ScratchDir();
  RunResult r = RunProgram("plantool", {"demo", "out.map"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  std::string written = ReadFile(dir + "/out.map");
  std::string committed = ReadFile(std::string(PLANVIEW_SOURCE_DIR) + "/examples/e1l1.map");
  ASSERT_FALSE(committed.empty());
  EXPECT_TRUE(written == committed) << "examples/e1l1.map is out of date: run plantool demo";
}

TEST(PlantoolInfo, PrintsTheTwoInformationLinesWithTheExampleNames) {
  // The demo level with its names, as a user would run it in examples/.
  std::string dir = std::string(PLANVIEW_SOURCE_DIR) + "/examples";
  const struct {
    const char* n;
    const char* lines;
  } cases[] = {
      {"0",
       "Sprite number 0   Tile number 1405  Hitag: 0  Lotag: 1   Name: PLAYERSPAWN\n"
       "Co-op start pointSector number: 0\n"},
      {"10",
       "Sprite number 10   Tile number 1405  Hitag: 0  Lotag: 0   Name: PLAYERSPAWN\n"
       "Varkmatch start pointSector number: 1\n"},
      {"13",
       "Sprite number 13   Tile number 1  Hitag: 1  Lotag: 7   Name: EFFECTOR\n"
       "SE type: TeleporterSector number: 1\n"},
      {"18",
       "Sprite number 18   Tile number 9  Hitag: 51  Lotag: 0   Name: RESPAWNER\n"
       "Respawns a: SCATTERSHELLSSector number: 1\n"},
      {"44",
       "Sprite number 44   Tile number 52  Hitag: 0  Lotag: 0   Name: ARMORVEST\n"
       "Sector number: 8\n"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram("plantool", {"info", "e1l1.map", c.n}, dir);
    EXPECT_EQ(r.status, 0) << c.n;
    EXPECT_EQ(r.out, c.lines) << c.n;
  }
}

TEST(PlantoolInfo, NamesComeFromTheGivenFileAndATileWithoutOneHasAnEmptyName) {
  Tmap* m = TwoRooms();
  m->sprite[0].picnum = 9;
  m->sprite[0].hitag = 22;
  m->sprite[0].sectnum = -1;
  std::string dir = DirWith(m);
  WriteFile(dir + "/tiles.txt",
            "// test names\n#define GADGET 22\n#define RESPAWN 9\n#define X 1\n");
  RunResult r = RunProgram("plantool", {"info", "level.map", "0", "--names", "tiles.txt"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Sprite number 0   Tile number 9  Hitag: 22  Lotag: 0   Name: RESPAWN\n"
            "Respawns a: GADGETSector number: 4294967295\n");
  r = RunProgram("plantool", {"info", "--names", "tiles.txt", "level.map", "1"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Sprite number 1   Tile number 1405  Hitag: 0  Lotag: 0   Name: \n"
            "Varkmatch start pointSector number: 1\n");
}

TEST(PlantoolFiles, MissingFilesEndWithExitCode3) {
  std::string dir = DirWith(TwoRooms());
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"stats", "nosuch.map"}, "Can't find file: nosuch.map"},
      {{"stats", "--json", "nosuch.map"}, "Can't find file: nosuch.map"},
      {{"dump", "nosuch.map", "wall", "0"}, "Can't find file: nosuch.map"},
      {{"check", "nosuch.map"}, "Can't find file: nosuch.map"},
      {{"info", "nosuch.map", "0"}, "Can't find file: nosuch.map"},
      {{"render", "nosuch.map", "-o", "x.png"}, "Can't find file: nosuch.map"},
      // info needs its names file; the default is names.h in the current directory.
      {{"info", "level.map", "0"}, "Can't find file NAMES.H"},
      {{"info", "level.map", "0", "--names", "none.h"}, "Can't find file NAMES.H"},
      {{"demo", "no/such/dir/out.map"}, "Can't find file: no/such/dir/out.map"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram("plantool", c.args, dir);
    EXPECT_EQ(r.status, 3) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
  }
}

TEST(PlantoolUsage, BadCommandLinesPrintTheUsageAndExitWith2) {
  std::string dir = DirWith(TwoRooms());
  const std::vector<std::string> cases[] = {
      {},
      {"bogus"},
      {"stats"},
      {"stats", "a.map", "b.map"},
      {"stats", "--xml", "level.map"},
      {"dump", "level.map", "sector"},
      {"check"},
      {"check", "a.map", "b.map"},
      {"demo"},
      {"info", "level.map"},
      {"info", "level.map", "2"},
      {"info", "level.map", "-1"},
      {"info", "level.map", "0", "--names"},
      {"render", "level.map"},
      {"render", "-o", "x.png"},
      {"render", "level.map", "-o"},
      {"render", "level.map", "-o", "x.png", "--scale", "1"},
      {"render", "level.map", "-o", "x.png", "--scale", "big"},
      {"render", "level.map", "-o", "x.png", "--zoom", "1.5"},
      {"render", "level.map", "-o", "x.png", "--sprite-level", "6"},
      {"render", "level.map", "-o", "x.png", "--wall-level", "-1"},
      {"render", "level.map", "-o", "x.png", "--wall-level", "3"},
      {"render", "level.map", "-o", "x.png", "--method", "diagonal"},
      {"render", "level.map", "-o", "x.png", "--centre", "100"},
      {"render", "level.map", "-o", "x.png", "--centre", "1,2,3"},
      {"render", "level.map", "-o", "x.png", "--centre", "1,99999999999"},
      {"render", "level.map", "-o", "x.png", "--select", "2"},
      {"render", "level.map", "-o", "x.png", "--select", "-1"},
      {"render", "level.map", "-o", "x.png", "--bogus"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c) line += a + " ";
    RunResult r = RunProgram("plantool", c, dir);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.out, "") << line;
    EXPECT_EQ(r.err.rfind("plantool: ", 0), 0u) << line << ": " << r.err;
    EXPECT_NE(r.err.find("usage: plantool stats [--json] MAP\n"), std::string::npos) << line;
  }
  EXPECT_EQ(ReadFile(dir + "/x.png"), "");  // nothing was written
}

TEST(PlantoolUsage, HelpAndVersionGoToStandardOutput) {
  std::string dir = ScratchDir();
  RunResult r = RunProgram("plantool", {"--version"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "plantool 0.1.0\n");
  r = RunProgram("plantool", {"--help"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: plantool stats [--json] MAP\n", 0), 0u);
  for (const char* cmd : {"dump", "check", "demo", "info", "render", "--select"})
    EXPECT_NE(r.out.find(cmd), std::string::npos) << cmd;
  EXPECT_EQ(r.err, "");
}

}  // namespace
