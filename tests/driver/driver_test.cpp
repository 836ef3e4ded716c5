// The driver's order of work, its messages and exit codes: in-process runs on the scripted
// input source, and the real planview binary as a process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "driver/loadmaq7.h"
#include "interaction/mouseu.h"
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

// planview is built only with the window (PLANVIEW_WINDOW=ON); without it the tests that run the
// program skip.
constexpr bool kPlanviewBuilt = PLANVIEW_HAS_WINDOW != 0;
constexpr const char* kNoPlanview = "built without the window (PLANVIEW_WINDOW=OFF)";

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
    ResetStats();
    ResetView();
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

// A level message the viewer leaves without a line end does not run into the report title;
// with no such message the title follows the start-up's own line end (the test above).
TEST_F(DriverRun, ReportTitleStartsALineAfterALevelMessage) {
  const struct {
    int key;
    const char* message;
  } cases[] = {{'s', "Sprite level 0"}, {'w', "Wall level 1"}};
  for (const auto& c : cases) {
    ResetStats();
    ResetView();
    ResetInput();
    ScriptSet({{320, 240, 0, 0, {c.key}}});  // then Esc
    char prog[] = "planview", file[] = "level.map";
    char* argv[] = {prog, file, nullptr};
    testing::internal::CaptureStdout();
    Tmap* map = nullptr;
    Init(2, argv, &map);
    Exec(map);
    Terminate(map);
    std::string out = testing::internal::GetCapturedStdout();
    std::string expected = std::string("** Out of range **\n") + c.message +
                           "\n****** STATISTICS ******\nNumber of sectors: 2\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
  }
}

TEST(DriverArguments, TheMapIsTheFirstArgumentOrTheOneAfterADoubleDash) {
  const struct {
    std::vector<std::string> args;
    const char* map;
    const char* names = nullptr;  // the --names file read
  } cases[] = {
      {{"--names", "tiles.h", "level.map"}, "level.map", "tiles.h"},
      {{"--names=tiles.h", "--", "-level.map"}, "-level.map", "tiles.h"},
      {{"--names", "a.h", "--names=b.h"}, "e1l1.map", "b.h"},
      {{"level.map", "--names", "tiles.h"}, "level.map"},  // after the map: ignored, as before
      {{"--", "--names", "tiles.h"}, "--names"},
      {{}, "e1l1.map"},
      {{"level.map"}, "level.map"},
      {{"level.map", "other.map"}, "level.map"},
      {{"-level.map"}, "-level.map"},
      {{"--"}, "e1l1.map"},
      {{"--", "-level.map"}, "-level.map"},
      {{"--", "--help"}, "--help"},
      {{"--", "--", "x"}, "--"},
      {{"level.map", "--"}, "level.map"},
      {{"-"}, "-"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.args;
    words.insert(words.begin(), "planview");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    EXPECT_FALSE(AnswerOption(argc, argv.data())) << words.size();
    EXPECT_STREQ(MapFileName(argc, argv.data()), c.map) << words.size();
    const ViewerArgs a = ReadViewerArgs(argc, argv.data());
    EXPECT_STREQ(a.names ? a.names : "(none)", c.names ? c.names : "(none)") << words.size();
    EXPECT_FALSE(a.names_missing);
  }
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
  if (!kPlanviewBuilt) GTEST_SKIP() << kNoPlanview;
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
                  "Can't find file: other\\.map", 3},
        // A names file that was given must be read: names.h is not tried in its place.
        StartCase{"given names missing", true, true, {"--names", "none.h"},
                  "Can't find file: none\\.h", 3},
        StartCase{"given names a folder", true, true, {"--names=.", "e1l1.map"},
                  "Can't find file: \\.", 3},
        StartCase{"names option without its file", true, true, {"--names"},
                  "--names needs a file", 3},
        // The level --diff compares with is read like the map, before any window.
        StartCase{"diff option without its file", true, true, {"--diff"}, "--diff needs a file", 3},
        StartCase{"diff file missing", true, true, {"--diff", "old.map", "e1l1.map"},
                  "Can't find file: old\\.map", 3}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramStart,
    ::testing::Values(
        // Only an exact first --help or --version is an option; everything else names a map.
        StartCase{"a first word that only starts like an option", true, true, {"--helpme"},
                  "Can't find file: --helpme", 3},
        StartCase{"a name starting with a dash", true, true, {"-x.map"}, "Can't find file: -x\\.map", 3},
        StartCase{"help as the second word", true, true, {"other.map", "--help"},
                  "Can't find file: other\\.map", 3},
        StartCase{"double dash before a dash name", true, true, {"--", "-x.map"},
                  "Can't find file: -x\\.map", 3},
        StartCase{"double dash before help", true, true, {"--", "--help"}, "Can't find file: --help", 3},
        StartCase{"double dash alone", true, false, {"--"}, "Can't find file: e1l1\\.map", 3}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// --help and --version answer in a directory that holds neither names.h nor a map, with
// standard input closed: nothing is opened, the screen is not cleared, no memory line.
TEST(ProgramOptions, HelpAndVersionAnswerWithoutOpeningAnything) {
  if (!kPlanviewBuilt) GTEST_SKIP() << kNoPlanview;
  std::string dir = ScratchDir();
  RunResult help = RunProgram("planview", {"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: planview [--names FILE] [MAPFILE]\n", 0), 0u) << help.out;
  for (const char* part : {"\nKeys:\n", "  Esc ", "  --version ", "  --names FILE ", "names.h",
                           "\nExit status:\n"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in " << help.out;
  EXPECT_EQ(help.out.find("Core left"), std::string::npos);
  EXPECT_EQ(help.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(help.out.back(), '\n');

  // help2man reads the version from the first line.
  RunResult version = RunProgram("planview", {"--version", "ignored.map"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(std::regex_match(version.out, std::regex("planview [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
}

// Only a regular file is a map or a names.h: a directory, a device or a FIFO in their place
// gives the message of a missing file and exit 3, and a FIFO no one writes to is not waited on.
TEST(ProgramStartFiles, ANameThatIsNoRegularFileIsAMissingFile) {
  if (!kPlanviewBuilt) GTEST_SKIP() << kNoPlanview;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // in the scratch directory
    std::vector<std::string> args;
    const char* message;
  };
  auto names = [](const std::string& d) { WriteFile(d + "/names.h", kNames); };
  auto level = [](const std::string& d) { WriteFile(d + "/e1l1.map", TestLevel()); };
  const Case cases[] = {
      {"a directory as the map", [&](const std::string& d) { names(d); mkdir((d + "/rooms").c_str(), 0755); },
       {"rooms"}, "Can't find file: rooms"},
      {"the current directory as the map", names, {"."}, "Can't find file: \\."},
      {"the root directory as the map", names, {"/"}, "Can't find file: /"},
      {"a device as the map", names, {"/dev/null"}, "Can't find file: /dev/null"},
      {"a FIFO as the map", [&](const std::string& d) { names(d); mkfifo((d + "/pipe.map").c_str(), 0644); },
       {"pipe.map"}, "Can't find file: pipe\\.map"},
      {"a directory named names.h", [&](const std::string& d) { level(d); mkdir((d + "/names.h").c_str(), 0755); },
       {}, "Can't find file NAMES\\.H"},
      {"a FIFO named names.h", [&](const std::string& d) { level(d); mkfifo((d + "/names.h").c_str(), 0644); },
       {}, "Can't find file NAMES\\.H"},
  };
  for (const Case& c : cases) {
    std::string dir = ScratchDir();
    c.make(dir);
    // Should the program wait on a FIFO, a writer comes by after 20 s and leaves at once, so the
    // test ends and says so instead of hanging.
    std::atomic<bool> ended{false}, had_to_wake{false};
    std::thread guard([&] {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::chrono::steady_clock::now() < until) continue;
        for (const char* name : {"/pipe.map", "/names.h"}) {
          struct stat st {};
          if (stat((dir + name).c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
          int fd = open((dir + name).c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) {
            had_to_wake = true;
            close(fd);
          }
        }
      }
    });
    RunResult r = RunProgram("planview", c.args, dir);
    ended = true;
    guard.join();
    std::regex expected(std::string("Core left: [0-9]+ Kb, [0-9]+ bytes") + c.message);
    EXPECT_TRUE(std::regex_match(r.out, expected)) << c.what << ": " << r.out;
    EXPECT_EQ(r.status, 3) << c.what;
    EXPECT_FALSE(had_to_wake) << c.what << ": planview waited on the FIFO";
  }
}

TEST(ProgramNoDisplay, ReportsTheGraphicsFailureWithCode2) {
  if (!kPlanviewBuilt) GTEST_SKIP() << kNoPlanview;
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

// Started from another folder, planview finds the names beside the map (or the file given)
// and goes on to open the screen, which fails here without a display.
TEST(ProgramNoDisplay, NamesBesideTheMapOrGivenAreFound) {
  if (!kPlanviewBuilt) GTEST_SKIP() << kNoPlanview;
  const std::vector<std::string> cases[] = {{"maps/e1l1.map"}, {"--names", "tiles/t.h", "maps/e1l1.map"}};
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  for (const auto& args : cases) {
    const std::string dir = ScratchDir();
    ASSERT_EQ(mkdir((dir + "/maps").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/tiles").c_str(), 0755), 0);
    WriteFile(dir + "/maps/e1l1.map", TestLevel());
    WriteFile(dir + (args.size() == 1 ? "/maps/names.h" : "/tiles/t.h"), kNames);
    RunResult r = RunProgram("planview", args, dir);
    EXPECT_NE(r.out.find("Problem loading graphics driver - "), std::string::npos) << args[0] << ": " << r.out;
    EXPECT_EQ(r.status, 2) << args[0];
  }
  unsetenv("SDL_VIDEODRIVER");
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
