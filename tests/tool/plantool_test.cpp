// plantool as a process: statistics, dumps, info lines, the demo level, usage errors and
// missing files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "interaction/dumps.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "platform/console.h"
#include "stats/stats.h"
#include "support/support.h"
#include "tool/demo.h"

namespace {

// Two rooms side by side, one of them sloped, with a few sprites.
Tmap* TwoRooms() {
  // Sector 0 owns walls 0 to 3 and sector 1 owns walls 4 to 7. The rooms share the edge at x =
  // 1024, which is wall 1 of the first and wall 7 of the second. Tests below rely on these numbers
  // and on there being two sectors, eight walls and two sprites, so a change to the layout changes
  // their expected text and ranges.
  Tmap* m = MapNew();
  MapPoint a[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  MapPoint b[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  // The last two arguments are the floor and then the ceiling height: sector 1 below is dumped
  // with floorz 4096 and ceilingz -16384.
  MapAddSector(m, a, 4, 8192, -8192);
  MapAddSector(m, b, 4, 4096, -16384);
  MapLinkWalls(m);
  // Flag 2 makes this the sloped room. The tag and filler values that follow exist to be
  // recognised in the sector dump, where the tag 65535 appears as -1.
  m->sector[1].ceilingstat = FlagsOf<sectorcstat>(2);
  m->sector[1].lotag = 65535;
  m->sector[1].filler = 5;
  m->wall[2].picnum = 0;
  // 200 does not fit a signed byte and is stored as 200 - 256 = -56, the value the wall dump is
  // expected to show.
  m->wall[6].xrepeat = static_cast<int8_t>(200);
  // Sprite 0 has tile 21, the tile that the name and find tests look for. Sprite 1 has tile 1405,
  // which the info line describes as a start point.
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
// The file of TwoRooms.
std::string TwoRoomsBytes() {
  // The level is built and freed here, so callers get plain bytes and have no map to release.
  Tmap* m = TwoRooms();
  std::string bytes = MapBytes(m);
  MapFree(m);
  return bytes;
}

// Takes over m: the map is freed before the folder's path comes back. Whatever a test still needs
// from it, such as expected text, counts or record dumps, has to be taken before this call.
std::string DirWith(Tmap* m, const std::string& name = "level.map") {
  std::string dir = ScratchDir();
  WriteFile(dir + "/" + name, MapBytes(m));
  MapFree(m);
  return dir;
}

// What the viewer's gathering and report print for the level, in this process.
std::string InProcessReport(const Tmap* m) {
  // Gathering and reporting work through the globals Stats and Outofrange. Both are cleared first
  // so that figures from an earlier level in the same test process don't carry over.
  Stats = statstype{};
  Outofrange = 0;
  ConSetOutput(nullptr);  // a fresh line, as at the start of a program
  // The capture begins before the gathering, so anything printed while gathering is kept in front
  // of the report, in the order in which the separate process prints it.
  testing::internal::CaptureStdout();
  GatherStats(m);
  ShowStats();
  return testing::internal::GetCapturedStdout();
}

// Levels for the statistics commands.
struct LevelCase {
  // The name only labels failures. The level is a function and not a ready map because each test
  // frees what it gets, and a second test needs a new one.
  const char* name;
  std::function<Tmap*()> make;
};

// Both the text and the JSON statistics are checked against this list, so a level added here is
// covered in both forms.
const LevelCase kLevels[] = {
    {"two rooms", TwoRooms},
    {"demo level", BuildDemoLevel},
    {"heights out of range",
     [] {
       // Starts from the normal level and pushes one height in each sector out of range, so no
       // sector of this level is within range.
       Tmap* m = TwoRooms();
       m->sector[0].floorz = 500000;  // sector 0 fails but seeds
       m->sector[1].ceilingz = -500000;
       return m;
     }},
    {"no sectors",
     [] {
       // A level with a sprite but no sector or wall: gathering has to cope with empty arrays,
       // with no first sector to take floor and ceiling limits from.
       Tmap* m = MapNew();
       MapAddSprite(m, MapSprite(502, 0, 0));
       return m;
     }},
};

TEST(PlantoolStats, PrintsExactlyWhatTheViewerGathersAndReports) {
  for (const auto& c : kLevels) {
    // The in-process report must be made before DirWith, which frees the map. The program then
    // reads the same level back from its file, so the comparison covers saving and loading as well
    // as the statistics.
    Tmap* m = c.make();
    std::string expected = InProcessReport(m);
    std::string dir = DirWith(m);
    RunResult r = RunProgram("plantool", {"stats", "level.map"}, dir);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, expected) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

TEST(PlantoolStats, OutOfRangeMessagesComeFirstAndTheTitleStartsItsOwnLine) {
  // Both sectors get a bad height, so the message is expected twice. The two copies follow each
  // other without a line end, and the report's title must still begin on a line of its own.
  Tmap* m = TwoRooms();
  m->sector[0].floorz = 500000;
  m->sector[1].ceilingz = -500000;
  RunResult r = RunProgram("plantool", {"stats", "level.map"}, DirWith(m));
  const std::string message = "** Out of range **";
  // Searching backwards from position 0 can match only at position 0, so this tests that the
  // output starts with the text. The figures after the sector count are left to the exact
  // comparison above.
  EXPECT_EQ(
      r.out.rfind(message + message + "\n****** STATISTICS ******\nNumber of sectors: 2\n", 0),
      0u)
      << r.out;
}

TEST(PlantoolStats, JsonHoldsTheGatheredFiguresTheFileAndItsStart) {
  for (const auto& c : kLevels) {
    Tmap* m = c.make();
    // These values differ from what a default level would hold and probe the number formats: 70000
    // needs more than 16 bits, and z is the lowest 32-bit integer, written as a subtraction
    // because 2147483648 alone doesn't fit an int.
    m->version = 7;
    m->playerstart = {-5, 70000, -2147483647 - 1, 1536, -1};
    // Called only for its effect on the globals; the returned text is dropped. The figures are
    // copied from them right away, and the array sizes from the map, because DirWith frees m in
    // the next statement but one.
    InProcessReport(m);
    const statstype s = Stats;
    const int32_t outofrange = Outofrange;
    const uint16_t counts[3] = {m->numsectors, m->numwalls, m->numsprites};
    RunResult r = RunProgram("plantool", {"stats", "--json", "level.map"}, DirWith(m));
    EXPECT_EQ(r.status, 0) << c.name;
    // One object on one line: no report text and no out-of-range messages mixed in.
    ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << c.name << ": " << r.out;
    // Parsing fails on anything before or after the one JSON value, so stray text on the line
    // would end the test here.
    nlohmann::json j = nlohmann::json::parse(r.out);
    // The figures are widened to 64 bits so that fields of different integer types fit one table
    // and compare by value with the JSON numbers.
    const std::pair<const char*, int64_t> figures[] = {
        {"numsectors", s.numsectors},     {"numwalls", s.numwalls},
        {"numsprites", s.numsprites},     {"lofloor", s.lofloor},
        {"hifloor", s.hifloor},           {"loceil", s.loceil},
        {"hiceil", s.hiceil},             {"brownwalls", s.brownwalls},
        {"twosided", s.twosided},         {"maskedwalls", s.maskedwalls},
        {"vidscreens", s.vidscreens},     {"blocksprites", s.blocksprites},
        {"flatsprites", s.flatsprites},   {"floorsprites", s.floorsprites},
        {"vidcameras", s.vidcameras},     {"netgames", s.netgames},
        {"startpoints", s.startpoints},   {"mirrors", s.mirrors},
        {"tiltsectors", s.tiltsectors},   {"fatsprite", s.fatsprite},
        {"thinsprite", s.thinsprite},     {"tallsprite", s.tallsprite},
        {"shortsprite", s.shortsprite},   {"democams", s.democams},
        {"outofrange", outofrange},
    };
    // A missing key makes at() throw, so a dropped figure can't pass unnoticed as a zero.
    for (const auto& [key, value] : figures) EXPECT_EQ(j.at(key), value) << c.name << " " << key;
    EXPECT_EQ(j.at("file"), "level.map") << c.name;
    EXPECT_EQ(j.at("version"), 7) << c.name;
    EXPECT_EQ(j.at("start"), nlohmann::json::parse(R"({"x":-5,"y":70000,"z":-2147483648,)"
                                                   R"("angle":1536,"sector":-1})"))
        << c.name;
    // These are the sizes of the arrays in the file, kept apart from the gathered numsectors,
    // numwalls and numsprites checked above.
    EXPECT_EQ(j.at("counts").at("sectors"), counts[0]) << c.name;
    EXPECT_EQ(j.at("counts").at("walls"), counts[1]) << c.name;
    EXPECT_EQ(j.at("counts").at("sprites"), counts[2]) << c.name;
    // The 25 figures plus file, version, start and counts make 29 keys. A key added to the
    // program's output without a row in the table fails here.
    EXPECT_EQ(j.size(), std::size(figures) + 4) << c.name << ": " << r.out;
  }
}

TEST(PlantoolStats, JsonCountsTheSectorsOutOfRange) {
  Tmap* m = TwoRooms();
  m->sector[0].floorz = 500000;
  m->sector[1].ceilingz = -500000;
  // The option follows the file name here, while the test above puts it in front: both orders must
  // work.
  RunResult r = RunProgram("plantool", {"stats", "level.map", "--json"}, DirWith(m));
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j.at("outofrange"), 2);
  // Sector 1 carries the slope flag, yet the count stays 0: a sector that is out of range isn't
  // counted among the tilted ones.
  EXPECT_EQ(j.at("tiltsectors"), 0);
}

TEST(PlantoolDump, WritesOneRecordThenOneLineEnd) {
  Tmap* m = TwoRooms();
  // The expected text comes from the same printing functions, called in this process. Both
  // captures must finish before DirWith frees the map that the record pointers point into.
  testing::internal::CaptureStdout();
  ShowSectorTxt(&m->sector[1]);
  std::string sector1 = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  ShowWallTxt(&m->wall[6]);
  std::string wall6 = testing::internal::GetCapturedStdout();
  std::string dir = DirWith(m);

  RunResult r = RunProgram("plantool", {"dump", "level.map", "sector", "1"}, dir);
  EXPECT_EQ(r.status, 0);
  // The command adds exactly one line end to what the printing function writes. The fixed
  // fragments checked next keep the test meaningful if that function itself changes, since both
  // sides would then change together.
  EXPECT_EQ(r.out, sector1 + "\n");
  // Sector 1 begins at wall 4 because the four walls of sector 0 come first.
  EXPECT_EQ(r.out.rfind("wallptr: 4 wallnum: 4 ceilingz: -16384 floorz: 4096 ceilingstat: 2 ", 0),
            0u)
      << r.out;
  // The tag was set to 65535 and is printed as a signed 16-bit number: 65535 - 65536 = -1.
  EXPECT_NE(r.out.find("filler:  5 lotag: -1 hitag: 0 extra: 0 \n"), std::string::npos) << r.out;

  r = RunProgram("plantool", {"dump", "level.map", "wall", "6"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, wall6 + "\n");
  // Wall 6 is the third corner of the second room, (2048,1024), and leads to wall 7. It lies on
  // the outside, so it has no neighbour and both next fields are -1.
  EXPECT_EQ(r.out.rfind("x,y :2048,1024 point2 :7 nextwall: -1 nextsector: -1 cstat :0 ", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("xrepeat -56 "), std::string::npos) << r.out;
}

TEST(PlantoolDump, RecordNumberOutsideItsArrayIsAUsageError) {
  std::string dir = DirWith(TwoRooms());
  // The level has sectors 0 and 1 and walls 0 to 7, so 2 and 8 are the first numbers past the end.
  // 65536 would turn into the valid wall 0 if it were cut to 16 bits before the check. The rest
  // are text that isn't wholly a number, an empty argument and an unknown kind of record.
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
  // Only the first line is compared, since the usage text follows it. The range in the message
  // names the last valid index, 7, and not the count, 8.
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
  // ReadFile gives an empty string when there is no file, so without this check a missing example
  // and a failed write would compare as equal.
  ASSERT_FALSE(committed.empty());
  // Compared inside EXPECT_TRUE so that a mismatch prints the hint and not two binary files.
  EXPECT_TRUE(written == committed) << "examples/e1l1.map is out of date: run plantool demo";
}

TEST(PlantoolInfo, PrintsTheTwoInformationLinesWithTheExampleNames) {
  // The demo level with its names, as a user would run it in examples/.
  std::string dir = std::string(PLANVIEW_SOURCE_DIR) + "/examples";
  // No --names is given, so the names must be found in the folder the program runs in. The
  // description of a sprite is followed by "Sector number" with no space or line end between them,
  // and the expected text keeps that exactly. Sprite 44 has no description, so its second line
  // starts with the sector.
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
  // Tile 9 is shown as a respawner, and its hitag 22 is looked up as a tile number in the same
  // names file, which gives GADGET. The sector -1 is printed as an unsigned 32-bit number:
  // 4294967296 - 1 = 4294967295.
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
  // The option now stands in front of the positional arguments. Tile 1405 isn't in this names
  // file, so the name is empty, but the start point is still described: that text depends on the
  // tile number and not on its name.
  r = RunProgram("plantool", {"info", "--names", "tiles.txt", "level.map", "1"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Sprite number 1   Tile number 1405  Hitag: 0  Lotag: 0   Name: \n"
            "Varkmatch start pointSector number: 1\n");
}

TEST(PlantoolFiles, InputsThatCannotBeReadEndWithExitCode3AndTheReason) {
  std::string dir = DirWith(TwoRooms());
  // Two folders stand where files are expected, one as the map and one as the names file, so that
  // the message can be told apart from the one for a missing file.
  ASSERT_EQ(mkdir((dir + "/folder.map").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "/names.d").c_str(), 0755), 0);
  const std::string missing = ": No such file or directory\n";
  // Each row expects exactly one line, naming the file that couldn't be read. In the rows with a
  // bad names file the map itself is good, so the error can come only from the names.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"stats", "nosuch.map"}, "plantool: nosuch.map" + missing},
      {{"dump", "nosuch.map", "wall", "0"}, "plantool: nosuch.map" + missing},
      {{"check", "nosuch.map"}, "plantool: nosuch.map" + missing},
      {{"info", "nosuch.map", "0"}, "plantool: nosuch.map" + missing},
      {{"render", "nosuch.map", "-o", "x.png"}, "plantool: nosuch.map" + missing},
      // A directory reads as nothing and a device as an endless run of zeros: neither is a map.
      {{"check", "folder.map"}, "plantool: folder.map: Is a directory\n"},
      {{"stats", "/dev/zero"}, "plantool: /dev/zero: not a regular file\n"},
      // A names file that was given must be read, also where nothing shows a name.
      {{"info", "level.map", "0", "--names", "none.h"}, "plantool: none.h" + missing},
      {{"links", "level.map", "sprite", "0", "--names", "none.h"}, "plantool: none.h" + missing},
      {{"find", "level.map", "tile", "21", "--names", "none.h"}, "plantool: none.h" + missing},
      {{"render", "level.map", "-o", "x.png", "--names", "names.d"}, "plantool: names.d: Is a directory\n"},
      {{"svg", "level.map", "-o", "x.png", "--names", "none.h"}, "plantool: none.h" + missing},
      {{"info", "level.map", "0", "--names", "names.d"}, "plantool: names.d: Is a directory\n"},
      {{"render", "level.map", "-o", "x.png", "--select", "0", "--names", "none.h"},
       "plantool: none.h" + missing},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram("plantool", c.args, dir);
    EXPECT_EQ(r.status, 3) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.out, "") << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
  }
  // Four of the rows name x.png as their output. ReadFile returns an empty string for a missing
  // file, so this shows that the inputs are read before an output is produced.
  EXPECT_EQ(ReadFile(dir + "/x.png"), "");  // nothing was written
  // In JSON mode the file's error is also a line of the output.
  for (const char* cmd : {"stats", "check"}) {
    RunResult r = RunProgram("plantool", {cmd, "--json", "nosuch.map"}, dir);
    EXPECT_EQ(r.status, 3) << cmd;
    // Both sides are compared as parsed values, so the order of the keys and the spacing don't
    // matter. The plain message must still go to standard error as well.
    EXPECT_EQ(nlohmann::json::parse(r.out),
              nlohmann::json::parse(R"({"file":"nosuch.map","error":"No such file or directory"})"))
        << cmd;
    EXPECT_EQ(r.err, "plantool: nosuch.map" + missing) << cmd;
  }
}

// The names come from --names, else names.h in the current folder, else names.h beside the
// map; run from a folder above the map's, each place names tile 21 after itself.
TEST(PlantoolNames, FoundInTheViewersOrderForEveryCommandThatShowsThem) {
  // Each row removes only the place that won in the row before and leaves the later ones filled.
  // The name that is shown therefore proves the order: with all three present GIVEN wins, then
  // CURRENT, and BESIDE only when it is alone.
  const struct {
    const char* what;
    bool given, current, beside;
    const char* name;
  } places[] = {
      {"the file given", true, true, true, "GIVEN"},
      {"the current folder", false, true, true, "CURRENT"},
      {"beside the map", false, false, true, "BESIDE"},
  };
  for (const auto& p : places) {
    const std::string dir = ScratchDir();
    ASSERT_EQ(mkdir((dir + "/maps").c_str(), 0755), 0);
    WriteFile(dir + "/maps/level.map", TwoRoomsBytes());
    // The three files differ only in the name they give to tile 21, the tile of sprite 0, so the
    // name in the output tells which file was read.
    auto names = [](const char* n) { return std::string("// names\n#define ") + n + " 21\n#define END 0\n"; };
    if (p.given) WriteFile(dir + "/tiles.h", names("GIVEN"));
    if (p.current) WriteFile(dir + "/names.h", names("CURRENT"));
    if (p.beside) WriteFile(dir + "/maps/names.h", names("BESIDE"));
    std::vector<std::string> extra;
    if (p.given) extra = {"--names", "tiles.h"};
    // Adds --names to the end of every command in the first row and nothing in the others, so the
    // same calls serve all three places.
    auto run = [&](std::vector<std::string> args) {
      args.insert(args.end(), extra.begin(), extra.end());
      return RunProgram("plantool", args, dir);
    };
    RunResult r = run({"info", "maps/level.map", "0"});
    EXPECT_NE(r.out.find(std::string("Name: ") + p.name + "\n"), std::string::npos) << p.what << ": " << r.out;
    // Here the name is the input: the search succeeds only if the expected file was loaded,
    // because no other file in the folder defines that name.
    r = run({"find", "maps/level.map", "name", p.name});
    EXPECT_EQ(r.status, 0) << p.what;
    EXPECT_NE(r.out.find(std::string("tile 21 ") + p.name), std::string::npos) << p.what << ": " << r.out;
    // A dash as the output sends the drawing to standard output, where the sprite's information
    // text can be searched.
    r = run({"svg", "maps/level.map", "-o", "-"});
    EXPECT_NE(r.out.find(std::string("Name: ") + p.name), std::string::npos) << p.what;
    for (const auto& args : {std::vector<std::string>{"info", "maps/level.map", "0"},
                             {"find", "maps/level.map", "tile", "21"},
                             {"svg", "maps/level.map", "-o", "-"}})
      EXPECT_EQ(run(args).err, "") << p.what << ": " << args[0];
  }
}

// With no names file anywhere, every command that shows names carries on with empty names and
// says so once; one that shows none says nothing.
TEST(PlantoolNames, NoneFoundIsOneLineAndEmptyNames) {
  const std::string dir = ScratchDir();
  ASSERT_EQ(mkdir((dir + "/maps").c_str(), 0755), 0);
  Tmap* m = TwoRooms();
  // Sprite 0 and sector 1 get the same tag, so the level holds a tagged pair for the links
  // command, whose row expects exit code 0.
  m->sprite[0].lotag = 3;
  m->sector[1].lotag = 3;
  WriteFile(dir + "/maps/level.map", MapBytes(m));
  MapFree(m);
  const std::string told =
      "plantool: no names.h beside maps/level.map or in the current folder: tile names are empty\n";
  // Searching by name ends with code 1 and not 0, because no tile can match when all names are
  // empty; that is a search without a result and not an error. The last two rows show no names, so
  // they must stay silent.
  const struct {
    std::vector<std::string> args;
    int status;
    bool tells;
  } cases[] = {
      {{"info", "maps/level.map", "0"}, 0, true},
      {{"info", "maps/level.map", "sector", "1"}, 0, true},
      {{"links", "maps/level.map", "sprite", "0"}, 0, true},
      {{"find", "maps/level.map", "tile", "21"}, 0, true},
      {{"find", "maps/level.map", "name", "W"}, 1, true},
      {{"render", "maps/level.map", "-o", "x.png", "--select", "0"}, 0, true},
      {{"render", "maps/level.map", "-o", "x.png", "--find", "tile 21"}, 0, true},
      {{"svg", "maps/level.map", "-o", "x.svg"}, 0, true},
      {{"render", "maps/level.map", "-o", "x.png"}, 0, false},
      {{"stats", "maps/level.map"}, 0, false},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram("plantool", c.args, dir);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[2] << ": " << r.err;
    // The whole of standard error is compared, so a notice printed twice, or any other message
    // beside it, fails.
    EXPECT_EQ(r.err, c.tells ? told : "") << c.args[0] << " " << c.args[2];
  }
  RunResult r = RunProgram("plantool", {"info", "maps/level.map", "0"}, dir);
  EXPECT_NE(r.out.find("Name: \n"), std::string::npos) << r.out;
}

// A file that is not a version-7 level, or is shorter than its counts need, is read as the
// viewer reads it and the commands print what they print for it, with one line more on
// standard error; check reports it as a problem instead.
TEST(PlantoolFiles, AFileThatIsNotALevelIsToldOnceAndReadAsBefore) {
  const std::string dir = ScratchDir();
  const std::string sound = TwoRoomsBytes();
  std::string other = sound;
  // The version is the first four bytes of the file. All bits set read as -1 in a signed 32-bit
  // integer, and the rest of the file stays sound.
  other[0] = other[1] = other[2] = other[3] = '\xff';  // version -1
  WriteFile(dir + "/sound.map", sound);
  WriteFile(dir + "/v.map", other);
  // Ten bytes are missing from the end, so the counts in the file still promise the full size, and
  // the message must give both sizes.
  WriteFile(dir + "/cut.map", sound.substr(0, sound.size() - 10));
  WriteFile(dir + "/names.h", "// names\n#define WIDGET 21\n#define END 0\n");
  // The sound file must stay first: its run is the one that the other two files are compared with.
  const struct {
    const char* file;
    std::string told;  // after "plantool: FILE: "
  } files[] = {
      {"sound.map", ""},
      {"v.map", "not a version-7 level (version -1)"},
      {"cut.map", "cut short: " + std::to_string(sound.size() - 10) + " bytes, its counts need " +
                      std::to_string(sound.size())},
  };
  // "F" stands for the file name and is replaced for each file in the loop below. The names.h
  // written above keeps the notice about missing names out of standard error, which is compared
  // exactly.
  const std::vector<std::string> commands[] = {
      {"stats", "F"},          {"stats", "--json", "F"},    {"info", "F", "0"},
      {"dump", "F", "wall", "1"}, {"find", "F", "tile", "21"}, {"links", "F", "sector", "1"},
      {"render", "F", "-o", "x.png"}, {"svg", "F", "-o", "x.svg"},
  };
  for (const auto& command : commands) {
    RunResult first;
    for (const auto& f : files) {
      // A fresh copy for each file, so the placeholder is still in the command when the next file
      // comes.
      std::vector<std::string> args = command;
      for (auto& a : args)
        if (a == "F") a = f.file;
      const RunResult r = RunProgram("plantool", args, dir);
      const std::string what = command[0] + " " + f.file;
      EXPECT_EQ(r.err, f.told.empty() ? "" : "plantool: " + std::string(f.file) + ": " + f.told + "\n") << what;
      // An empty message marks the sound file, whose result becomes the reference for this
      // command. Being told about a file must not change the exit code, so the later runs have to
      // end with the same status.
      if (f.told.empty()) first = r;
      EXPECT_EQ(r.status, first.status) << what;
      // Only the cut file reads differently (zeros past its end); the JSON carries the version.
      if (f.file == std::string("v.map") && command[1] != "--json") {
        EXPECT_EQ(r.out, first.out) << what;
      }
    }
  }
  const struct {
    const char* file;
    const char* kind;
  } checks[] = {{"v.map", "file_version"}, {"cut.map", "file_cut_short"}};
  for (const auto& c : checks) {
    // With --strict the problem decides the exit code, which becomes 1. Nothing goes to standard
    // error here, because the problem is already in the report.
    const RunResult r = RunProgram("plantool", {"check", "--json", "--strict", c.file}, dir);
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(r.err, "") << c.file;
    const auto j = nlohmann::json::parse(r.out);
    // Ends the test before element 0 of an empty list is read below, which would be undefined on a
    // constant JSON value.
    ASSERT_FALSE(j["problems"].empty()) << c.file;
    EXPECT_EQ(j["problems"][0]["kind"], c.kind) << c.file;
  }
}

TEST(PlantoolRender, NamesAreOptionalOnlyWhenNoneWereAskedFor) {
  // Without names.h the selected sprite's line shows an empty name; a names file that
  // was asked for must exist.
  std::string dir = DirWith(TwoRooms());
  // Only the exit code and the picture are checked. Standard error isn't empty in this case: it
  // holds the one-line notice that no names.h was found.
  RunResult r = RunProgram("plantool", {"render", "level.map", "--select", "0", "-o", "x.png"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadFile(dir + "/x.png"), "");
}

TEST(PlantoolUsage, BadCommandLinesPrintOneReasonAndThatCommandsUsage) {
  std::string dir = DirWith(TwoRooms());
  // The level is valid and the folder can be written to, so each row can fail only through its
  // arguments. Numbers must be bare digits with at most a minus sign: a plus sign, surrounding
  // spaces and a hexadecimal prefix are refused. Sprite 2 is the first one past the level's two.
  const std::vector<std::string> cases[] = {
      {"stats"},
      {"stats", "--xml", "level.map"},
      {"stats", "--json=yes", "level.map"},
      {"dump", "level.map", "sector"},
      {"dump", "level.map", "wall", "+1"},
      {"dump", "level.map", "wall", " 1"},
      {"dump", "level.map", "wall", "1 "},
      {"dump", "level.map", "wall", "0x1"},
      {"check"},
      {"check", "--strict=1", "level.map"},
      {"demo"},
      {"demo", "a.map", "b.map"},
      {"info", "level.map"},
      {"info", "level.map", "2"},
      {"info", "level.map", "-1"},
      {"info", "level.map", "0", "--names"},
      {"render", "level.map"},
      {"render", "-o", "x.png"},
      {"render", "level.map", "-o"},
      {"render", "level.map", "-o", "x.png", "--scale", "1"},
      {"render", "level.map", "-o", "x.png", "--scale", "big"},
      {"render", "level.map", "-o", "x.png", "--scale", "+20"},
      {"render", "level.map", "-o", "x.png", "--scale="},
      {"render", "level.map", "-o", "x.png", "--zoom", "1.5"},
      {"render", "level.map", "-o", "x.png", "--zoom", "--", "1"},
      {"render", "level.map", "-o", "x.png", "--sprite-level", "6"},
      {"render", "level.map", "-o", "x.png", "--wall-level", "-1"},
      {"render", "level.map", "-o", "x.png", "--wall-level", "3"},
      {"render", "level.map", "-o", "x.png", "--method", "diagonal"},
      {"render", "level.map", "-o", "x.png", "--centre", "100"},
      {"render", "level.map", "-o", "x.png", "--centre", "1,2,3"},
      {"render", "level.map", "-o", "x.png", "--centre", "1, 2"},
      {"render", "level.map", "-o", "x.png", "--centre", "1,99999999999"},
      {"render", "level.map", "-o", "x.png", "--select", "2"},
      {"render", "level.map", "-o", "x.png", "--select", "-1"},
      {"render", "level.map", "-o", "x.png", "--bogus"},
      {"render", "level.map", "other.map", "-o", "x.png"},
      {"help", "bogus"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c) line += a + " ";
    RunResult r = RunProgram("plantool", c, dir);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.out, "") << line;
    // "plantool: REASON", then that command's usage and nothing else.
    const size_t end = r.err.find('\n');
    // Must stop the test here: without a line end, end + 1 would wrap round to 0 and the next
    // checks would look at the reason instead of the usage.
    ASSERT_NE(end, std::string::npos) << line;
    EXPECT_EQ(r.err.rfind("plantool: ", 0), 0u) << line << ": " << r.err;
    EXPECT_EQ(r.err.substr(end + 1).rfind("usage: plantool " + c[0] + " ", 0), 0u)
        << line << ": " << r.err;
    // The usage line starts at end + 1, so a search from end + 8 begins just after its "usage:"
    // and finds only a second one.
    EXPECT_EQ(r.err.find("usage:", end + 8), std::string::npos) << line << ": " << r.err;
  }
  EXPECT_EQ(ReadFile(dir + "/x.png"), "");  // nothing was written
  // With no command, or one that doesn't exist, there is no single usage to show. The general text
  // is printed instead, with a capital U, but the exit code stays 2.
  for (const std::vector<std::string>& c : {std::vector<std::string>{}, {"bogus"}}) {
    RunResult r = RunProgram("plantool", c, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Usage: plantool stats [--json] MAP...\n"), std::string::npos) << r.err;
  }
}

TEST(PlantoolUsage, OptionsTakeTheirValueEitherWayAndDoubleDashEndsThem) {
  std::string dir = DirWith(TwoRooms());
  // The same level under a name that begins with a dash. It could be taken for an option, so it is
  // given only after a double dash.
  WriteFile(dir + "/-dash.map", ReadFile(dir + "/level.map"));
  // The four rows ask for the same picture: separate values, values joined with an equals sign,
  // the other spelling of centre, and the file after a double dash. Each writes its own file so
  // that the results can be compared afterwards.
  const std::vector<std::string> same[] = {
      {"render", "level.map", "-o", "a.png", "--centre", "1024,512", "--scale", "20"},
      {"render", "--centre=1024,512", "--scale=20", "-o", "b.png", "level.map"},
      {"render", "level.map", "--center", "1024,512", "-o", "c.png", "--scale", "20"},
      {"render", "-o", "d.png", "--scale", "20", "--centre", "1024,512", "--", "-dash.map"},
  };
  for (const auto& c : same) {
    RunResult r = RunProgram("plantool", c, dir);
    EXPECT_EQ(r.status, 0) << c[1] << ": " << r.err;
  }
  // The first picture must not be empty, or four missing files would count as equal.
  const std::string a = ReadFile(dir + "/a.png");
  EXPECT_FALSE(a.empty());
  for (const char* f : {"b.png", "c.png", "d.png"}) EXPECT_TRUE(ReadFile(dir + "/" + f) == a) << f;
  // After the double dash the remaining arguments are all positional, so the record's kind and
  // number still reach the command along with the file name.
  RunResult r = RunProgram("plantool", {"dump", "--json", "--", "-dash.map", "wall", "0"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(PlantoolUsage, HelpAndVersionGoToStandardOutput) {
  std::string dir = ScratchDir();
  RunResult r = RunProgram("plantool", {"--version"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "plantool 0.1.0\n");
  // The three ways to ask for the general help must give the same opening, and none may write to
  // standard error.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"help"}}) {
    r = RunProgram("plantool", args, dir);
    EXPECT_EQ(r.status, 0);
    // One synopsis a line, as the manual page's synopsis takes them.
    EXPECT_EQ(r.out.rfind("Usage: plantool stats [--json] MAP...\n"
                          "  or:  plantool check [--json] [--strict] MAP...\n", 0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\n  or:  plantool render MAP -o OUT.png [OPTION]...\n"), std::string::npos);
    for (const char* word : {"dump", "check", "demo", "info", "render", "Exit codes"})
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
    EXPECT_EQ(r.err, "");
  }
  // A command's own help: its usage and options only.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"help", "render"},
                                               {"render", "--help"},
                                               {"render", "-h", "--bogus-after-help"}}) {
    r = RunProgram("plantool", args, dir);
    // An unknown option after -h is still a usage error: help is given only when the whole command
    // line is valid.
    if (args.back() == "--bogus-after-help") {
      EXPECT_EQ(r.status, 2);  // the whole line is read first
      continue;
    }
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out.rfind("usage: plantool render MAP -o OUT.png", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--sprite-level L"), std::string::npos) << r.out;
    // The general text lists the stats command, so its absence shows that only this command's own
    // help was printed.
    EXPECT_EQ(r.out.find("plantool stats"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4  an output could not be written"), std::string::npos) << r.out;
  }
  // Each command's help lists the exit codes that command can give, and no other.
  const struct {
    // Each character in the second field is one exit code, in the order of the help's table. For
    // example, demo reads no map and so has no 3, and stats has no 1.
    const char* command;
    const char* codes;
  } exits[] = {{"stats", "0234"}, {"check", "01234"}, {"find", "01234"}, {"links", "01234"},
               {"render", "0234"}, {"svg", "0234"},  {"demo", "024"}};
  for (const auto& e : exits) {
    r = RunProgram("plantool", {e.command, "--help"}, dir);
    // If the heading is missing, find returns npos and substr throws, so a help text without a
    // table fails and doesn't yield an empty list.
    const std::string table = r.out.substr(r.out.find("\nExit codes:\n"));
    std::string codes;
    // Each row of the table is a line end, two spaces and the code, so the digit sits three
    // characters after the match. For "\n  4  an output" that picks '4'. Stepping on by one lets
    // the next search find the following row.
    for (size_t at = 0; (at = table.find("\n  ", at)) != std::string::npos; ++at) codes += table[at + 3];
    EXPECT_EQ(codes, e.codes) << e.command << ":" << table;
  }
}

TEST(PlantoolInfo, SpritesThatTheLineCannotNumberAreRefusedWithTheRealRange) {
  Tmap* m = MapNew();
  // No sectors or walls, only 40000 sprites. That leaves numbers that are valid in the array but
  // above 32767, the highest the information line can show.
  MapResize(m, 0, 0, 40000);
  std::string dir = DirWith(m);
  WriteFile(dir + "/names.h", "// names\n#define A 1\n");
  // Every command that picks a sprite refuses it in the same words.
  const std::vector<std::string> picks[] = {
      {"info", "level.map", "35000"},
      {"links", "level.map", "sprite", "35000"},
      {"render", "level.map", "-o", "x.png", "--pick", "sprite:35000"},
      {"render", "level.map", "-o", "x.png", "--links", "sprite:35000"},
      {"svg", "level.map", "-o", "x.svg", "--links", "sprite:35000"},
  };
  RunResult r;
  for (const auto& args : picks) {
    r = RunProgram("plantool", args, dir);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args[3];
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "plantool: sprite 35000: the information line numbers sprites 0..32767 "
              "(this level has 0..39999)")
        << args[0] << " " << args[3];
  }
  // Both outputs are joined, so the test fails if either the PNG or the SVG was created.
  EXPECT_EQ(ReadFile(dir + "/x.png") + ReadFile(dir + "/x.svg"), "");  // nothing was written
  // 40000 is the first number past the array. It must get the ordinary out-of-range message, which
  // shows that the two refusals are kept apart.
  r = RunProgram("plantool", {"info", "level.map", "40000"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "plantool: sprite 40000 is outside the sprite array (0..39999)");
  // The highest number the line can show is still accepted, which fixes the limit from the other
  // side.
  r = RunProgram("plantool", {"info", "level.map", "32767"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
