// The t key's labels by scripted input: the cycle and its setting, what is left out, erasing, the drawing state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "interaction/inspect.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/planlabels.h"
#include "interaction/loop.h"
#include "interaction/scene.h"
#include "platform/settings.h"
#include "surface/state.h"

namespace {

ScriptStep At(int16_t x, int16_t y, std::vector<int> keys = {}) { return {x, y, 0, 0, std::move(keys)}; }

class LabelsTest : public scene::Loop {
 protected:
  std::vector<std::string> Texts() {
    std::vector<std::string> t;
    for (const DrawnLabel& d : LabelsInView(map)) t.push_back(d.text);
    return t;
  }
};

bool Has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& x : v)
    if (x == s) return true;
  return false;
}

TEST_F(LabelsTest, TCyclesSectorsThenWallsThenOffAndIsRemembered) {
  // The scene's sectors 0 and 1, sprite A's lotag 6 and B's lotag 1; its walls 0..7 are 40 and
  // 81 pixels long at scale 49, room for their numbers.
  const struct {
    LabelMode mode;
    std::vector<std::string> shown, absent;
    const char *labels, *walls;
  } cases[] = {
      {LABELS_SECTORS, {"0", "1", "L6", "L1"}, {"2", "5"}, "labels = 1", "labels.walls = 0"},
      // (the sprites' tags give way to the walls' numbers beside them)
      {LABELS_WALLS, {"0", "1", "5", "7"}, {}, "labels = 1", "labels.walls = 1"},
      {LABELS_OFF, {}, {"0", "1", "L6"}, "labels = 0", "labels.walls = 0"},
  };
  Run({At(320, 300)});
  const std::vector<uint8_t> plain = scene::Snapshot();
  for (const auto& c : cases) {
    Run({At(320, 300, {'t'})});
    ASSERT_EQ(Labels.mode, c.mode);
    const std::vector<std::string> texts = Texts();
    for (const std::string& s : c.shown) EXPECT_TRUE(Has(texts, s)) << c.mode << ": " << s;
    for (const std::string& s : c.absent) EXPECT_FALSE(Has(texts, s)) << c.mode << ": " << s;
    const std::string file = ReadFile(getenv("PLANVIEW_CONFIG"));
    EXPECT_NE(file.find(c.labels), std::string::npos) << file;
    EXPECT_NE(file.find(c.walls), std::string::npos) << file;
    SettingsReset();
    EXPECT_EQ(LabelModeSetting(), c.mode);
    // Drawn on the screen when on, and nothing of them left when off.
    if (c.mode == LABELS_OFF)
      EXPECT_EQ(scene::Snapshot(), plain);
    else
      EXPECT_NE(scene::Snapshot(), plain);
  }
}

TEST_F(LabelsTest, LabelsStayInsideThePlanAndNeverOverlap) {
  // Zoomed out the sectors' labels and the sprites' tags crowd together, and walls get shorter
  // than their numbers; zoomed in most of the level is off the plan.
  for (int zoom : {-12, -6, -3, 0, 3, 8}) {
    scene::StartView(map);
    Run({At(320, 300, {'t', 't'})});
    std::vector<int> keys;
    for (int i = 0; i < (zoom < 0 ? -zoom : zoom); ++i) keys.push_back(zoom < 0 ? '-' : '+');
    Run({At(320, 300, keys)});
    const std::vector<DrawnLabel> shown = LabelsInView(map);
    for (size_t i = 0; i < shown.size(); ++i) {
      const DrawnLabel& a = shown[i];
      const int right = a.x + 8 * static_cast<int>(a.text.size()) - 1;
      EXPECT_GT(a.x, Screen.mapleft) << zoom << " " << a.text;
      EXPECT_LT(right, Screen.mapright) << zoom << " " << a.text;
      EXPECT_GT(a.y, Screen.maptop) << zoom << " " << a.text;
      EXPECT_LT(a.y + 7, Screen.mapbottom) << zoom << " " << a.text;
      for (size_t j = 0; j < i; ++j) {
        const DrawnLabel& b = shown[j];
        const int bright = b.x + 8 * static_cast<int>(b.text.size()) - 1;
        EXPECT_FALSE(a.x <= bright && b.x <= right && a.y <= b.y + 7 && b.y <= a.y + 7)
            << zoom << ": " << a.text << " over " << b.text;
      }
    }
    // The walls' numbers: every one at scale 49, none where a wall is shorter than its number.
    const std::vector<std::string> texts = [&] {
      std::vector<std::string> t;
      for (const DrawnLabel& d : shown) t.push_back(d.text);
      return t;
    }();
    if (zoom == 0) {
      EXPECT_TRUE(Has(texts, "3") && Has(texts, "6")) << "scale 49";
    }
    if (zoom == -12) {
      EXPECT_FALSE(Has(texts, "3") || Has(texts, "6")) << "scale " << Screen.scalex;
      EXPECT_TRUE(Has(texts, "0")) << "the first label always has room";
    }
  }
}

TEST_F(LabelsTest, TheClearMethodErasesTheLabelsWithThePlan) {
  // Labels on, the clear method on, then a pan: the screen is what a fresh drawing of the new
  // view shows, with no glyph of the old labels left behind.
  Run({At(320, 300, {'t', 't', 'm', 0, 77, 0, 77})});
  ASSERT_EQ(Screen.clearmethod, 1);
  const std::vector<uint8_t> after = scene::Snapshot();
  RedrawAll(map);
  EXPECT_EQ(scene::Snapshot(), after);
  // and they were there to erase: the same view without them differs
  Run({At(320, 300, {'t'})});
  EXPECT_NE(scene::Snapshot(), after);
}

TEST_F(LabelsTest, DrawingLabelsLeavesTheDrawingStateAsItFoundIt) {
  Run({At(320, 300, {'t', 't'})});
  ASSERT_FALSE(LabelsInView(map).empty());
  for (int colour : {0, 9, 14}) {
    setcolor(colour);
    setlinestyle(LS_DOTTED, 0, LT_THICK);
    setfillstyle(FILL_EMPTY, 3);
    moveto(101, 57);
    const SurfaceState before = Drawing;
    DrawLabels(map);
    EraseLabels(map);
    EXPECT_EQ(Drawing.color, before.color);
    EXPECT_EQ(Drawing.line_style, before.line_style);
    EXPECT_EQ(Drawing.line_pattern, before.line_pattern);
    EXPECT_EQ(Drawing.thickness, before.thickness);
    EXPECT_EQ(Drawing.fill_style, before.fill_style);
    EXPECT_EQ(Drawing.fill_color, before.fill_color);
    EXPECT_EQ(Drawing.cur_x, before.cur_x);
    EXPECT_EQ(Drawing.cur_y, before.cur_y);
    EXPECT_EQ(Drawing.clip, before.clip);
  }
}

}  // namespace
