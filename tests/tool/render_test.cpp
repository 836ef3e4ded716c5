// plantool render: the PNG holds exactly the screen the viewer draws at start-up, with the
// options applied, and the hover selection of one sprite when asked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interaction/select.h"
#include "map/mapbuild.h"
#include "names/nameh.h"
#include "platform/display.h"
#include "support/pngread.h"
#include "support/support.h"
#include "surface/graph.h"
#include "tool/demo.h"
#include "view/start.h"
#include "view/view.h"

namespace {

const std::string kExamples = std::string(PLANVIEW_SOURCE_DIR) + "/examples";

// The PNG's pixels as 0xRRGGBB, or empty when it can't be read or is not of the classic screen's size.
std::vector<uint32_t> ReadPng(const std::string& path) {
  PngPicture p = ReadPngFile(path);
  return p.w == VIDEO_W && p.h == VIDEO_H ? std::move(p.rgb) : std::vector<uint32_t>{};
}

// Where the framebuffer and the picture differ: the first differing pixel, or "".
std::string Differs(const std::vector<uint32_t>& png) {
  if (png.empty()) return "no picture";
  for (int y = 0; y < VIDEO_H; ++y)
    for (int x = 0; x < VIDEO_W; ++x)
      if (png[static_cast<size_t>(y) * VIDEO_W + x] != VgaPalette[VideoRam[y][x] & 15])
        return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "";
}

// The viewer's own start-up in this process, with the settings the options stand for, its
// start-up lines kept off the test's output.
void StartUp(const Tmap* m, const ViewSettings& settings = ViewSettings{}) {
  SetHeadless(true);
  testing::internal::CaptureStdout();
  StartView(m, settings);
  testing::internal::GetCapturedStdout();
}

// The hover selection of sprite n, with the tile names of the file.
void Hover(const Tmap* m, int16_t n, const std::string& names) {
  element = LoadNameHFrom(names.c_str());
  ShowSelection(m, n);
  FreeNamedTiles(element);
  element = nullptr;
}

struct RenderCase {
  const char* name;
  std::vector<std::string> options;
  void (*view)(ViewSettings* v);  // what the options stand for
  int16_t select;                 // the hovered sprite, or -1
};

TEST(PlantoolRender, PictureIsTheScreenTheViewerDraws) {
  const RenderCase cases[] = {
      {"start-up view", {}, [](ViewSettings*) {}, -1},
      {"zoomed in, fewer sprites, one-sided walls",
       {"--zoom", "2", "--sprite-level", "3", "--wall-level", "1"},
       [](ViewSettings* v) {
         v->zoom = 2;
         v->spritelevel = 3;
         v->walllevel = 1;
       },
       -1},
      {"zoomed out", {"--zoom", "-3"}, [](ViewSettings* v) { v->zoom = -3; }, -1},
      {"sectors method at a given centre and scale",
       {"--method", "sectors", "--centre", "-9000,1000", "--scale", "20"},
       [](ViewSettings* v) {
         v->centred = true;
         v->centrex = -9000;
         v->centrey = 1000;
         v->scale = 20;
         v->method = SECTORS;
       },
       -1},
      {"scale then zoom",
       {"--zoom", "1", "--scale", "10"},
       [](ViewSettings* v) {
         v->scale = 10;
         v->zoom = 1;
       },
       -1},
      {"hover over the teleporter",
       {"--select", "13", "--names", kExamples + "/names.h"},
       [](ViewSettings*) {},
       13},
  };
  Tmap* m = BuildDemoLevel();
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render", "level.map", "-o", "out.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = RunProgram("plantool", args, dir);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    ViewSettings view;
    c.view(&view);
    StartUp(m, view);
    if (c.select >= 0) Hover(m, c.select, kExamples + "/names.h");
    EXPECT_EQ(Differs(ReadPng(dir + "/out.png")), "") << c.name;
    closegraph();
  }
  MapFree(m);
}

TEST(PlantoolRender, LevelsOffLeaveOnlyTheFrameTheStartAndTheCentreMark) {
  Tmap* m = BuildDemoLevel();
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  MapFree(m);
  RunResult r = RunProgram(
      "plantool",
      {"render", "level.map", "-o", "bare.png", "--wall-level", "2", "--sprite-level", "0"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<uint32_t> px = ReadPng(dir + "/bare.png");
  ASSERT_FALSE(px.empty());
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * VIDEO_W + x]; };
  // The frame in light grey, the centre mark in light blue right of the centre.
  EXPECT_EQ(at(5, 5), VgaPalette[7]);
  EXPECT_EQ(at(634, 379), VgaPalette[7]);
  EXPECT_EQ(at(324, 192), VgaPalette[9]);
  // Nothing but the frame, the star (magenta and its white direction) and the mark.
  for (uint32_t p : px)
    EXPECT_TRUE(p == VgaPalette[0] || p == VgaPalette[7] || p == VgaPalette[5] ||
                p == VgaPalette[9] || p == VgaPalette[15])
        << std::hex << p;
}

TEST(PlantoolRender, SelectionShowsTheBoxTheInformationLineAndTheSectorOutline) {
  Tmap* m = BuildDemoLevel();
  m->sprite[1].sectnum = -1;  // the second co-op start: no sector to outline
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  const struct {
    const char* n;
    bool outline;
  } cases[] = {{"0", true}, {"1", false}};
  for (const auto& c : cases) {
    // No names file in the directory: the names are empty, which render allows.
    RunResult r =
        RunProgram("plantool", {"render", "level.map", "-o", "sel.png", "--select", c.n}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    StartUp(m);
    const int n = std::stoi(c.n);
    // The strip under the plan is empty before the selection.
    EXPECT_EQ(CountLit(5, 389, 634, 479), 0);
    int sector_before = CountColour(10, 6, 6, 633, 378);
    std::string names = dir + "/none.h";
    WriteFile(names, "// no names\n");
    Hover(m, static_cast<int16_t>(n), names);
    EXPECT_EQ(Differs(ReadPng(dir + "/sel.png")), "") << c.n;
    EXPECT_GT(CountColour(11, 5, 389, 634, 479), 0) << c.n;  // the information line
    EXPECT_GT(CountColour(12), 0) << c.n;                    // the box
    EXPECT_EQ(CountColour(10, 6, 6, 633, 378) > sector_before, c.outline) << c.n;
    closegraph();
  }
  MapFree(m);
}

TEST(PlantoolRender, OutOfRangeMessagesStayOffStandardOutputButShowOnTheScreen) {
  const struct {
    int32_t floorz;
    bool message;
  } cases[] = {{0, false}, {600000, true}};
  for (const auto& c : cases) {
    Tmap* m = BuildDemoLevel();
    m->sector[2].floorz = c.floorz;
    std::string dir = ScratchDir();
    WriteFile(dir + "/level.map", MapBytes(m));
    RunResult r = RunProgram("plantool", {"render", "level.map", "-o", "o.png"}, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    StartUp(m);
    EXPECT_EQ(Differs(ReadPng(dir + "/o.png")), "");
    // The text cell row above the frame holds the message, as on the viewer's screen.
    EXPECT_EQ(CountLit(0, 0, 143, 4) > 0, c.message);
    closegraph();
    MapFree(m);
  }
}

TEST(PlantoolRender, UnwritablePictureIsAnOutputError) {
  Tmap* m = BuildDemoLevel();
  std::string dir = ScratchDir();
  WriteFile(dir + "/level.map", MapBytes(m));
  MapFree(m);
  RunResult r = RunProgram("plantool", {"render", "level.map", "-o", "no/such/dir/x.png"}, dir);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "plantool: no/such/dir/x.png: No such file or directory\n");
}


// ---- --diff ----

// Two rooms and two sprites; the new version has a third room, its first sprite moved and
// its second deleted.
Tmap* DiffLevel(bool edited) {
  Tmap* m = MapNew();
  const MapPoint a[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  const MapPoint b[] = {{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}};
  const MapPoint c[] = {{2048, 0}, {3072, 0}, {3072, 1024}, {2048, 1024}};
  MapAddSector(m, a, 4, 8192, 0);
  MapAddSector(m, b, 4, 8192, 0);
  if (edited) MapAddSector(m, c, 4, 8192, 0);
  MapLinkWalls(m);
  Tsprite s = MapSprite(40, edited ? 600 : 300, 300);
  s.sectnum = 0;
  MapAddSprite(m, s);
  if (!edited) {
    s = MapSprite(41, 1500, 500);
    s.sectnum = 1;
    MapAddSprite(m, s);
  }
  m->playerstart.posx = 1536;
  m->playerstart.posy = 512;
  return m;
}

TEST(PlantoolRender, DiffColoursEachRecordByWhatHappenedToIt) {
  Tmap* old = DiffLevel(false);
  Tmap* now = DiffLevel(true);
  const std::string dir = ScratchDir();
  WriteFile(dir + "/old.map", MapBytes(old));
  WriteFile(dir + "/new.map", MapBytes(now));
  RunResult r = RunProgram("plantool", {"render", "new.map", "--diff", "old.map", "-o", "d.png", "--scale", "8"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint32_t> px = ReadPng(dir + "/d.png");
  ASSERT_FALSE(px.empty());
  // The places on the screen, from the viewer's own mapping of the same view.
  ViewSettings view;
  view.scale = 8;
  StartUp(now, view);
  auto at = [&](int32_t x, int32_t y) {
    return px[static_cast<size_t>(MapYScreenY(y)) * VIDEO_W + static_cast<size_t>(MapXScreenX(x))];
  };
  EXPECT_EQ(at(512, 0), VgaPalette[8]) << "a wall the same in both";
  EXPECT_EQ(at(2560, 0), VgaPalette[10]) << "a wall of the added room";
  EXPECT_EQ(at(600, 300), VgaPalette[14]) << "the moved sprite";
  EXPECT_EQ(at(1500, 500), VgaPalette[12]) << "the removed sprite at its old place";
  EXPECT_NE(at(300, 300), VgaPalette[14]) << "nothing is left at the moved sprite's old place";
  closegraph();
  MapFree(old);
  MapFree(now);
}

TEST(PlantoolRender, DiffWithAnOldLevelThatCannotBeReadIsAnInputError) {
  Tmap* now = DiffLevel(true);
  const std::string dir = ScratchDir();
  WriteFile(dir + "/new.map", MapBytes(now));
  MapFree(now);
  RunResult r = RunProgram("plantool", {"render", "new.map", "--diff", "gone.map", "-o", "d.png"}, dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "plantool: gone.map: No such file or directory\n");
}

}  // namespace
