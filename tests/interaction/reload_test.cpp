// F5 and the file watch by scripted input, through the main loop as the window drives it: the
// level read again, a file being written, gone, not regular, and the names found again.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "interaction/inspect.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/reload.h"
#include "interaction/loop.h"
#include "interaction/scene.h"
#include "names/nameh.h"
#include "platform/settings.h"
#include "stats/stats.h"

namespace {

ScriptStep At(int16_t x, int16_t y, std::vector<int> keys = {}, int16_t buttons = 0) {
  return {x, y, buttons, 0, std::move(keys)};
}
ScriptStep Later(int32_t ms, std::vector<int> keys = {}) {
  ScriptStep s = At(320, 300, std::move(keys));
  s.ms = ms;
  return s;
}

class Reload : public scene::Loop {
 protected:
  void SetUp() override {
    Loop::SetUp();
    dir = ScratchDir();
    path = dir + "/level.map";
    WriteFile(path, MapBytes(map));
    StartNavigation(map, path.c_str(), false);
  }
  // The level with one sprite more, written over the file (a new size and time).
  void Grow(int extra = 1) {
    Tmap* m = scene::BuildLevel();
    for (int i = 0; i < extra; ++i) MapAddSprite(m, MapSprite(40, 100 * i, 0));
    WriteFile(path, MapBytes(m));
    MapFree(m);
  }
  std::string dir, path;
};

TEST_F(Reload, F5ReadsTheFileAgainKeepsTheViewAndDropsThePicks) {
  Pass(At(scene::AX, scene::ROW));
  ASSERT_EQ(Cursprite, scene::A);
  Pass(At(320, 300, {'+'}));
  Grow(2);
  Pass(At(320, 300, {0, 63}));
  EXPECT_EQ(map->numsprites, 5);
  EXPECT_EQ(Stats.numsprites, 5);  // the report describes the level now loaded
  EXPECT_EQ(Screen.scalex, 40);    // the view stays
  EXPECT_EQ(Cursprite, -1);
  EXPECT_TRUE(FileWatch.watching);
  EXPECT_EQ(FileWatch.row7.rfind("reloaded ", 0), 0u) << FileWatch.row7;
}

TEST_F(Reload, WatchingStartsWithTheFirstF5AndWaitsForAWholeFile) {
  Grow();
  Pass(Later(600));
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 3);  // never before the first F5
  Pass(Later(0, {0, 63}));
  ASSERT_EQ(map->numsprites, 4);

  // A file cut short: its counts want more than it holds, so it is left until it is whole.
  Tmap* m = scene::BuildLevel();
  for (int i = 0; i < 3; ++i) MapAddSprite(m, MapSprite(40, 0, 0));
  const std::string whole = MapBytes(m);
  MapFree(m);
  WriteFile(path, whole.substr(0, whole.size() - 10));
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 4);
  Pass(Later(100));  // and no look before half a second has passed
  WriteFile(path, whole);
  Pass(Later(100));
  EXPECT_EQ(map->numsprites, 4);
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 6);
}

TEST_F(Reload, AFileThatCannotBeReadKeepsTheLevelAndSaysWhy) {
  Pass(Later(0, {0, 63}));
  ASSERT_EQ(map->numsprites, 3);
  ASSERT_EQ(std::remove(path.c_str()), 0);
  Pass(Later(0, {0, 63}));
  EXPECT_EQ(map->numsprites, 3);
  EXPECT_NE(FileWatch.row7.find("No such file or directory"), std::string::npos) << FileWatch.row7;
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);  // now a folder of that name
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 3);
  EXPECT_NE(FileWatch.row7.find("not a regular file"), std::string::npos) << FileWatch.row7;
  rmdir(path.c_str());
}

TEST_F(Reload, AWatchedFileDeletedKeepsTheLevelSaysSoAndReloadsWhenItComesBack) {
  Pass(Later(0, {0, 63}));
  ASSERT_EQ(map->numsprites, 3);
  const std::string bytes = ReadFile(path);
  struct stat was {};
  ASSERT_EQ(stat(path.c_str(), &was), 0);
  const std::vector<uint8_t> plan = scene::Region(0, 0, 639, 388);
  ASSERT_EQ(std::remove(path.c_str()), 0);
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 3);
  EXPECT_EQ(FileWatch.row7, path + ": No such file or directory (waiting)");
  EXPECT_TRUE(FileWatch.watching);
  EXPECT_EQ(scene::Region(0, 0, 639, 388), plan);  // the level stays on screen
  const std::vector<uint8_t> row7 = scene::Region(5, 449, 634, 456);
  EXPECT_NE(std::count(row7.begin(), row7.end(), 14), 0);
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 3);

  // Back with its old time and size (restored from a copy): still read again, since what stood
  // there meanwhile is unknown.
  WriteFile(path, bytes);
  const timespec times[2] = {was.st_atim, was.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  Pass(Later(600));
  EXPECT_EQ(FileWatch.row7.rfind("reloaded ", 0), 0u) << FileWatch.row7;

  // Gone again and back with a new level.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  Pass(Later(600));
  EXPECT_EQ(FileWatch.row7, path + ": No such file or directory (waiting)");
  Grow(2);
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 5);
  EXPECT_EQ(FileWatch.row7.rfind("reloaded ", 0), 0u) << FileWatch.row7;
}

TEST_F(Reload, InThePageF5ReloadsButWatchesNothing) {
  FileWatch.page = true;  // the page hands the file over again before its F5 arrives
  Grow();
  Pass(Later(0, {0, 63}));
  EXPECT_EQ(map->numsprites, 4);
  EXPECT_FALSE(FileWatch.watching);
  ASSERT_EQ(std::remove(path.c_str()), 0);
  Pass(Later(600));
  EXPECT_EQ(FileWatch.row7.rfind("reloaded ", 0), 0u) << FileWatch.row7;
}

// F5 finds the names as start-up does: the file given, else names.h in the current folder
// (here an empty one), else beside the map; with none, the names in hand stay.
TEST_F(Reload, F5ReadsTheNamesFromWhereStartUpFindsThem) {
  const struct {
    const char* what;
    bool given;     // a --names file was given at start-up
    bool written;   // that file (or names.h beside the map) exists
    const char* name;  // tile 40's name after F5
    const char* note;  // what row 7 says after "reloaded FILE"
  } cases[] = {
      {"beside the map", false, true, "BESIDE", ""},
      {"the file given", true, true, "GIVEN", ""},
      {"none beside the map", false, false, "KEPT", "; names.h: No such file or directory, names kept"},
      {"the given file gone", true, false, "KEPT", ": No such file or directory, names kept"},
  };
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string empty = ScratchDir();
  for (const auto& c : cases) {
    const std::string given = ScratchDir() + "/tiles.h";
    const std::string beside = dir + "/names.h";
    std::remove(beside.c_str());
    if (c.written)
      WriteFile(c.given ? given : beside,
                std::string("// names\n#define ") + (c.given ? "GIVEN" : "BESIDE") + " 40\n#define END 0\n");
    const std::string kept = "// names\n#define KEPT 40\n#define END 0\n";
    if (element) FreeNamedTiles(element);
    element = LoadNameHText(kept.data(), static_cast<long>(kept.size()));
    StartNavigation(map, path.c_str(), false, c.given ? given.c_str() : nullptr);
    ASSERT_EQ(chdir(empty.c_str()), 0);
    Pass(Later(0, {0, 63}));
    ASSERT_EQ(chdir(cwd), 0);
    const char* name = nullptr;
    FindTileName(element, 40, &name);
    EXPECT_STREQ(name, c.name) << c.what;
    EXPECT_EQ(FileWatch.row7.substr(FileWatch.row7.size() - std::string(c.note).size()), c.note) << c.what;
  }
  std::remove((dir + "/names.h").c_str());
  ResetNames();
}

TEST_F(Reload, InsertedSpritesMakeTheWatchAskFirst) {
  Pass(Later(0, {0, 63}));
  Pass(Later(0, {'8'}));
  ASSERT_EQ(map->numsprites, 4);
  Grow(3);
  Pass(Later(600));
  EXPECT_EQ(map->numsprites, 4);  // kept: a reload would drop the inserted sprite
  EXPECT_EQ(FileWatch.row7, "file changed: F5 reloads (inserted sprites are dropped)");
  Pass(Later(0, {0, 63}));
  EXPECT_EQ(map->numsprites, 6);
}

}  // namespace
