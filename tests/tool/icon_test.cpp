// plantool demo --icon: the demo level's fitted plan, a centred square reduced to the icon's size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "platform/display.h"
#include "support/pngread.h"
#include "support/support.h"
#include "surface/graph.h"
#include "surface/thumb.h"
#include "tool/demo.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// The PNG's pixels as palette indices (0xFF for a colour outside the palette), or empty.
std::vector<uint8_t> ReadIndices(const std::string& path, uint32_t* w, uint32_t* h) {
  // The size goes out through w and h, and the pixels come back row by row.
  const PngPicture p = ReadPngFile(path);
  *w = p.w;
  *h = p.h;
  return PaletteIndices(p);
}

// The plan area inside its frame, from the viewer's own start-up on the demo level.
struct Area {
  int left, top, width, height;
};
Area InsideTheFrame() {
  Tmap* map = BuildDemoLevel();
  // Headless mode is set before StartView, so that no window is opened for the measurement.
  SetHeadless(true);
  testing::internal::CaptureStdout();
  StartView(map, ViewSettings{});
  testing::internal::GetCapturedStdout();
  // The frame's own lines are left out on each side. With mapleft 10 and mapright 110, left is 11
  // and width 99, which is columns 11..109. The values are copied before the graphics are closed.
  const Area a{Screen.mapleft + 1, Screen.maptop + 1, Screen.mapright - Screen.mapleft - 1,
               Screen.mapbottom - Screen.maptop - 1};
  closegraph();
  MapFree(map);
  return a;
}

class IconSize : public ::testing::TestWithParam<int> {};

TEST_P(IconSize, IsTheFittedPlansCentredSquareReduced) {
  const int n = GetParam();
  const std::string dir = ScratchDir();
  ASSERT_EQ(RunProgram("plantool", {"demo", "demo.map"}, dir).status, 0);
  ASSERT_EQ(RunProgram("plantool", {"render", "demo.map", "--fit", "-o", "fit.png"}, dir).status, 0);
  const RunResult icon = RunProgram("plantool", {"demo", "--icon", std::to_string(n), "icon.png"}, dir);
  ASSERT_EQ(icon.status, 0) << icon.err;
  EXPECT_EQ(icon.out, "");

  uint32_t w = 0, h = 0;
  const std::vector<uint8_t> screen = ReadIndices(dir + "/fit.png", &w, &h);
  ASSERT_EQ(screen.size(), static_cast<size_t>(w) * h);
  // The largest whole multiple of n that fits inside the frame, centred there.
  const Area a = InsideTheFrame();
  // For an inside area of 620 by 330 and n 48, k is 330 / 48 = 6 and side 288; the square then
  // starts 166 columns and 21 rows into the area.
  const int k = std::min(a.width, a.height) / n;
  // With k 0 the square would be empty and there would be nothing to reduce.
  ASSERT_GE(k, 1);
  const int side = n * k, x0 = a.left + (a.width - side) / 2, y0 = a.top + (a.height - side) / 2;
  std::vector<uint8_t> square;
  for (int y = y0; y < y0 + side; ++y)
    for (int x = x0; x < x0 + side; ++x) square.push_back(screen[static_cast<size_t>(y) * w + static_cast<size_t>(x)]);
  // Each k by k block becomes one pixel, so side / k = n pixels are left each way.
  const std::vector<uint8_t> want = ReduceBy(square.data(), side, side, k);

  // This call overwrites w and h, so the screen must have been cut with its own width before it.
  const std::vector<uint8_t> got = ReadIndices(dir + "/icon.png", &w, &h);
  ASSERT_EQ(w, static_cast<uint32_t>(n));
  ASSERT_EQ(h, static_cast<uint32_t>(n));
  EXPECT_EQ(got, want);
  // At least one pixel must differ from index 0; otherwise two blank pictures would count as a
  // match.
  EXPECT_NE(std::count(got.begin(), got.end(), 0), static_cast<std::ptrdiff_t>(got.size())) << "an empty icon";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconSize, ::testing::Values(16, 32, 48, 64, 128, 256));

class BadIconSize : public ::testing::TestWithParam<const char*> {};

TEST_P(BadIconSize, IsAUsageErrorNamingTheSizesAndWritesNothing) {
  const std::string dir = ScratchDir();
  const RunResult r = RunProgram("plantool", {"demo", "--icon", GetParam(), "icon.png"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("16, 32, 48, 64, 128 or 256"), std::string::npos) << r.err;
  struct stat st;
  EXPECT_NE(stat((dir + "/icon.png").c_str(), &st), 0);
}

// The size has to be spelled exactly as listed: 016 and 16x16 are refused although both begin like
// a good number.
INSTANTIATE_TEST_SUITE_P(Sizes, BadIconSize, ::testing::Values("0", "20", "512", "-16", "016", "16x16", ""));

TEST(DemoIcon, TakesOneOutputAndNotTheCollectionToo) {
  const std::string dir = ScratchDir();
  // Refused in turn: no output name, two output names, and an icon together with a collection.
  EXPECT_EQ(RunProgram("plantool", {"demo", "--icon", "16"}, dir).status, 2);
  EXPECT_EQ(RunProgram("plantool", {"demo", "--icon", "16", "a.png", "b.png"}, dir).status, 2);
  EXPECT_EQ(RunProgram("plantool", {"demo", "--icon", "16", "--collection", "c", "a.png"}, dir).status, 2);
}

}  // namespace
