// The driver's order of work, its messages and exit codes: in-process runs on the scripted
// input source, and the real planview binary as a process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "driver/loadmaq7.h"
#include "interaction/mouseu.h"
#include "interaction/select.h"
#include "map/mapbuild.h"
#include "map/mapio.h"
#include "names/nameh.h"
#include "platform/script.h"
#include "stats/stats.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/view.h"

namespace {

const char kNames[] = "// tile names of the test level\n#define WIDGET 21\n#define GADGET 22\n";

// A two-room level whose second room lies out of the height range.
std::string TestLevel() {
  Tmap* m = MapNew();
  MapPoint a[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  MapPoint b[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  MapAddSector(m, a, 4, 8192, 0);
  MapAddSector(m, b, 4, 600000, 0);
  MapLinkWalls(m);
  MapAddSprite(m, MapSprite(21, 512, 512));
  m->playerstart.posx = 512;
  m->playerstart.posy = 512;
  std::string bytes = MapBytes(m);
  MapFree(m);
  return bytes;
}

class DriverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    WriteFile(dir_ + "/names.h", kNames);
    WriteFile(dir_ + "/level.map", TestLevel());
    char buf[4096];
    old_ = getcwd(buf, sizeof buf);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    SetHeadless(true);
    Stats = statstype{};
    Outofrange = 0;
    Screen = Tscreen{};
    Cursprite = -1;
    ResetInput();
  }
  void TearDown() override { ASSERT_EQ(chdir(old_.c_str()), 0); }
  std::string dir_, old_;
};

TEST_F(DriverRun, PrintsItsLinesInOrderAndReleasesTheLevel) {
  ScriptSet({});  // the loop sees Esc at once
  char prog[] = "planview", file[] = "level.map", extra[] = "ignored.map";
  char* argv[] = {prog, file, extra, nullptr};
  testing::internal::CaptureStdout();
  Tmap* map = nullptr;
  Init(3, argv, &map);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->numsectors, 2);
  EXPECT_EQ(Screen.drawmethod, WALLS);
  EXPECT_EQ(Screen.spritelevel, 5);
  EXPECT_EQ(Screen.walllevel, 0);
  EXPECT_EQ(NamedTiles, 1);  // the last definition is never stored
  Exec(map);
  Terminate(map);
  std::string out = testing::internal::GetCapturedStdout();

  std::regex order(
      "Core left: [0-9]+ Kb, [0-9]+ bytes"
      "Mem at the moment, [0-9]+"
      "\\*\\* Out of range \\*\\*"
      "\n"
      "\\*\\*\\*\\*\\*\\* STATISTICS \\*\\*\\*\\*\\*\\*\n"
      "Number of sectors: 2\n"
      "(.|\n)*"
      "Widest Sprite: 64  Thinnest Sprite: 64  Tallest Sprite: 64  Shortest Sprite: 64\n"
      "Core left now is [0-9]+");
  EXPECT_TRUE(std::regex_match(out, order)) << out;
  EXPECT_EQ(element, nullptr);
  EXPECT_EQ(NamedTiles, 0);
}

TEST_F(DriverRun, VerboseNamesTheMapAfterTheTileNames) {
  ScriptSet({});
  char prog[] = "planview", file[] = "level.map";
  char* argv[] = {prog, file, nullptr};
  Verbose = 1;
  testing::internal::CaptureStdout();
  Tmap* map = nullptr;
  Init(2, argv, &map);
  Exec(map);
  Verbose = 0;
  Terminate(map);
  std::string out = testing::internal::GetCapturedStdout();
  size_t core = out.find("Core left: ");
  size_t showing = out.find("Showing level.map\n");
  size_t read = out.find("Tried to read 4 bytes");
  ASSERT_NE(showing, std::string::npos) << out;
  EXPECT_LT(core, showing);
  EXPECT_LT(showing, read);
}

// The real program, as a process, in a directory holding what each row names.
struct StartCase {
  const char* what;
  bool names;                   // names.h present
  bool map;                     // e1l1.map present
  std::vector<std::string> args;
  const char* message;          // what follows the first memory line
  int status;
};

class ProgramStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ProgramStart, EndsWithTheMessageAndCode) {
  const StartCase& c = GetParam();
  std::string dir = ScratchDir();
  if (c.names) WriteFile(dir + "/names.h", kNames);
  if (c.map) WriteFile(dir + "/e1l1.map", TestLevel());
  RunResult r = RunProgram("planview", c.args, dir);
  std::regex expected(std::string("Core left: [0-9]+ Kb, [0-9]+ bytes") + c.message);
  EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
  EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ProgramStart,
    ::testing::Values(
        StartCase{"no names, no map", false, false, {}, "Can't find file NAMES\\.H", 3},
        StartCase{"no names", false, true, {}, "Can't find file NAMES\\.H", 3},
        StartCase{"default map missing", true, false, {}, "Can't find file: e1l1\\.map", 3},
        StartCase{"named map missing", true, true, {"other.map", "e1l1.map"},
                  "Can't find file: other\\.map", 3}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(ProgramNoDisplay, ReportsTheGraphicsFailureWithCode2) {
  std::string dir = ScratchDir();
  WriteFile(dir + "/names.h", kNames);
  WriteFile(dir + "/e1l1.map", TestLevel());
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  RunResult r = RunProgram("planview", {}, dir);
  unsetenv("SDL_VIDEODRIVER");
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  std::regex expected(
      "Core left: [0-9]+ Kb, [0-9]+ bytes"
      "Mem at the moment, [0-9]+"
      "Problem loading graphics driver - .+");
  EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
  EXPECT_EQ(r.status, 2);
}

}  // namespace
