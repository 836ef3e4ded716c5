// Fill mode in the main loop: F11 and the window's resizes size the screen and draw the plan at the same centre and scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "interaction/fill.h"
#include "interaction/inspect.h"
#include "interaction/loop.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/scene.h"
#include "platform/display.h"
#include "platform/keymap.h"
#include "platform/script.h"
#include "platform/settings.h"
#include "view/start.h"

namespace {

constexpr int F11[] = {0, scan::F11};

// A reading away from every sprite, with keys and, when w > 0, the window resized to w x h.
ScriptStep At(std::vector<int> keys, int w = 0, int h = 0, int display_h = 0) {
  ScriptStep s{600, 20, 0, 0, std::move(keys)};
  s.resize_w = w;
  s.resize_h = h;
  s.display_h = display_h;
  return s;
}
std::vector<int> Fill11() { return {F11[0], F11[1]}; }

class FillMode : public scene::Loop {
 protected:
  // The framebuffer a fresh start draws at w x h with the view's centre and scale now.
  std::vector<uint8_t> FreshAt(int w, int h) {
    ViewSettings v;
    v.centred = true;
    v.centrex = Screen.centrex;
    v.centrey = Screen.centrey;
    v.scale = Screen.scalex;
    v.width = w;
    v.height = h;
    const std::vector<uint8_t> now(VideoRam[0], VideoRam[0] + VideoBytes());
    closegraph();
    testing::internal::CaptureStdout();
    ::StartView(map, v);
    testing::internal::GetCapturedStdout();
    std::vector<uint8_t> fresh(VideoRam[0], VideoRam[0] + VideoBytes());
    std::copy(now.begin(), now.end(), VideoRam[0]);
    return fresh;
  }
  std::vector<uint8_t> Screenful() { return std::vector<uint8_t>(VideoRam[0], VideoRam[0] + VideoBytes()); }
};

TEST_F(FillMode, F11FillsTheWindowFollowsItsResizesAndGoesBackToTheClassicPicture) {
  Run({At({})});
  const std::vector<uint8_t> classic = scene::Snapshot();
  const int32_t cx = Screen.centrex, cy = Screen.centrey, scale = Screen.scalex;
  // A resize with fill off changes nothing; F11 then takes the window's size.
  Run({At({}, 1920, 1080), At(Fill11())});
  ASSERT_EQ(VideoW, 1920);
  ASSERT_EQ(VideoH, 1080);
  EXPECT_EQ(Screen.mapright, 1914);
  EXPECT_EQ(Screen.mapbottom, 979);
  EXPECT_EQ(Screen.centrex, cx);
  EXPECT_EQ(Screen.centrey, cy);
  EXPECT_EQ(Screen.scalex, scale);
  EXPECT_EQ(Screenful(), FreshAt(1920, 1080));
  EXPECT_NE(ReadFile(getenv("PLANVIEW_CONFIG")).find("fill = 1"), std::string::npos);
  // Two resizes, each in its pass: the screen follows the last, with the clear method on too.
  Run({At({'m'}), At({}, 2000, 1200), At({'m'}, 2400, 1500)});
  ASSERT_EQ(VideoW, 2400);
  ASSERT_EQ(VideoH, 1500);
  EXPECT_EQ(Screen.mapright, 2394);
  EXPECT_EQ(Screen.mapbottom, 1399);
  EXPECT_EQ(Screen.scalex, scale);
  EXPECT_EQ(Screenful(), FreshAt(2400, 1500));
  // F11 again: the classic picture, pixel for pixel, and the setting off.
  Run({At(Fill11())});
  ASSERT_EQ(VideoW, VIDEO_W);
  ASSERT_EQ(VideoH, VIDEO_H);
  EXPECT_EQ(scene::Snapshot(), classic);
  EXPECT_NE(ReadFile(getenv("PLANVIEW_CONFIG")).find("fill = 0"), std::string::npos);
}

TEST_F(FillMode, TheFactorDividesTheWindowAndASmallWindowKeepsTheClassicScreen) {
  const struct {
    int display_h, w, h;  // the display's height and the window's drawable pixels
    int want_w, want_h;
  } cases[] = {
      {1080, 1920, 1080, 1920, 1080},  // factor 1
      {2160, 3840, 2160, 1920, 1080},  // factor 2 on a 4K display
      {2160, 3841, 2161, 1920, 1080},  // what the division leaves over is border
      {2160, 1200, 1000, 640, 480},    // narrower than 640 times the factor
      {2160, 1900, 1000, 950, 500},
      {1200, 700, 479, 640, 480},
      {1201, 2560, 1440, 1280, 720},
  };
  for (const auto& c : cases) {
    Run({At({}, c.w, c.h, c.display_h), At(Fill11())});
    EXPECT_EQ(VideoW, c.want_w) << c.display_h << " " << c.w << "x" << c.h;
    EXPECT_EQ(VideoH, c.want_h) << c.display_h << " " << c.w << "x" << c.h;
    Run({At(Fill11())});
    EXPECT_EQ(VideoW, VIDEO_W);
  }
  EXPECT_EQ(FillFactor(3, 1080), 3);  // --fill=N wins over the display
}

}  // namespace
