// The extras drawn over the classic screen: each one leaves the drawing state as it found it, and with none on the redraw is the classic one.
#include "interaction/overlays.h"

#include <gtest/gtest.h>

#include <vector>

#include "interaction/diffview.h"
#include "interaction/help.h"
#include "interaction/inspect.h"
#include "interaction/navigate.h"
#include "interaction/planlabels.h"
#include "interaction/reload.h"
#include "interaction/loop.h"
#include "interaction/scene.h"
#include "platform/settings.h"
#include "view/display.h"

namespace {

class OverlayList : public scene::Loop {};

// A state no drawing of the plan or the strip leaves behind.
void SetOddState() {
  setcolor(13);
  setlinestyle(LS_DOTTED, 0, LT_THICK);
  setfillstyle(FILL_SOLID, 5);
  moveto(77, 66);
}

void ExpectSameState(const DrawingState& a, const DrawingState& b, const char* what) {
  EXPECT_EQ(a.color, b.color) << what;
  EXPECT_EQ(a.line_style, b.line_style) << what;
  EXPECT_EQ(a.line_pattern, b.line_pattern) << what;
  EXPECT_EQ(a.thickness, b.thickness) << what;
  EXPECT_EQ(a.fill_style, b.fill_style) << what;
  EXPECT_EQ(a.fill_color, b.fill_color) << what;
  EXPECT_EQ(a.cur_x, b.cur_x) << what;
  EXPECT_EQ(a.cur_y, b.cur_y) << what;
  EXPECT_EQ(a.clip.on, b.clip.on) << what;
  EXPECT_EQ(a.clip.left, b.clip.left) << what;
  EXPECT_EQ(a.clip.top, b.clip.top) << what;
  EXPECT_EQ(a.clip.right, b.clip.right) << what;
  EXPECT_EQ(a.clip.bottom, b.clip.bottom) << what;
}

// With every extra on, each overlay of the list draws something over a fresh classic screen
// and leaves colour, line style, fill, position and clip as they were, drawing and erasing.
TEST_F(OverlayList, EachDrawsWhenOnAndLeavesTheDrawingStateAsItFoundIt) {
  Screen.clipframe = 1;  // the cut plan: the marks and labels set a clip and must put it back
  Labels.mode = LABELS_WALLS;
  ASSERT_NE(InspectSetPick(map, {RECORD_WALL, 0}), 0);
  InspectRunQuery(map, "tile 1");
  ASSERT_FALSE(Inspect.matches.empty());
  FileWatch.row7 = "reloaded level.map";
  Navigate.status = 1;
  Tmap* old = scene::BuildLevel();  // --diff against a level whose sprite B stood elsewhere
  old->sprite[scene::B].x = 2500;
  DiffViewStart(old, "old.map", map);
  for (int id = 0; id < OVERLAY_COUNT; ++id) {
    const Overlay& o = ::Overlays()[id];
    HelpPanel.open = id == OVERLAY_HELP;  // while it is open the status line waits under it
    ClearScreen(map);
    DrawScreen(map);
    const std::vector<uint8_t> classic = scene::Snapshot();
    SetOddState();
    const DrawingState before = GetDrawingState();
    o.draw(map);
    ExpectSameState(GetDrawingState(), before, o.name);
    EXPECT_NE(scene::Snapshot(), classic) << o.name << " drew nothing";
    if (o.erase) {
      o.erase(map);
      ExpectSameState(GetDrawingState(), before, o.name);
    }
  }
  DiffViewStop();
}

// With no extra on, the overlays draw nothing: the redraw is the classic screen, pixel for
// pixel, and the drawing state after it is the one the classic drawing leaves.
TEST_F(OverlayList, WithNoExtraOnTheRedrawIsTheClassicOne) {
  SetOddState();
  ClearScreen(map);
  DrawScreen(map);
  const std::vector<uint8_t> classic = scene::Snapshot();
  const DrawingState after = GetDrawingState();
  SetOddState();
  RedrawAll(map);
  EXPECT_EQ(scene::Snapshot(), classic);
  ExpectSameState(GetDrawingState(), after, "redraw");
}

}  // namespace
