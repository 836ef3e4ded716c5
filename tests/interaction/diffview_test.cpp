// The diff in the window driven by scripted keys: ] and [ step through the changes, v shows OLD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/diffview.h"
#include "interaction/inspect.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/strip.h"
#include "interaction/scene.h"
#include "map/mapio.h"

namespace {

constexpr int KEY_ESC = 27, KEY_NEXT = ']', KEY_PREVIOUS = '[', KEY_FLIP = 'v';

// OLD: the scene's level with sprite A 1000 units lower and sprite B's lotag 9; NEW is the
// scene's level, so A moved and B changed.
Tmap* OldLevel() {
  Tmap* m = scene::BuildLevel();
  m->sprite[scene::A].y = 1000;
  m->sprite[scene::B].lotag = 9;
  return m;
}

// The pixels of strip row 5 as this text alone draws them.
std::vector<uint8_t> Row5Of(const std::string& text) {
  const std::vector<uint8_t> keep = scene::Snapshot();
  DrawStripRow(5, text, 14);
  const std::vector<uint8_t> row = scene::Snapshot();
  std::copy(keep.begin(), keep.end(), &VideoRam[0][0]);
  return {row.begin() + 429 * 640, row.begin() + 439 * 640};
}
std::vector<uint8_t> Row5() {
  const std::vector<uint8_t> s = scene::Snapshot();
  return {s.begin() + 429 * 640, s.begin() + 439 * 640};
}

struct KeyCase {
  const char* name;
  std::vector<int> keys;
  int32_t current;  // the change rows 1-4 describe
  int32_t centrex;  // where the view is centred
  bool showold;
  const char* row5;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DiffKeys : public ::testing::TestWithParam<KeyCase> {
 protected:
  void TearDown() override {
    DiffViewStop();
    scene::StopView();
    MapFree(map);
  }
  void Run(const std::vector<int>& keys, bool diff) {
    map = scene::BuildLevel();
    scene::StartView(map);
    if (diff) {
      DiffViewStart(OldLevel(), "", map);
      RedrawAll(map);
    }
    std::vector<ScriptStep> steps;
    for (int k : keys) steps.push_back({100, 300, 0, 0, {k}});
    steps.push_back({100, 300, 0, 0, {KEY_ESC}});
    ScriptSet(steps);
    testing::internal::CaptureStdout();
    MainLoop(map);
    testing::internal::GetCapturedStdout();
  }
  Tmap* map = nullptr;
};

TEST_P(DiffKeys, StepAndFlip) {
  const KeyCase& c = GetParam();
  Run(c.keys, true);
  EXPECT_EQ(DiffView.current, c.current);
  EXPECT_EQ(Screen.centrex, c.centrex);
  EXPECT_EQ(DiffView.showold, c.showold);
  EXPECT_EQ(Row5(), Row5Of(c.row5));
}

const KeyCase kKeys[] = {
    {"none", {}, -1, 0, false, "diff: 0 added, 0 removed, 1 moved, 1 changed"},
    {"next", {KEY_NEXT}, 0, -2000, false, "change 1 of 2"},
    {"next twice", {KEY_NEXT, KEY_NEXT}, 1, 2000, false, "change 2 of 2"},
    {"next wraps", {KEY_NEXT, KEY_NEXT, KEY_NEXT}, 0, -2000, false, "change 1 of 2"},
    {"previous from the start is the last", {KEY_PREVIOUS}, 1, 2000, false, "change 2 of 2"},
    {"previous after next wraps back", {KEY_NEXT, KEY_PREVIOUS}, 1, 2000, false, "change 2 of 2"},
    {"flip keeps the step", {KEY_NEXT, KEY_FLIP}, 0, -2000, true, "change 1 of 2"},
    {"flip twice", {KEY_FLIP, KEY_FLIP}, -1, 0, false, "diff: 0 added, 0 removed, 1 moved, 1 changed"},
};
INSTANTIATE_TEST_SUITE_P(Diff, DiffKeys, ::testing::ValuesIn(kKeys));

// Sprite A is yellow where the version shown has it: at (279, 192) in NEW, 1000 units lower
// (pixel row 212) in OLD.
TEST_F(DiffKeys, FlipDrawsTheOldVersionWithTheMarksStaying) {
  Run({}, true);
  EXPECT_EQ(Pixel(scene::AX, scene::ROW), 14);
  EXPECT_NE(Pixel(scene::AX, scene::ROW + 20), 14);
  EXPECT_EQ(Pixel(scene::S0_LEFT, scene::ROW), 8) << "a wall the same in both";
  DiffViewStop();
  scene::StopView();
  MapFree(map);
  Run({KEY_FLIP}, true);
  EXPECT_EQ(Pixel(scene::AX, scene::ROW + 20), 14);
  EXPECT_NE(Pixel(scene::AX, scene::ROW), 14);
  EXPECT_EQ(Pixel(scene::S0_LEFT, scene::ROW), 8);
}

// Without --diff the three keys are unbound, as in the classic command table.
TEST_F(DiffKeys, WithoutADiffTheKeysDoNothing) {
  Run({}, false);
  const std::vector<uint8_t> idle = scene::Snapshot();
  scene::StopView();
  MapFree(map);
  Run({KEY_NEXT, KEY_PREVIOUS, KEY_FLIP}, false);
  EXPECT_EQ(scene::Snapshot(), idle);
  EXPECT_EQ(Screen.centrex, 0);
}

// F5 reads OLD again as well as NEW: OLD rewritten as NEW's bytes leaves nothing changed.
TEST_F(DiffKeys, F5ReadsBothFilesAgain) {
  map = scene::BuildLevel();
  const std::string dir = ScratchDir();
  WriteFile(dir + "/new.map", MapBytes(map));
  Tmap* old = OldLevel();
  WriteFile(dir + "/old.map", MapBytes(old));
  scene::StartView(map);
  StartNavigation(map, (dir + "/new.map").c_str(), false);
  DiffViewStart(old, dir + "/old.map", map);
  ASSERT_EQ(DiffView.diff.changes.size(), 2u);
  WriteFile(dir + "/old.map", MapBytes(map));
  ScriptSet({{100, 300, 0, 0, {0, 63}}, {100, 300, 0, 0, {KEY_ESC}}});
  testing::internal::CaptureStdout();
  MainLoop(map);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(DiffView.diff.changes.empty());
  EXPECT_EQ(Row5(), Row5Of("diff: 0 added, 0 removed, 0 moved, 0 changed"));
}

}  // namespace
