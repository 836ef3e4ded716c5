// The screen at a whole scale in a window of any size, and pointer positions back to screen pixels.
#include "platform/letterbox.h"

#include <gtest/gtest.h>

namespace {

// The expected scale is the smaller of w / 640 and h / 480 in whole numbers, with 1 as the floor.
// So 1920x1050 gives min(3, 2) = 2, 1279x959 stays at 1 for want of a pixel each way, and zero or
// negative sizes still give 1.
TEST(FitScale, TakesTheLargestWholeScaleThatFits) {
  struct Case {
    int w, h, scale;
  };
  const Case cases[] = {
      {640, 480, 1},   {1279, 959, 1}, {1280, 960, 2}, {1920, 1080, 2}, {1920, 1050, 2},
      {2560, 1440, 3}, {3840, 2160, 4}, {1280, 479, 1}, {300, 200, 1},  {0, 0, 1},
      {-5, 100, 1},    {1600, 1200, 2}, {1300, 2000, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FitScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(LetterboxFor, CentresThePictureAtItsScale) {
  struct Case {
    int w, h, scale, left, top;
  };
  // Each margin is half of what the scaled picture leaves over: 1920x1080 at scale 2 gives (1920 -
  // 1280) / 2 = 320 and (1080 - 960) / 2 = 60. An odd pixel goes to the right or bottom, so 1283
  // leaves 3 and left is 1. A window smaller than the picture gives negative margins: (300 - 640)
  // / 2 = -170.
  const Case cases[] = {
      {640, 480, 1, 0, 0},     {1280, 960, 2, 0, 0},      {1000, 700, 1, 180, 110},
      {1920, 1080, 2, 320, 60}, {1281, 961, 2, 0, 0},     {1283, 963, 2, 1, 1},
      {300, 200, 1, -170, -140},
  };
  for (const Case& c : cases) {
    Letterbox box = LetterboxFor(c.w, c.h);
    EXPECT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(box.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(box.top, c.top) << c.w << "x" << c.h;
  }
}

TEST(WindowToScreen, GivesTheScreenPixelUnderThePointer) {
  struct Case {
    const char* what;
    int win_w, win_h, out_w, out_h;  // window units and drawable pixels
    int wx, wy;
    int sx, sy;
  };
  // The pointer is first brought to drawable pixels, then the margin is taken off, the rest
  // divided by the scale and held to 0..639 and 0..479. In the high density letterboxed row, wx
  // 170 becomes 170 * 1920 / 960 = 340, and (340 - 320) / 2 = 10.
  const Case cases[] = {
      {"scale 1, corner", 640, 480, 640, 480, 0, 0, 0, 0},
      {"scale 1, far corner", 640, 480, 640, 480, 639, 479, 639, 479},
      {"scale 2, both halves of a pixel", 1280, 960, 1280, 960, 201, 101, 100, 50},
      {"scale 2, first half", 1280, 960, 1280, 960, 200, 100, 100, 50},
      {"scale 2, last pixel", 1280, 960, 1280, 960, 1279, 959, 639, 479},
      {"letterboxed, picture corner", 1000, 700, 1000, 700, 180, 110, 0, 0},
      {"letterboxed, inside", 1000, 700, 1000, 700, 280, 160, 100, 50},
      {"letterboxed, left of the picture", 1000, 700, 1000, 700, 5, 5, 0, 0},
      {"letterboxed, right of and below", 1000, 700, 1000, 700, 999, 699, 639, 479},
      {"letterboxed at scale 2", 1920, 1080, 1920, 1080, 320 + 2 * 319, 60 + 2 * 192, 319, 192},
      {"just left of the picture at scale 2", 1920, 1080, 1920, 1080, 319, 59, 0, 0},
      {"window smaller than the screen", 300, 200, 300, 200, 150, 100, 320, 240},
      {"outside the window while a button is held", 640, 480, 640, 480, -40, 900, 0, 479},
      {"far outside", 640, 480, 640, 480, 2000000000, -2000000000, 639, 0},
      // A high-density display: the window counts in points, the drawable in pixels.
      {"high density, scale 2", 640, 480, 1280, 960, 100, 50, 100, 50},
      {"high density letterboxed", 960, 540, 1920, 1080, (320 + 2 * 10) / 2, (60 + 2 * 20) / 2, 10, 20},
      {"a window of no size: the picture stays centred on it", 0, 0, 0, 0, 0, 0, 320, 240},
  };
  for (const Case& c : cases) {
    int16_t sx = -1, sy = -1;
    WindowToScreen(LetterboxFor(c.out_w, c.out_h), c.win_w, c.win_h, c.out_w, c.out_h, c.wx, c.wy, &sx, &sy);
    EXPECT_EQ(sx, c.sx) << c.what;
    EXPECT_EQ(sy, c.sy) << c.what;
  }
}

}  // namespace
