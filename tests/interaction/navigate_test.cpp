// The navigation extras by scripted input: wheel, middle-button pan, x, Home, c and F1, each
// through the main loop as the window drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "interaction/help.h"
#include "interaction/inspect.h"
#include "interaction/mainloop.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/reload.h"
#include "interaction/loop.h"
#include "interaction/scene.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/settings.h"
#include "view/fit.h"
#include "view/start.h"

namespace {

ScriptStep At(int16_t x, int16_t y, std::vector<int> keys = {}, int16_t buttons = 0) {
  return {x, y, buttons, 0, std::move(keys)};
}
ScriptStep Wheel(int16_t x, int16_t y, int16_t notches) {
  ScriptStep s = At(x, y);
  s.wheel = notches;
  return s;
}

class Navigation : public scene::Loop {};

TEST_F(Navigation, WheelZoomsByTheClassicStepsKeepingThePointsUnderThePointer) {
  const struct {
    int16_t x, y, notches;
    int32_t scale;
  } cases[] = {
      {279, 192, 1, 40}, {100, 300, -1, 58}, {600, 20, 3, 27}, {6, 378, -2, 69}, {319, 192, 0, 49},
  };
  for (const auto& c : cases) {
    scene::StartView(map);
    const int32_t mx = ScreenXMapX(c.x), my = ScreenYMapY(c.y);
    Run({Wheel(c.x, c.y, c.notches)});
    EXPECT_EQ(Screen.scalex, c.scale) << c.notches;
    EXPECT_EQ(Screen.scaley, c.scale) << c.notches;
    // The map point under the pointer before the steps maps back to the pointer's pixel.
    EXPECT_EQ(MapXScreenX(mx), c.x) << c.x << "," << c.y;
    EXPECT_EQ(MapYScreenY(my), c.y) << c.x << "," << c.y;
  }
}

TEST_F(Navigation, MiddleDragKeepsThePressedPointUnderThePointer) {
  const int32_t mx = ScreenXMapX(100), my = ScreenYMapY(100);
  Run({At(100, 100, {}, 4), At(130, 90, {}, 4), At(150, 120, {}, 4), At(150, 120)});
  EXPECT_EQ(ScreenXMapX(150), mx);
  EXPECT_EQ(ScreenYMapY(120), my);
  EXPECT_EQ(Screen.centrex, -50 * 49);
  EXPECT_EQ(Screen.centrey, -20 * 49);
  EXPECT_EQ(Screen.scalex, 49);
  // The plan follows: sprite A, at (-2000, 0), is now 450 map units right of the centre and
  // 980 below it: pixel (319 + 9, 192 + 20).
  EXPECT_EQ(Pixel(328, 212), 14);
  // Letting go ends the pan: moving on changes nothing.
  Run({At(150, 120), At(10, 10)});
  EXPECT_EQ(Screen.centrex, -50 * 49);
}

TEST_F(Navigation, ClipAndStatusAreRememberedInTheSettingsFile) {
  Run({At(320, 300, {'x'})});
  EXPECT_EQ(Screen.clipframe, 1);
  Run({At(320, 300, {'c'})});
  EXPECT_EQ(Navigate.status, 1);
  const std::string file = ReadFile(getenv("PLANVIEW_CONFIG"));
  EXPECT_NE(file.find("clip = 1"), std::string::npos) << file;
  EXPECT_NE(file.find("status = 1"), std::string::npos) << file;
  SettingsReset();
  EXPECT_TRUE(SettingGetBool("clip", false));
  Run({At(320, 300, {'x', 'c'})});
  EXPECT_EQ(Screen.clipframe, 0);
  EXPECT_EQ(Navigate.status, 0);
  SettingsReset();
  EXPECT_FALSE(SettingGetBool("clip", true));
  EXPECT_FALSE(SettingGetBool("status", true));
}

TEST_F(Navigation, TheCutPlanDrawsNothingOutsideTheFrame) {
  // Zoomed in as far as it goes on a point just above the frame's bottom edge: the player
  // start's star, the selection box and the sprites' figures reach into the strip and the border
  // in the classic plan, and stop at the frame when it is cut.
  for (bool clip : {false, true}) {
    map->playerstart.posy = 1900;
    ViewSettings v;
    v.centred = true;
    v.centrex = -2000;
    v.centrey = -200;
    v.zoom = 40;
    v.clip = clip;
    SetHeadless(true);
    testing::internal::CaptureStdout();
    ::StartView(map, v);
    ShowSelection(map, scene::A);
    testing::internal::GetCapturedStdout();
    RedrawAll(map);
    int outside = CountLit(0, 380, 639, 479);
    for (int x = 0; x < 5; ++x) outside += CountLit(x, 0, x, 479);
    if (clip) {
      EXPECT_EQ(outside, 0);
      EXPECT_GT(CountLit(6, 6, 633, 378), 0);
    } else {
      EXPECT_GT(outside, 0);
    }
  }
}

TEST_F(Navigation, HomeShowsTheWholeLevel) {
  Run({At(320, 300, {'+', '+', 0, 77, 0, 77}), At(320, 300, {0, 71})});
  const Tfit want = FitLevel(map);
  EXPECT_EQ(Screen.centrex, want.centrex);
  EXPECT_EQ(Screen.centrey, want.centrey);
  EXPECT_EQ(Screen.scalex, want.scale);
  EXPECT_EQ(Screen.scaley, want.scale);
}

TEST_F(Navigation, StatusLineFollowsThePointerOnItsRowAlone) {
  Run({At(279, 170, {'c'})});
  std::vector<uint8_t> before = scene::Snapshot();
  EXPECT_GT(CountColour(7, 5, 469, 634, 478), 0);
  const std::string at_first = StatusText(map, 279, 170);
  EXPECT_EQ(at_first.substr(0, 38), "at -1960,-1078  sector 0  scale 49  ce");
  EXPECT_EQ(StatusText(map, 400, 300).substr(0, 24), "at 3969,5292  sector -  ");

  Navigate.status = 1;  // as the c above left it
  ScriptSet({At(400, 300)});
  MainLoopPass(map);
  EXPECT_EQ(Navigate.statusshown, StatusText(map, 400, 300));
  // Only row 9 changed.
  const std::vector<uint8_t> after = scene::Snapshot();
  for (size_t i = 0; i < after.size(); ++i) {
    const size_t y = i / VIDEO_W;
    if (y < 469 || y > 478) {
      ASSERT_EQ(after[i], before[i]) << "pixel " << i % VIDEO_W << "," << y;
    }
  }
  EXPECT_NE(after, before);
  // A redraw keeps it.
  ScriptSet({At(400, 300, {'+'})});
  MainLoopPass(map);
  EXPECT_GT(CountColour(7, 5, 469, 634, 478), 0);
}

// The status line at the widest values: the centre is left out first, then the words shorten;
// the pointer, sector, scale, levels, pick mode and flags stay whole.
struct StatusCase {
  const char* name;
  PickMode mode;
  int32_t centrex, centrey, scale;
  int16_t x, y;
  bool all_on;  // drag, hover, clip and clear method on
  const char* text;
};

TEST_F(Navigation, StatusLineKeepsItsFieldsWholeAtEveryValue) {
  constexpr int32_t MIN = INT32_MIN, MAX = INT32_MAX;
  const StatusCase cases[] = {
      {"whole", PICK_SPRITES, 0, 0, 49, 279, 170, false,
       "at -1960,-1078  sector 0  scale 49  centre 0,0  sprites 5 walls 0  dHxm"},
      {"sectors_mode_leaves_the_centre_out", PICK_SECTORS, 0, 0, 49, 279, 170, false,
       "at -1960,-1078  sector 0  scale 49  sprites 5 walls 0  sectors  dHxm"},
      {"walls_mode_far_off", PICK_WALLS, MAX, 0, 32767, 319, 192, true,
       "at 2147483647,0  sector -  scale 32767  sprites 5 walls 0  walls  DHXM"},
      {"widest_shortens_the_words", PICK_SECTORS, MIN, MIN, 32767, 319, 192, true,
       "at -2147483648,-2147483648  sec -  scale 32767  levels 5,0  sectors  DHXM"},
  };
  const auto put = [](PickMode mode, int32_t cx, int32_t cy, int32_t scale, bool on) {
    Inspect.mode = mode;
    Screen.centrex = cx;
    Screen.centrey = cy;
    Screen.scalex = Screen.scaley = scale;
    Dragmap = Screen.clipframe = Screen.clearmethod = on ? 1 : 0;
  };
  for (const StatusCase& c : cases) {
    put(c.mode, c.centrex, c.centrey, c.scale, c.all_on);
    EXPECT_EQ(StatusText(map, c.x, c.y), c.text) << c.name;
  }
  // Every mode at the far corners of the map range and of the screen.
  const int32_t far[] = {MIN, -1000000000, 0, MAX};
  for (PickMode mode : {PICK_SPRITES, PICK_WALLS, PICK_SECTORS})
    for (int32_t cx : far)
      for (int32_t cy : far)
        for (int32_t scale : {2, 32767})
          for (auto [x, y] : {std::pair<int16_t, int16_t>{0, 0}, {639, 479}, {319, 192}}) {
            put(mode, cx, cy, scale, true);
            const std::string t = StatusText(map, x, y);
            const std::string at = "at " + std::to_string(ScreenXMapX(x)) + "," +
                                   std::to_string(ScreenYMapY(y)) + "  ";
            const std::string end = std::string(mode == PICK_WALLS     ? "  walls"
                                                : mode == PICK_SECTORS ? "  sectors"
                                                                       : "") +
                                    "  DHXM";
            EXPECT_LE(t.size(), 78u) << t;
            EXPECT_EQ(t.rfind(at, 0), 0u) << t;
            EXPECT_NE(t.find("  scale " + std::to_string(scale) + "  "), std::string::npos) << t;
            EXPECT_EQ(t.substr(t.size() - std::min(t.size(), end.size())), end) << t;
          }
  // A five-digit sector under the pointer at the far corner: still every field, in 77 columns.
  Tmap* many = MapNew();
  const MapPoint tiny[3] = {{0, 0}, {8, 0}, {0, 8}};
  for (int i = 0; i < 10000; ++i) MapAddSector(many, tiny, 3, 0, -1024);
  const MapPoint corner[3] = {{MIN, MIN}, {MIN + 100000, MIN}, {MIN, MIN + 100000}};
  MapAddSector(many, corner, 3, 0, -1024);
  put(PICK_SECTORS, MIN + 10, MIN + 10, 32767, true);
  EXPECT_EQ(StatusText(many, 319, 192),
            "at -2147483638,-2147483638  sec 10000  scale 32767  levels 5,0  sectors  DHXM");
  InspectForget();  // the pick's grid described that level
  MapFree(many);
  Dragmap = 0;
}

TEST_F(Navigation, HelpPanelPausesTheViewAndItsClosingKeyDoesNothingElse) {
  // The plan as a redraw leaves it (the start-up screen also holds the memory line).
  Run({At(320, 300, {'s', 's', 's', 's', 's', 's'})});
  const std::vector<uint8_t> plain = scene::Snapshot();
  Run({At(320, 300, {0, 59})});
  EXPECT_GT(CountColour(15, 30, 20, 600, 60), 20);  // the panel's text
  Run({At(320, 300, {0, 59}), At(scene::AX, scene::ROW, {'s'}), At(320, 300)});
  EXPECT_FALSE(HelpPanel.open);
  EXPECT_EQ(Screen.spritelevel, 5);  // the s closed the panel only
  EXPECT_EQ(scene::Snapshot(), plain);
  // Esc closes it without leaving: the loop ends only at the script's end.
  Run({At(320, 300, {0, 59}), At(320, 300, {27}), At(320, 300, {'+'})});
  EXPECT_EQ(Screen.scalex, 40);
  // A click closes it too, and hover waits while it shows.
  Run({At(320, 300, {0, 59}), At(scene::AX, scene::ROW), At(scene::AX, scene::ROW, {}, 2),
       At(scene::AX, scene::ROW)});
  EXPECT_FALSE(HelpPanel.open);
  EXPECT_EQ(Screen.scalex, 40);  // the right click did not zoom
  EXPECT_EQ(Cursprite, -1);      // nor did the pointer on sprite A select it
  // Closing the window while it shows still leaves (the script's end stands for it).
  Run({At(320, 300, {0, 59})});
  EXPECT_EQ(ScriptReads(), 2);
}

// The pen's trail with an extra drawing between its segments: exactly the trail of the same
// readings with no extra, yellow to its end; after an extra's redraw of the plan (which wipes
// the first segment, as a classic redraw does) the later segments are still thick and yellow.
struct PenCase {
  const char* name;
  bool status_remembered;              // the status line on from the settings, no key pressed
  std::vector<std::vector<int>> keys;  // keys typed with the button held, after the first segment
  bool redraws = false;                // the keys draw the plan again
};

// The page's panel lists every key of the window's, F11 among them (its canvas fills too), in
// the same order; only Esc and F5 say what they do in a page.
TEST(HelpLines, ThePageListsEveryKeyOfTheWindowWithItsOwnEscAndF5) {
  constexpr size_t KEY_COLUMN = 15;  // the key's name, padded, before its meaning
  const bool was = FileWatch.page;
  FileWatch.page = false;
  const std::vector<std::string> window = HelpLines();
  FileWatch.page = true;
  const std::vector<std::string> page = HelpLines();
  FileWatch.page = was;
  ASSERT_EQ(page.size(), window.size());
  std::vector<std::string> own;
  for (size_t i = 0; i < page.size(); ++i) {
    const std::string key = window[i].substr(0, KEY_COLUMN);
    EXPECT_EQ(page[i].substr(0, KEY_COLUMN), key) << i;
    if (page[i] != window[i]) own.push_back(key.substr(0, key.find(' ')));
  }
  EXPECT_EQ(own, (std::vector<std::string>{"Esc", "F5"}));
  EXPECT_TRUE(std::any_of(page.begin(), page.end(), [](const std::string& l) { return l.rfind("F11 ", 0) == 0; }));
}

TEST_F(Navigation, ThePenKeepsItsColourWhateverTheExtrasDraw) {
  const PenCase cases[] = {
      {"status_line_by_c", false, {{'c'}}},
      {"status_line_remembered", true, {}},
      {"find_prompt_typed_and_closed", true, {{'f'}, {'t'}, {8}, {27}}},
      {"nothing_to_link_on_row_5", false, {{'l'}}},
      {"cut_plan_redraw", true, {{'x'}, {'x'}}, true},
      {"pick_mode_redraws", false, {{9}, {9}, {9}}, true},
      {"fit_redraw", false, {{0, 71}}, true},
      {"help_panel_opened_and_closed", true, {{0, 59}, {'q'}}, true},
  };
  // The script with the extra (on) or the same readings without their keys (off).
  const auto trail = [&](const PenCase& c, bool on) {
    scene::StopView();
    ResetNavigate();
    scene::StartView(map);
    if (on && c.status_remembered) StartNavigation(map, "", true);
    std::vector<ScriptStep> steps = {At(100, 100, {'*'}), At(200, 100, {}, 1)};
    for (const std::vector<int>& k : c.keys)
      steps.push_back(At(200, 100, on ? k : std::vector<int>{}, 1));
    for (const ScriptStep& s : {At(200, 150, {}, 1), At(130, 170, {}, 1), At(130, 170)})
      steps.push_back(s);
    Run(steps);
    return scene::Region(0, 0, VIDEO_W - 1, 388);
  };
  for (const PenCase& c : cases) {
    const std::vector<uint8_t> plain = trail(c, false);
    const std::vector<uint8_t> with = trail(c, true);
    for (int x : {199, 200, 201}) EXPECT_EQ(Pixel(x, 125), 14) << c.name;  // the second segment
    EXPECT_EQ(Pixel(165, 160), 14) << c.name;                               // the third
    if (!c.redraws) {
      EXPECT_EQ(with, plain) << c.name;
    }
  }
}

}  // namespace
