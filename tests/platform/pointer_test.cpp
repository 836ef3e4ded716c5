// The pointer's button readings folded from queued window events: what one reading takes, what
// waits; and the hide counter every back end shares.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/keymap.h"
#include "platform/pointer.h"

namespace {

// One bit per button, so that a reading can hold several: LEFT | RIGHT is 3.
constexpr int16_t LEFT = 1, RIGHT = 2, MIDDLE = 4;

PointerEvent Press(int16_t bit) { return {PointerKind::PRESS, bit}; }
PointerEvent Release(int16_t bit) { return {PointerKind::RELEASE, bit}; }
PointerEvent Move() { return {PointerKind::OTHER, 0}; }

// The buttons of each reading that a queue gives, when the viewer reads the pointer until
// the queue is empty, starting with every button up.
std::vector<int16_t> Readings(const std::vector<PointerEvent>& queue) {
  std::vector<int16_t> out;
  int16_t buttons = 0;
  size_t at = 0;
  while (at < queue.size()) {
    // Each reading starts from the buttons the last one left, but with no button marked as
    // changed. That is what lets an event that had to wait be taken now.
    PointerFold fold{buttons, 0};
    const size_t taken = FoldPointerEvents(&fold, queue.data() + at, queue.size() - at);
    EXPECT_GT(taken, 0u) << "a reading took nothing at event " << at;
    // Without this exit a fold that takes nothing would leave at where it is and loop for ever.
    if (taken == 0) break;
    at += taken;
    buttons = fold.buttons;
    out.push_back(buttons);
  }
  return out;
}

// A reading ends before an event for a button that it has already changed. Press L, press R,
// release R, release L gives 3 and then 0, because the release of R has to wait and the release of
// L behind it waits too. Releasing a button that is up does not mark it, so the press after it
// joins the same reading.
TEST(PointerFolding, EachQueueGivesTheReadingsThePolledDriverSaw) {
  const struct {
    const char* name;
    std::vector<PointerEvent> queue;
    std::vector<int16_t> readings;
  } cases[] = {
      {"a click within one pass still counts", {Press(LEFT), Release(LEFT)}, {LEFT, 0}},
      {"a double click is four readings",
       {Press(LEFT), Release(LEFT), Press(LEFT), Release(LEFT)},
       {LEFT, 0, LEFT, 0}},
      {"both buttons pressed together stay together", {Press(LEFT), Press(RIGHT)}, {LEFT | RIGHT}},
      {"and let go together",
       {Press(LEFT), Press(RIGHT), Release(RIGHT), Release(LEFT)},
       {LEFT | RIGHT, 0}},
      {"motion between never splits a reading",
       {Move(), Press(RIGHT), Move(), Move(), Release(RIGHT), Move()},
       {RIGHT, 0}},
      {"a second press of a held button waits", {Press(MIDDLE), Press(MIDDLE)}, {MIDDLE, MIDDLE}},
      {"a release of a button that is up changes nothing", {Release(LEFT), Press(LEFT)}, {LEFT}},
      {"a button the driver lacks never splits",
       {Press(LEFT), Press(0), Release(0), Release(RIGHT)},
       {LEFT}},
      {"one button's click beside another held",
       {Press(RIGHT), Press(LEFT), Release(LEFT), Release(RIGHT)},
       {LEFT | RIGHT, 0}},
      {"other events alone are one reading", {Move(), Move()}, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Readings(c.queue), c.readings) << c.name;
}

TEST(PointerFolding, TheEventThatWaitsIsLeftAtTheFrontAndTheStateIsTheReadings) {
  const PointerEvent queue[] = {Press(LEFT), Move(), Release(LEFT), Move()};
  // RIGHT is down but not marked as changed, so it stays in buttons and must not appear in
  // changed.
  PointerFold fold{RIGHT, 0};  // the right button held from an earlier reading
  EXPECT_EQ(FoldPointerEvents(&fold, queue, 4), 2u);  // the press and the motion after it
  EXPECT_EQ(fold.buttons, LEFT | RIGHT);
  EXPECT_EQ(fold.changed, LEFT);
  PointerFold next{fold.buttons, 0};
  // The release that waited comes first now. It takes LEFT out of 3 and leaves RIGHT, while
  // changed names LEFT again, since it records the button that moved and not its direction.
  EXPECT_EQ(FoldPointerEvents(&next, queue + 2, 2), 2u);
  EXPECT_EQ(next.buttons, RIGHT);
  EXPECT_EQ(next.changed, LEFT);
  PointerFold none{RIGHT, 0};
  // A count of 0 takes nothing and leaves the fold as it was given.
  EXPECT_EQ(FoldPointerEvents(&none, queue, 0), 0u);
  EXPECT_EQ(none.buttons, RIGHT);
  EXPECT_EQ(none.changed, 0);
}

// The driver's counter at its edges: a long run of hides never wraps round to shown, and a
// show too many never makes a later hide leave it shown.
TEST(PointerHides, TheCounterStaysWithinShownAndTheLargestCount) {
  const struct {
    const char* name;
    int32_t start;
    bool hide;
    int32_t want;
  } cases[] = {
      {"a hide at the largest count holds it", INT32_MAX, true, INT32_MAX},
      {"a hide below it adds one", INT32_MAX - 1, true, INT32_MAX},
      {"a show when shown stays shown", 0, false, 0},
      {"a show takes one", 2, false, 1},
  };
  for (const auto& c : cases) {
    HideCounter counter{c.start};
    if (c.hide) HideCounterHide(&counter);
    else HideCounterShow(&counter);
    EXPECT_EQ(counter.depth, c.want) << c.name;
  }
  HideCounter counter{0};
  HideCounterShow(&counter);
  HideCounterHide(&counter);
  EXPECT_EQ(counter.depth, 1) << "a show when shown is not kept for later";
}

}  // namespace
