// The start of a view: the options read from text, the settings in their order, the first drawing, range messages on the screen, a second start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/mapbuild.h"
#include "platform/display.h"
#include "stats/stats.h"
#include "support/support.h"
#include "surface/graph.h"
#include "view/start.h"
#include "view/view.h"

namespace {

// One room round the player start at (1234, -5678) with a sprite in it; the room's floor
// is out of the range the statistics take when asked.
Tmap* Room(bool out_of_range) {
  Tmap* m = MapNew();
  const MapPoint room[4] = {{-2000, -8000}, {4000, -8000}, {4000, -3000}, {-2000, -3000}};
  MapAddSector(m, room, 4, out_of_range ? 600000 : 8192, 0);
  Tsprite s = MapSprite(200, 2000, -5000);
  s.sectnum = 0;
  MapAddSprite(m, s);
  m->playerstart.posx = 1234;
  m->playerstart.posy = -5678;
  return m;
}

// Starts the view with its start-up lines kept; returns them.
std::string Start(const Tmap* m, const ViewSettings& settings = ViewSettings{}) {
  SetHeadless(true);
  testing::internal::CaptureStdout();
  StartView(m, settings);
  return testing::internal::GetCapturedStdout();
}

std::vector<uint8_t> Screenful() {
  return std::vector<uint8_t>(&VideoRam[0][0], &VideoRam[0][0] + VIDEO_W * VIDEO_H);
}

class StartViewTest : public testing::Test {
 protected:
  void SetUp() override { map = Room(false); }
  void TearDown() override {
    closegraph();
    ResetView();
    ResetStats();
    MapFree(map);
  }
  Tmap* map = nullptr;
};

// The centre and the scale are set first and the zoom steps taken from there, so a scale and
// a zoom together give the scale's steps, not the start-up scale's.
TEST_F(StartViewTest, SettingsTakeCentreAndScaleFirstThenTheZoomSteps) {
  struct Row {
    const char* name;
    bool centred;
    int32_t scale, zoom;
    int32_t centrex, centrey, scale_after;
  };
  const Row rows[] = {
      {"start-up", false, 0, 0, 1234, -5678, 49},
      {"two steps in", false, 0, 2, 1234, -5678, 33},
      {"one step out", false, 0, -1, 1234, -5678, 58},
      {"scale, then one step in", false, 10, 1, 1234, -5678, 8},
      {"scale, then one step out", false, 10, -1, 1234, -5678, 12},
      {"centre, then one step in", true, 0, 1, -9000, 1000, 40},
      {"the largest scale, then out", false, MAXSCALE, -1, 1234, -5678, MAXSCALE},
  };
  for (const Row& r : rows) {
    ViewSettings v;
    v.centred = r.centred;
    v.centrex = -9000;
    v.centrey = 1000;
    v.scale = r.scale;
    v.zoom = r.zoom;
    Start(map, v);
    EXPECT_EQ(Screen.centrex, r.centrex) << r.name;
    EXPECT_EQ(Screen.centrey, r.centrey) << r.name;
    EXPECT_EQ(Screen.scalex, r.scale_after) << r.name;
    EXPECT_EQ(Screen.scaley, r.scale_after) << r.name;
    EXPECT_EQ(Screen.spritewidth, 300 / r.scale_after) << r.name;
    closegraph();
  }
}

TEST_F(StartViewTest, FirstDrawingShowsThePlanWithTheLevelsAndNoSelection) {
  ViewSettings v;
  v.spritelevel = 0;
  v.walllevel = 2;
  v.method = SECTORS;
  Cursprite = 0;  // left from an earlier view
  Start(map, v);
  EXPECT_EQ(Screen.spritelevel, 0);
  EXPECT_EQ(Screen.walllevel, 2);
  EXPECT_EQ(Screen.drawmethod, SECTORS);
  EXPECT_EQ(Cursprite, -1);
  EXPECT_EQ(CountColour(12), 0) << "no box";
  EXPECT_EQ(CountColour(7, 5, 5, 634, 5), 630) << "the frame";
  // The sectors method draws the room's walls whatever the wall level; sprite level 0 shows
  // no sprite.
  const int room_top = MapYScreenY(-8000);
  EXPECT_EQ(Pixel(MapXScreenX(0), room_top), 15);
  EXPECT_EQ(CountLit(MapXScreenX(2000) - 3, MapYScreenY(-5000) - 3, MapXScreenX(2000) + 3,
                     MapYScreenY(-5000) + 3),
            0);
}

// The statistics are gathered while the screen shows: a range message is printed after the
// memory line and stands in the text row above the frame, as the viewer always showed it.
TEST_F(StartViewTest, RangeMessagesComeAfterTheMemoryLineAndStandOnTheScreen) {
  for (bool out : {false, true}) {
    Tmap* m = Room(out);
    const std::string text = Start(m);
    EXPECT_EQ(text.rfind("Mem at the moment, ", 0), 0u) << text;
    EXPECT_EQ(text.find("** Out of range **") != std::string::npos, out) << text;
    EXPECT_EQ(CountLit(0, 0, 143, 4) > 0, out);
    EXPECT_EQ(Stats.numsectors, 1);
    EXPECT_EQ(Outofrange, out ? 1 : 0);
    closegraph();
    MapFree(m);
  }
}

// Whatever an earlier view in the process left (zoom, clear method, selection, settings,
// colours), a second start draws and holds exactly what the first did.
TEST_F(StartViewTest, ASecondStartBeginsAsTheFirst) {
  Start(map);
  const std::vector<uint8_t> first = Screenful();
  const Tscreen view = Screen;
  closegraph();
  for (int i = 0; i < 5; ++i) ZoomIn();
  Screen.clearmethod = 1;
  Screen.selectsprites = 0;
  Screen.showspritedirs = 0;
  Screen.centrex = 77;
  Colors.spritebox = 3;
  Cursprite = 0;
  Start(map);
  EXPECT_EQ(Screenful(), first);
  EXPECT_EQ(Screen.scalex, view.scalex);
  EXPECT_EQ(Screen.centrex, view.centrex);
  EXPECT_EQ(Screen.clearmethod, 0);
  EXPECT_EQ(Screen.selectsprites, 1);
  EXPECT_EQ(Screen.showspritedirs, 1);
  EXPECT_EQ(Colors.spritebox, 12);
  EXPECT_EQ(Cursprite, -1);
}

// The options as plantool render, svg and the page's address give them: what a good text sets,
// and for a bad one plantool's message and nothing set.
TEST(ViewOptions, EachTextIsCheckedAgainstItsRangeAndABadOneNamesIt) {
  struct Row {
    const char* name;
    const char* text;
    int32_t scale_min;
    const char* message;  // "" when good
    ViewSettings want;    // the settings after it, from the defaults
  };
  const auto with = [](auto change) {
    ViewSettings v;
    change(v);
    return v;
  };
  const Row rows[] = {
      {"--scale", "2", 2, "", with([](ViewSettings& v) { v.scale = 2; })},
      {"--scale", "32767", 2, "", with([](ViewSettings& v) { v.scale = 32767; })},
      {"--scale", "1", 2, "--scale takes 2..32767, not 1", {}},
      {"--scale", "1", 1, "", with([](ViewSettings& v) { v.scale = 1; })},
      {"--scale", "0", 1, "--scale takes 1..32767, not 0", {}},
      {"--scale", "32768", 2, "--scale takes 2..32767, not 32768", {}},
      {"--scale", "abc", 2, "--scale takes 2..32767, not abc", {}},
      {"--scale", "", 2, "--scale takes 2..32767, not ", {}},
      {"--zoom", "-1000", 2, "", with([](ViewSettings& v) { v.zoom = -1000; })},
      {"--zoom", "1001", 2, "--zoom takes -1000..1000 steps, not 1001", {}},
      {"--sprite-level", "0", 2, "", with([](ViewSettings& v) { v.spritelevel = 0; })},
      {"--sprite-level", "9", 2, "--sprite-level takes 0..5, not 9", {}},
      {"--wall-level", "2", 2, "", with([](ViewSettings& v) { v.walllevel = 2; })},
      {"--wall-level", "-1", 2, "--wall-level takes 0..2, not -1", {}},
      {"--method", "sectors", 2, "", with([](ViewSettings& v) { v.method = SECTORS; })},
      {"--method", "Sectors", 2, "--method takes walls or sectors, not Sectors", {}},
      {"--centre", "-2147483648,7", 2, "",
       with([](ViewSettings& v) { v.centred = true, v.centrex = INT32_MIN, v.centrey = 7; })},
      {"--centre", "1,2147483648", 2, "--centre takes X,Y in map units, not 1,2147483648", {}},
      {"--centre", "5", 2, "--centre takes X,Y in map units, not 5", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.text);
    EXPECT_TRUE(IsViewOption(r.name));
    ViewSettings v;
    EXPECT_EQ(SetViewOption(r.name, r.text, &v, r.scale_min), r.message);
    EXPECT_EQ(v.centred, r.want.centred);
    EXPECT_EQ(v.centrex, r.want.centrex);
    EXPECT_EQ(v.centrey, r.want.centrey);
    EXPECT_EQ(v.scale, r.want.scale);
    EXPECT_EQ(v.zoom, r.want.zoom);
    EXPECT_EQ(v.spritelevel, r.want.spritelevel);
    EXPECT_EQ(v.walllevel, r.want.walllevel);
    EXPECT_EQ(v.method, r.want.method);
  }
  EXPECT_FALSE(IsViewOption("--select"));
  EXPECT_FALSE(IsViewOption("scale"));
}

}  // namespace
