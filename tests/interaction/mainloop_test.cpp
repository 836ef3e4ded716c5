// The main loop driven by scripted pointer readings and keys: the state, the console text and the pixels each command leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "interaction/info.h"
#include "interaction/mainloop.h"
#include "platform/font.h"
#include "platform/pointer.h"
#include "interaction/scene.h"
#include "view/display.h"

namespace {

using scene::AX;
using scene::BX;
using scene::ROW;

// An arrow key reaches the loop as two values in one reading, a 0 and then its code, so a script
// must keep the pair together and in this order.
constexpr int UP[] = {0, 72}, DOWN[] = {0, 80}, LEFT[] = {0, 75}, RIGHT[] = {0, 77};
// These are bits of a reading's shift field, separate from its button bits.
constexpr uint8_t RSHIFT = 1, LSHIFT = 2;

// One reading at a point with no button and the given keys.
ScriptStep Keys(std::vector<int> keys, int16_t x = 100, int16_t y = 300) {
  // The default point (100, 300) has no sprite within range, so a key sent there leaves the
  // selection empty unless an earlier reading made one.
  return {x, y, 0, 0, std::move(keys)};
}
// Buttons are bits: 1 is the left, 2 the right, and 3 holds both. A click needs a second reading
// with 0 at the same point to release it.
ScriptStep Hold(int16_t buttons, int16_t x, int16_t y, uint8_t shift = 0) {
  return {x, y, buttons, shift, {}};
}
ScriptStep Extended(const int (&k)[2]) { return Keys({k[0], k[1]}); }

// The state a script must leave: changes against the start-up view, and the rest absolute.
struct LoopCase {
  // Serves as the test's name too, so it must be unique among the cases and hold just letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  // The cases fill this struct with designated initializers, which must follow the order of
  // declaration; moving a field breaks the cases that name it out of turn.
  std::vector<ScriptStep> steps;
  int32_t dcx = 0, dcy = 0;  // change of the view centre
  // Map units per pixel, so a smaller number is a closer view: at 49, 100 pixels span 4900 units.
  int32_t scale = 49;
  int16_t spritelevel = 5, walllevel = 0, clearmethod = 0, selectsprites = 1, dragmap = 0;
  int16_t cursprite = -1;
  uint16_t numsprites = 3;
  // Left empty, it demands that the script prints nothing at all.
  std::string out = "";                   // standard output, exactly
  std::function<void()> pixels = nullptr;  // further checks on the framebuffer
  // Costs an extra run of the loop, made before the case's own script to get the picture to
  // compare with.
  bool same_screen_as_idle = false;  // the screen equals that of a script with no input
};

// Failures name the case.
[[maybe_unused]] void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

// The "Clear method on!" message drawn alone: the pixels it lights.
std::vector<std::pair<int, int>> MessagePixels() {
  // The framebuffer is borrowed for the drawing and put back before returning, so a check can call
  // this in the middle of looking at a case's screen. The drawing colour is not put back.
  std::vector<uint8_t> keep = scene::Snapshot();
  ClearVideo();
  setcolor(7);
  outtextxy(1, 1, "Clear method on!");
  std::vector<std::pair<int, int>> lit;
  // Sixteen characters of 8 pixels starting at (1, 1) end at column 128 and row 8, so 140 by 10
  // pixels hold the whole message.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 140; ++x)
      if (VideoRam[y][x] != 0) lit.push_back({x, y});
  std::copy(keep.begin(), keep.end(), &VideoRam[0][0]);
  return lit;
}

// Pixels of the message standing in colour 7, and message pixels above the frame that are lit.
int MessageShown() {
  int n = 0;
  // MessagePixels runs once, before the first step of the loop, and has restored the screen by
  // then, so VideoRam here is the case's own picture.
  for (auto [x, y] : MessagePixels()) n += VideoRam[y][x] == 7;
  return n;
}
int MessageAboveFrame() {
  int n = 0;
  // Rows from 5 down belong to the frame and the plan, which a redraw lights again; above them a
  // lit pixel can be taken for a remnant of the message.
  for (auto [x, y] : MessagePixels()) n += y < 5 && VideoRam[y][x] != 0;
  return n;
}

// The strip as SpriteInfo draws it for sprite i of the level, on a clear screen.
std::vector<uint8_t> StripOf(const Tmap* map, int i) {
  // The expected strip comes from the sprite's fields as they stand at the time of the check,
  // which lets it serve for a sprite the script has just inserted. The case's screen is saved and
  // put back around the drawing.
  std::vector<uint8_t> keep = scene::Snapshot();
  ClearVideo();
  SpriteInfo(&map->sprite[i], static_cast<int16_t>(i));
  std::vector<uint8_t> strip = scene::Region(5, 389, 634, 479);
  std::copy(keep.begin(), keep.end(), &VideoRam[0][0]);
  return strip;
}

// The checks are built with the list of cases, before a level exists, so they capture nothing and
// look here when they run. SetUp and TearDown keep it in step with the fixture's map.
const Tmap* current = nullptr;  // the level of the running case, for the pixel checks

// A case states just what differs from the defaults in LoopCase; a field left out is still checked
// against its default. Colours in the checks: 15 walls, 14 sprites and the pen, 10 the outline of
// the selected sprite's sector, 12 the selected sprite's box.
std::vector<LoopCase> Cases() {
  std::vector<LoopCase> v;
  v.push_back({.name = "idle_then_esc", .steps = {Keys({}), Keys({})}, .pixels = [] {
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 15);
                 EXPECT_EQ(Pixel(AX, ROW), 14);
                 EXPECT_EQ(CountLit(5, 389, 634, 479), 0);  // no information line
               }});
  // The centre is column 319, so the wall at x 3000 moves from 319 + 3000 / 49 = 380 to 319 + 3000
  // / 40 = 394, and its old column must go dark.
  v.push_back({.name = "plus_zooms_in_and_redraws", .steps = {Keys({'+'})}, .scale = 40,
               .pixels = [] {
                 EXPECT_EQ(Pixel(394, ROW), 15);  // x 3000 at scale 40
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 0);
               }});
  v.push_back({.name = "equals_zooms_in_twice", .steps = {Keys({'='}), Keys({'='})}, .scale = 33});
  v.push_back({.name = "minus_zooms_out", .steps = {Keys({'-'})}, .scale = 58});
  // Zooming in and out are not exact inverses in whole numbers: 49 goes in to 40, and 40 comes out
  // to 48.
  v.push_back({.name = "in_then_out", .steps = {Keys({'+'}), Keys({'-'})}, .scale = 48});
  // A pan moves the view by ten pixels' worth of map, 10 * 49 = 490 units. The top wall was 2000 /
  // 49 = 40 rows above the centre row 192, at 152, and so lands on 162.
  v.push_back({.name = "up_pans_490_to_smaller_y", .steps = {Extended(UP)}, .dcy = -490,
               .pixels = [] {
                 EXPECT_EQ(Pixel(360, 162), 15);  // the top wall, y -2000, moved down
                 EXPECT_EQ(Pixel(360, scene::S1_TOP), 0);
               }});
  v.push_back({.name = "down_pans", .steps = {Extended(DOWN)}, .dcy = 490});
  // The view moves right, so the wall moves ten columns left, from 380 to 370.
  v.push_back({.name = "right_pans", .steps = {Extended(RIGHT)}, .dcx = 490,
               .pixels = [] { EXPECT_EQ(Pixel(370, ROW), 15); }});
  v.push_back({.name = "left_pans_twice", .steps = {Extended(LEFT), Extended(LEFT)}, .dcx = -980});
  // After zooming in, ten pixels are worth 10 * 40 = 400 units, so the pan shrinks with the scale.
  v.push_back({.name = "pan_follows_the_scale", .steps = {Keys({'+'}), Extended(UP)}, .dcy = -400,
               .scale = 40});
  // The level wraps from 5 to 0 and six presses bring it back to 5, the default checked. The
  // messages carry no line ends, hence the expected text runs together.
  v.push_back({.name = "s_six_times_from_5",
               .steps = {Keys({'s'}), Keys({'s'}), Keys({'s'}), Keys({'s'}), Keys({'s'}),
                         Keys({'s'})},
               .out = "Sprite level 0Sprite level 1Sprite level 2Sprite level 3Sprite level 4"
                      "Sprite level 5"});
  v.push_back({.name = "s_once_hides_every_sprite", .steps = {Keys({'s'})}, .spritelevel = 0,
               .out = "Sprite level 0", .pixels = [] {
                 EXPECT_EQ(Pixel(AX, ROW), 0);
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 15);
                 EXPECT_EQ(CountLit(0, 0, 639, 4), 0);  // the redraw cleared the message
               }});
  // With the clear method on nothing clears the whole screen, so the console's level message
  // stays at column 1, row 1, over the start of "Clear method on!" (the frame corner is
  // drawn again across it).
  v.push_back({.name = "s_with_the_clear_method_on_leaves_its_message",
               .steps = {Keys({'m'}), Keys({'s'}), Keys({'s'}), Keys({'s'}), Keys({'s'})},
               .spritelevel = 3, .clearmethod = 1,
               .out = "Sprite level 0Sprite level 1Sprite level 2Sprite level 3", .pixels = [] {
                 const char text[] = "Sprite level 3";
                 for (int i = 0; text[i]; ++i)
                   for (int y = 0; y < 8; ++y)
                     for (int b = 0; b < 8; ++b) {
                       // The console puts column 1, row 1 at pixel (0, 0), one pixel up and left
                       // of where the "Clear method on!" text starts.
                       const int x = i * 8 + b;
                       // The frame's top edge is row 5 and its left edge column 5, meeting at (5,
                       // 5); those pixels belong to the frame, not to the glyphs.
                       if ((y == 5 && x >= 5) || (x == 5 && y >= 5)) continue;  // the frame
                       // The highest bit of a font row is its leftmost pixel. The cast keeps the
                       // table index from being negative where char is signed.
                       const bool set = Font8x8[static_cast<unsigned char>(text[i])][y] & (0x80 >> b);
                       // Unset bits must be dark too, which proves that each message replaced the
                       // one before it and did not merely add pixels.
                       EXPECT_EQ(Pixel(x, y), set ? 7 : 0) << "at " << x << "," << y;
                     }
               }});
  v.push_back({.name = "w_cycles_1_2_0", .steps = {Keys({'w'}), Keys({'w'}), Keys({'w'})},
               .out = "Wall level 1Wall level 2Wall level 0"});
  // Level 2 hides the walls while the sprites stay, the counterpart of sprite level 0.
  v.push_back({.name = "w_twice_hides_every_wall", .steps = {Keys({'w'}), Keys({'w'})},
               .walllevel = 2, .out = "Wall level 1Wall level 2", .pixels = [] {
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 0);
                 EXPECT_EQ(Pixel(AX, ROW), 14);
               }});
  v.push_back({.name = "m_turns_the_clear_method_on_with_its_message", .steps = {Keys({'m'})},
               .clearmethod = 1, .pixels = [] {
                 EXPECT_EQ(MessageShown(), static_cast<int>(MessagePixels().size()));
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 15);
               }});
  // With no clearing of the whole screen, the wall's old column can be dark only if the old view
  // was erased at scale 49 before the new one was drawn at 40.
  v.push_back({.name = "clear_method_erases_the_old_view_before_zooming",
               .steps = {Keys({'m'}), Keys({'+'})}, .scale = 40, .clearmethod = 1, .pixels = [] {
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 0);
                 EXPECT_EQ(Pixel(394, ROW), 15);
                 // Nothing clears the whole screen: the message stays.
                 EXPECT_EQ(MessageShown(), static_cast<int>(MessagePixels().size()));
               }});
  v.push_back({.name = "m_twice_turns_it_off_and_clears_the_screen",
               .steps = {Keys({'m'}), Keys({'m'})}, .pixels = [] {
                 EXPECT_EQ(MessageAboveFrame(), 0);
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 15);
               }});
  // (419, 292) is 100 pixels right of and below the centre pixel: map (4900, 4900).
  v.push_back({.name = "right_click_centres_and_zooms_in",
               .steps = {Hold(2, 419, 292), Hold(0, 419, 292)}, .dcx = 4900, .dcy = 4900,
               .scale = 40});
  v.push_back({.name = "right_click_with_right_shift_zooms_out",
               .steps = {Hold(2, 419, 292, RSHIFT), Hold(0, 419, 292, RSHIFT)}, .dcx = 4900,
               .dcy = 4900, .scale = 58});
  // Here the point is 100 pixels left of and above the centre, giving -4900 on both axes; with the
  // case before it, this covers both shift bits.
  v.push_back({.name = "right_click_with_left_shift_zooms_out",
               .steps = {Hold(2, 219, 92, LSHIFT), Hold(0, 219, 92, LSHIFT)}, .dcx = -4900,
               .dcy = -4900, .scale = 58});
  // Three held readings leave the centre two steps of 4900 away, and the scale stays at 49 because
  // dragging does not zoom.
  v.push_back({.name = "drag_mode_recentres_on_every_held_pass",
               .steps = {Keys({'d'}), Hold(2, 419, 292), Hold(2, 419, 292), Hold(2, 419, 292),
                         Hold(0, 419, 292)},
               .dcx = 9800, .dcy = 9800, .dragmap = 1});
  v.push_back({.name = "d_twice_is_click_mode_again",
               .steps = {Keys({'d'}), Keys({'d'}), Hold(2, 419, 292), Hold(0, 419, 292)},
               .dcx = 4900, .dcy = 4900, .scale = 40});
  // Two held readings still centre just once, unlike drag mode.
  v.push_back({.name = "both_buttons_centre_without_zoom",
               .steps = {Hold(3, 419, 292), Hold(3, 419, 292), Hold(0, 419, 292)}, .dcx = 4900,
               .dcy = 4900});
  // The insertion point is the centre pixel, map (0, 0). The new sprite takes index 3, after the
  // level's three, and the second reading at the same point selects it.
  v.push_back({.name = "insert_then_hover_onto_the_new_sprite",
               .steps = {Keys({'8'}, 319, 192), Keys({}, 319, 192)}, .cursprite = 3,
               .numsprites = 4, .pixels = [] {
                 const Tsprite& s = current->sprite[3];
                 EXPECT_EQ(s.picnum, 1);
                 EXPECT_EQ(s.lotag, 181);
                 EXPECT_EQ(s.hitag, 14);
                 EXPECT_EQ(s.x, 0);
                 EXPECT_EQ(s.y, 0);
                 EXPECT_GT(CountColour(12, 309, 182, 329, 202), 0);  // its box
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, 3));
               }});
  v.push_back({.name = "hover_selects_and_outlines_the_sector", .steps = {Keys({}, AX, ROW)},
               .cursprite = scene::A, .pixels = [] {
                 EXPECT_EQ(Pixel(scene::S0_LEFT, ROW), 10);
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 15);
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, scene::A));
               }});
  // The strip is compared with one drawn on a clear screen, so any text of sprite A left behind
  // B's would fail the case.
  v.push_back({.name = "hover_from_a_to_b_moves_the_outline",
               .steps = {Keys({}, AX, ROW), Keys({}, BX, ROW)}, .cursprite = scene::B,
               .pixels = [] {
                 EXPECT_EQ(Pixel(scene::S0_LEFT, ROW), 15);
                 EXPECT_EQ(Pixel(scene::S1_RIGHT, ROW), 10);
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, scene::B));
               }});
  // Selection does not depend on a sector: the box and the strip appear, but there is no sector to
  // outline.
  v.push_back({.name = "hover_on_a_sprite_outside_every_sector",
               .steps = {Keys({}, scene::CX, scene::CY)}, .cursprite = scene::C, .pixels = [] {
                 EXPECT_GT(CountColour(12, 311, 133, 327, 149), 0);
                 EXPECT_EQ(CountColour(10, 5, 5, 634, 379), 0);  // no outline anywhere
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, scene::C));
               }});
  // Leaving the sprite drops the selection to -1 and takes the outline away, while the strip goes
  // on showing the last sprite.
  v.push_back({.name = "hover_off_keeps_the_line", .steps = {Keys({}, AX, ROW), Keys({})},
               .pixels = [] {
                 EXPECT_EQ(Pixel(scene::S0_LEFT, ROW), 15);
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, scene::A));
               }});
  v.push_back({.name = "S_turns_the_hover_selection_off",
               .steps = {Keys({'S'}), Keys({}, AX, ROW)}, .selectsprites = 0,
               .same_screen_as_idle = true});
  v.push_back({.name = "slash_selects_with_the_hover_selection_off",
               .steps = {Keys({'S'}), Keys({'/'}, AX, ROW)}, .selectsprites = 0,
               .cursprite = scene::A, .pixels = [] {
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, scene::A));
                 EXPECT_EQ(Pixel(scene::S0_LEFT, ROW), 15);  // '/' draws no outline
               }});
  // The hover selection is turned off in the same reading that moves the pointer away, which keeps
  // sprite A selected; otherwise 'i' would have nothing to write about.
  v.push_back({.name = "i_rewrites_the_line_of_the_selection",
               .steps = {Keys({}, AX, ROW), Keys({'S'}, 100, 300), Keys({'w'}, 100, 300),
                         Keys({'i'}, 100, 300)},
               .walllevel = 1, .selectsprites = 0, .cursprite = scene::A,
               .out = "Wall level 1", .pixels = [] {
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, scene::A));
               }});
  v.push_back({.name = "i_with_nothing_selected", .steps = {Keys({'i'})},
               .same_screen_as_idle = true});
  v.push_back({.name = "slash_with_nothing_in_range", .steps = {Keys({'/'}), Keys({'?'})},
               .same_screen_as_idle = true});
  // Unlike 'i', '/' selects afresh at the pointer: off a sprite it drops the selection and its
  // box, yet leaves the strip alone.
  v.push_back({.name = "slash_off_a_sprite_keeps_the_line",
               .steps = {Keys({}, AX, ROW), Keys({'S'}), Keys({'/'})}, .selectsprites = 0,
               .pixels = [] {
                 EXPECT_EQ(CountColour(12, AX - 8, ROW - 8, AX + 8, ROW + 8), 0);
                 EXPECT_EQ(scene::Region(5, 389, 634, 479), StripOf(current, scene::A));
               }});
  // Case matters for these letters, since 'd', 'i' and 'w' are commands. The last reading is an
  // extended key with a code that has no command.
  v.push_back({.name = "unbound_keys_change_nothing",
               .steps = {Keys({'D'}), Keys({'I'}), Keys({'W'}), Keys({'|'}), Keys({0, 68})},
               .same_screen_as_idle = true});
  v.push_back({.name = "d_changes_no_pixel", .steps = {Keys({'d'})}, .dragmap = 1,
               .same_screen_as_idle = true});
  v.push_back({.name = "M_resets_the_pointer", .steps = {Keys({'M'})},
               .same_screen_as_idle = true});
  // The '*' reading fixes the start of the trail at (100, 100); each held reading then adds a line
  // to its own point. The line is three pixels thick, so row 103 stays dark.
  v.push_back({.name = "pen_draws_a_thick_yellow_trail",
               .steps = {Keys({'*'}, 100, 100), Hold(1, 200, 100), Hold(1, 200, 150),
                         Hold(0, 200, 150)},
               .pixels = [] {
                 for (int y : {99, 100, 101}) EXPECT_EQ(Pixel(150, y), 14) << y;
                 for (int x : {199, 200, 201}) EXPECT_EQ(Pixel(x, 125), 14) << x;
                 EXPECT_EQ(Pixel(150, 103), 0);
               }});
  // 5 is the left button's bit together with another one, and such a reading must draw nothing.
  v.push_back({.name = "pen_needs_the_left_button_alone",
               .steps = {Keys({'*'}, 100, 100), Hold(5, 200, 100), Hold(0, 200, 100)},
               .same_screen_as_idle = true});
  // The classic redraw sends the position home and leaves the centre mark's colour and thin
  // line: the pen goes on from (0,0) that way.
  v.push_back({.name = "pen_after_a_classic_redraw",
               .steps = {Keys({'*'}, 100, 100), Keys({'+'}, 100, 100), Hold(1, 200, 100),
                         Hold(0, 200, 100)},
               .scale = 40, .pixels = [] {
                 // Halfway along the line from (0, 0) to (200, 100) is (100, 50). Dark pixels just
                 // above and below show that the line is thin.
                 EXPECT_EQ(Pixel(100, 50), 9);
                 EXPECT_EQ(Pixel(100, 49), 0);
                 EXPECT_EQ(Pixel(100, 51), 0);
               }});
  v.push_back({.name = "redraw_removes_the_trail",
               .steps = {Keys({'*'}, 100, 100), Hold(1, 200, 100), Hold(0, 200, 100),
                         Keys({'+'})},
               .scale = 40, .pixels = [] { EXPECT_EQ(Pixel(150, 100), 0); }});
  return v;
}

// Each case gets a level of its own, because a script may change it, as the insertion of a sprite
// does.
class MainLoopScenario : public testing::TestWithParam<LoopCase> {
 protected:
  void SetUp() override {
    map = scene::BuildLevel();
    current = map;
  }
  // The view is stopped while its level still exists, and the shared pointer is cleared once the
  // level is freed, so no check can reach a dead one.
  void TearDown() override {
    scene::StopView();
    MapFree(map);
    current = nullptr;
  }
  // Runs the loop over the script; returns what it wrote to standard output.
  std::string Run(const std::vector<ScriptStep>& steps) {
    // The view is started here and not in SetUp, so one test can run two scripts, each from the
    // start-up view. A caller that runs twice must call StopView in between; TearDown does it for
    // the last run.
    scene::StartView(map);
    ScriptSet(steps);
    // Output is captured around the loop alone, so anything printed while setting up the view does
    // not count towards the expected text.
    testing::internal::CaptureStdout();
    MainLoop(map);
    return testing::internal::GetCapturedStdout();
  }
  Tmap* map = nullptr;
};

TEST_P(MainLoopScenario, LeavesStateTextAndPixels) {
  const LoopCase& c = GetParam();
  std::vector<uint8_t> idle;
  // The idle picture comes first, so that the state examined below is what the case's own script
  // left.
  if (c.same_screen_as_idle) {
    Run({Keys({})});
    idle = scene::Snapshot();
    scene::StopView();
  }
  const std::string out = Run(c.steps);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(ScriptReads(), static_cast<int>(c.steps.size()) + 1);  // one pass more, for Esc
  // The start-up centre is (0, 0), so the change can be compared with the centre directly.
  EXPECT_EQ(Screen.centrex, c.dcx);
  EXPECT_EQ(Screen.centrey, c.dcy);
  EXPECT_EQ(Screen.scalex, c.scale);
  EXPECT_EQ(Screen.scaley, c.scale);
  // Whole-number division: 6 at scale 49, 7 at 40, 5 at 58.
  EXPECT_EQ(Screen.spritewidth, 300 / c.scale);
  EXPECT_EQ(Screen.spritelevel, c.spritelevel);
  EXPECT_EQ(Screen.walllevel, c.walllevel);
  EXPECT_EQ(Screen.clearmethod, c.clearmethod);
  EXPECT_EQ(Screen.selectsprites, c.selectsprites);
  EXPECT_EQ(Dragmap, c.dragmap);
  EXPECT_EQ(Cursprite, c.cursprite);
  EXPECT_EQ(map->numsprites, c.numsprites);
  EXPECT_EQ(PointerHideDepth(), 0);  // shown once more in the Esc pass
  // Runs while the final screen is still up; an empty function means the case has no pixel checks.
  if (c.pixels) c.pixels();
  if (c.same_screen_as_idle) {
    EXPECT_EQ(scene::Snapshot(), idle);
  }
}

// The generator gives each case its own name in place of a number, so a single one can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Loop, MainLoopScenario, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
