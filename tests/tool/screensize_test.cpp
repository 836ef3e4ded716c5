// The screen at any size: the plan area, the centre mark and the strip by size, the plan shifted whole onto a larger screen, and render --size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "interaction/navigate.h"
#include "interaction/strip.h"
#include "map/mapbuild.h"
#include "platform/display.h"
#include "support/pngread.h"
#include "support/support.h"
#include "surface/graph.h"
#include "tool/demo.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// Every test here leaves the classic screen behind it, so that the other tests of the binary
// find the size they were written for.
class ScreenSize : public testing::Test {
 protected:
  void TearDown() override {
    closegraph();
    SetVideoSize(VIDEO_W, VIDEO_H);
  }
  static void StartAt(const Tmap* m, ViewSettings view, int w, int h) {
    view.width = w;
    view.height = h;
    SetHeadless(true);
    testing::internal::CaptureStdout();
    StartView(m, view);
    testing::internal::GetCapturedStdout();
  }
};

struct SizeCase {
  int w, h;
  int cx, cy;     // the centre mark
  int columns;    // a strip row's
};
// The centre mark is the halved sum of the plan area's edges: (5 + w - 6) / 2, (5 + h - 101) / 2.
const SizeCase kSizes[] = {
    {640, 480, 319, 192, 78},        {800, 600, 399, 252, 98},      {1920, 1080, 959, 492, 238},
    {3840, 2160, 1919, 1032, 478},   {7680, 4320, 3839, 2112, 958}, {641, 4320, 320, 2112, 78},
};

TEST_F(ScreenSize, PlanAreaCentreMarkAndStripFollowTheScreen) {
  Tmap* m = BuildDemoLevel();
  ViewSettings bare;  // walls and sprites off: the frame, the player start and the mark
  bare.walllevel = 2;
  bare.spritelevel = 0;
  for (const SizeCase& c : kSizes) {
    StartAt(m, bare, c.w, c.h);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(getmaxx(), c.w - 1) << at;
    EXPECT_EQ(getmaxy(), c.h - 1) << at;
    EXPECT_EQ(Screen.mapleft, 5) << at;
    EXPECT_EQ(Screen.maptop, 5) << at;
    EXPECT_EQ(Screen.mapright, c.w - 6) << at;
    EXPECT_EQ(Screen.mapbottom, c.h - 101) << at;
    // The frame on the edges, and the mark's circle of radius 5 around (cx, cy).
    EXPECT_EQ(VideoRam[c.h - 101][c.w - 6], 7) << at;
    EXPECT_EQ(VideoRam[c.h - 100][c.w - 6], 0) << at;
    EXPECT_EQ(VideoRam[c.cy][c.cx + 5], 9) << at;
    EXPECT_EQ(VideoRam[c.cy - 5][c.cx], 9) << at;
    EXPECT_EQ(VideoRam[c.cy][c.cx - 5], 9) << at;
    // The strip: row 9 ten rows under row 8, (w - 10) / 8 columns of it written, none past.
    EXPECT_EQ(StripColumns(), static_cast<size_t>(c.columns)) << at;
    DrawStripRow(9, std::string(static_cast<size_t>(c.w), '#'), 14);
    const int row9 = Screen.mapbottom + 90;
    EXPECT_EQ(CountLit(5, row9, 5 + 8 * c.columns - 1, row9 + 9), CountLit(5, row9, c.w - 1, row9 + 9))
        << at;
    EXPECT_GT(CountLit(5 + 8 * (c.columns - 1), row9, 5 + 8 * c.columns - 1, row9 + 9), 0) << at;
    EXPECT_EQ(CountLit(0, row9 + 10, c.w - 1, c.h - 1), 0) << at;
    closegraph();
  }
  MapFree(m);
}

// At the same centre and scale, the plan a classic screen shows lies on a larger screen whole,
// pixel for pixel, moved by the difference of the two centre marks; nothing else lies there.
TEST_F(ScreenSize, TheClassicPlanIsTheLargerScreensPlanShifted) {
  Tmap* m = BuildDemoLevel();
  ViewSettings view;
  StartAt(m, view, VIDEO_W, VIDEO_H);
  FitView(m);  // the whole level inside the classic plan area
  view.centred = true;
  view.centrex = Screen.centrex;
  view.centrey = Screen.centrey;
  view.scale = Screen.scalex;
  view.zoom = -1;  // and a step further out, so no wall reaches the frame
  closegraph();
  StartAt(m, view, VIDEO_W, VIDEO_H);
  std::vector<std::vector<uint8_t>> classic(VIDEO_H);
  for (int y = 0; y < VIDEO_H; ++y) classic[y].assign(VideoRam[y], VideoRam[y] + VIDEO_W);
  const int inner_l = Screen.mapleft + 1, inner_t = Screen.maptop + 1;
  const int inner_r = Screen.mapright - 1, inner_b = Screen.mapbottom - 1;
  ASSERT_GT(CountLit(inner_l, inner_t, inner_r, inner_b), 1000);
  closegraph();

  StartAt(m, view, 1920, 1080);
  const int dx = 959 - 319, dy = 492 - 192;
  for (int y = inner_t; y <= inner_b; ++y)
    for (int x = inner_l; x <= inner_r; ++x)
      ASSERT_EQ(VideoRam[y + dy][x + dx], classic[y][x]) << "at (" << x << ", " << y << ")";
  const int all = CountLit(Screen.mapleft + 1, Screen.maptop + 1, Screen.mapright - 1, Screen.mapbottom - 1);
  EXPECT_EQ(all, CountLit(inner_l + dx, inner_t + dy, inner_r + dx, inner_b + dy));
  MapFree(m);
}


TEST_F(ScreenSize, RenderDrawsTheScreenOfTheSizeAsked) {
  Tmap* m = BuildDemoLevel();
  const std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  RunResult r = RunProgram("plantool", {"render", "level.map", "-o", "big.png", "--size", "1920x1080",
                                        "--zoom", "1"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const PngPicture p = ReadPngFile(dir + "/big.png");
  ASSERT_EQ(p.w, 1920u);
  ASSERT_EQ(p.h, 1080u);
  ViewSettings view;
  view.zoom = 1;
  StartAt(m, view, 1920, 1080);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x)
      ASSERT_EQ(p.rgb[static_cast<size_t>(y) * 1920 + x], VgaPalette[VideoRam[y][x] & 15])
          << "at (" << x << ", " << y << ")";
  MapFree(m);
}

TEST_F(ScreenSize, RenderRefusesSizesOutOfRangeOrMalformed) {
  Tmap* m = BuildDemoLevel();
  const std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  MapFree(m);
  for (const char* size : {"639x480", "640x479", "7681x480", "640x4321", "0x0", "-640x480", "640", "x480",
                           "640x", "640X480", "640x480x2", " 640x480", "640x480 ", "99999999999999999999x480",
                           ""}) {
    RunResult r = RunProgram("plantool", {"render", "level.map", "-o", "no.png", "--size", size}, dir);
    EXPECT_EQ(r.status, 2) << "'" << size << "'";
    EXPECT_NE(r.err.find("--size takes WxH, width 640..7680 and height 480..4320"), std::string::npos)
        << "'" << size << "': " << r.err;
    EXPECT_NE(access((dir + "/no.png").c_str(), F_OK), 0) << size;
  }
}

}  // namespace
