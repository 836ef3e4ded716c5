// Input codes from pointer readings and keys: the click and drag rules, keys over pointer events, the pointer services.
#include <gtest/gtest.h>

#include <vector>

#include "interaction/mouseu.h"
#include "platform/pointer.h"
#include "platform/script.h"

namespace {

// Checks the codes GetInput returns when it is fed scripted pointer readings and keys, along with
// the nesting of pointer hides and shows. A table case becomes a script with one step per reading,
// and GetInput is called once per step. Button state carries over between calls in globals, so
// tests reset the input and empty the script to stay independent.
struct Reading {
  int16_t buttons;
  std::vector<int> keys;
};

struct InputCase {
  const char* name;
  // 0 selects the click rules, where the buttons held just before full release decide: 3, 2, 0
  // ends in 1002. 1 selects the drag rules, where a right button still held repeats 1002 from its
  // second reading on, and both buttons give 1003 once, when one of them comes up.
  int16_t dragmap;
  std::vector<Reading> readings;
  // 1001 stands both for no event and for a left click. An extended key arrives as 0 and a scan
  // code and returns 256 plus the scan, so 72 gives 328.
  std::vector<int16_t> codes;  // what each GetInput call returns, one per reading
};

// Failures name the case.
[[maybe_unused]] void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

// Left 1, right 2, both 3, middle 4.
const InputCase kInputCases[] = {
    {"idle", 0, {{0, {}}, {0, {}}}, {1001, 1001}},
    {"esc", 0, {{0, {27}}}, {27}},
    {"arrows_deliver_0_then_scan", 0,
     {{0, {0, 72}}, {0, {0, 75}}, {0, {0, 77}}, {0, {0, 80}}},
     {328, 331, 333, 336}},
    {"case_is_kept", 0, {{0, {'M'}}, {0, {'m'}}}, {77, 109}},
    {"two_keys_in_one_reading_come_one_per_call", 0, {{0, {'s', 'w'}}, {0, {}}}, {115, 119}},
    {"click_left_held_then_released", 0, {{1, {}}, {1, {}}, {1, {}}, {0, {}}},
     {1001, 1001, 1001, 1001}},
    {"click_right_gives_its_code_on_release", 0, {{2, {}}, {2, {}}, {0, {}}, {0, {}}},
     {1001, 1001, 1002, 1001}},
    {"click_both_up_together", 0, {{3, {}}, {3, {}}, {0, {}}}, {1001, 1001, 1003}},
    {"click_both_up_left_first", 0, {{3, {}}, {2, {}}, {0, {}}}, {1001, 1001, 1002}},
    {"click_both_up_right_first", 0, {{3, {}}, {1, {}}, {0, {}}}, {1001, 1001, 1001}},
    {"click_left_with_middle_gives_nothing", 0, {{5, {}}, {0, {}}}, {1001, 1001}},
    {"click_right_with_middle_gives_nothing", 0, {{6, {}}, {0, {}}}, {1001, 1001}},
    {"click_middle_alone_gives_nothing", 0, {{4, {}}, {0, {}}}, {1001, 1001}},
    {"click_right_to_left_without_release", 0, {{2, {}}, {1, {}}, {0, {}}}, {1001, 1001, 1001}},
    {"drag_right_held", 1, {{2, {}}, {2, {}}, {2, {}}, {0, {}}, {0, {}}},
     {1001, 1002, 1002, 1001, 1001}},
    {"drag_left_held", 1, {{1, {}}, {1, {}}, {0, {}}}, {1001, 1001, 1001}},
    {"drag_both_then_left_up", 1, {{3, {}}, {3, {}}, {2, {}}, {2, {}}, {0, {}}},
     {1001, 1001, 1003, 1002, 1001}},
    {"drag_both_then_right_up", 1, {{3, {}}, {1, {}}, {1, {}}}, {1001, 1003, 1001}},
    {"drag_right_then_middle_joins", 1, {{2, {}}, {6, {}}, {2, {}}, {2, {}}},
     {1001, 1001, 1001, 1002}},
    {"drag_release_gives_nothing", 1, {{2, {}}, {0, {}}}, {1001, 1001}},
    {"key_on_release_pass_wins_and_release_is_lost", 0, {{2, {}}, {0, {'+'}}, {0, {}}},
     {1001, 43, 1001}},
    {"extended_key_on_release_pass", 0, {{3, {}}, {0, {0, 80}}, {0, {}}}, {1001, 336, 1001}},
    {"key_while_dragging_wins", 1, {{2, {}}, {2, {'s'}}, {2, {}}}, {1001, 115, 1002}},
    {"code_is_a_byte", 0, {{0, {256 + '+'}}}, {43}},
};

class GetInputTable : public testing::TestWithParam<InputCase> {
 protected:
  // Leaves default globals and an empty script for whichever test runs next.
  void TearDown() override {
    ResetInput();
    ScriptSet({});
  }
};

TEST_P(GetInputTable, CodesPerCall) {
  const InputCase& c = GetParam();
  std::vector<ScriptStep> steps;
  for (const Reading& r : c.readings) steps.push_back({100, 50, r.buttons, 0, r.keys});
  ResetInput();
  // Must follow ResetInput, which sets Dragmap back to 0 and would turn a drag case into a click
  // case.
  Dragmap = c.dragmap;
  ScriptSet(steps);
  std::vector<int16_t> got;
  // A key beats a button event but the reading is still used up, so a release in that same pass is
  // lost: 2, then 0 with '+', then 0 gives 1001, 43, 1001.
  for (size_t i = 0; i < c.readings.size(); ++i) got.push_back(GetInput());
  EXPECT_EQ(got, c.codes);
  EXPECT_EQ(ScriptReads(), static_cast<int>(c.readings.size()));  // one reading per call
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Input, GetInputTable, testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GetInput, ReadingLandsInTheGlobals) {
  ResetInput();
  EXPECT_EQ(Mousex, 320);
  EXPECT_EQ(Mousey, 240);
  EXPECT_EQ(Mouseb, 0);
  EXPECT_EQ(Dragmap, 0);
  // The second step carries a key, which shows that position and buttons are stored even in a pass
  // where a key is pending.
  ScriptSet({{17, 433, 6, 0, {}}, {639, 0, 0, 0, {'x'}}});
  GetInput();
  EXPECT_EQ(Mousex, 17);
  EXPECT_EQ(Mousey, 433);
  EXPECT_EQ(Mouseb, 6);
  GetInput();
  EXPECT_EQ(Mousex, 639);
  EXPECT_EQ(Mousey, 0);
  EXPECT_EQ(Mouseb, 0);
  ResetInput();
  ScriptSet({});
}

TEST(GetInput, ResetForgetsTheHeldButton) {
  // The right button is down at one reading; after a reset the next release is no click.
  ScriptSet({{0, 0, 2, 0, {}}, {0, 0, 0, 0, {}}});
  ResetInput();
  EXPECT_EQ(GetInput(), 1001);
  ResetInput();
  // Without the reset in between, this release would return 1002.
  EXPECT_EQ(GetInput(), 1001);
  // The reset puts Mousex at 320, so 0 proves that the second reading was really taken.
  EXPECT_EQ(Mousex, 0);
  ScriptSet({});
  ResetInput();
}

// InitMouse leaves one hide outstanding, so a single ShowMouse makes the pointer visible. Each
// hide then needs its own show: two hides and one show leave a depth of 1.
TEST(PointerServices, ResetHidesAndShowsNest) {
  InitMouse();
  EXPECT_EQ(PointerHideDepth(), 1);
  ShowMouse();
  EXPECT_EQ(PointerHideDepth(), 0);
  ShowMouse();  // no hide outstanding: nothing changes
  EXPECT_EQ(PointerHideDepth(), 0);
  HideMouse();
  HideMouse();
  ShowMouse();
  EXPECT_EQ(PointerHideDepth(), 1);
  ShowMouse();
  EXPECT_EQ(PointerHideDepth(), 0);
}

}  // namespace
