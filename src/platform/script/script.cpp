// Scripted pointer and keys, and a display without a window: the input source of tests and plantool.
#include "platform/script.h"

#include <cstddef>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/pointer.h"

namespace {
std::vector<ScriptStep> steps;
size_t next_step = 0;
int reads = 0;
int16_t cur_x = 320, cur_y = 240, cur_b = 0;
uint8_t cur_shift = 0;
int32_t wheel = 0;  // notches read but not yet taken
int64_t clock_ms = 0;  // the scripted clock
// The scripted window: its drawable pixels, the display's height, and a resize not yet taken.
int drawable_w = VIDEO_W, drawable_h = VIDEO_H, screen_h = 1080;
bool resized = false;
}  // namespace

void ScriptSet(const std::vector<ScriptStep>& s) {
  steps = s;
  next_step = 0;
  reads = 0;
  KeyQueueClear();
  drawable_w = VIDEO_W;
  drawable_h = VIDEO_H;
  screen_h = 1080;
  resized = false;
  cur_x = VideoCentreX();
  cur_y = VideoCentreY();
  cur_b = 0;
  cur_shift = 0;
  wheel = 0;
}

int ScriptReads() { return reads; }

void PointerReset() { PointerHidesReset(); }

void PointerRead(int16_t* buttons, int16_t* x, int16_t* y) {
  ++reads;
  if (next_step < steps.size()) {
    const ScriptStep& s = steps[next_step++];
    cur_x = s.x;
    cur_y = s.y;
    cur_b = s.buttons;
    cur_shift = s.shift;
    AddWheelNotches(&wheel, s.wheel);
    if (s.ms > 0) clock_ms += s.ms;
    if (s.resize_w > 0 && s.resize_h > 0) {
      drawable_w = s.resize_w;
      drawable_h = s.resize_h;
      resized = true;
    }
    if (s.display_h > 0) screen_h = s.display_h;
    for (int k : s.keys) KeyQueue(k);
  } else if (!KeyWaiting()) {
    cur_b = 0;
    KeyQueueQuit();  // the script is over: leave, whatever panel is open
  }
  *buttons = cur_b;
  *x = cur_x;
  *y = cur_y;
}

uint8_t ShiftFlags() { return cur_shift; }

int16_t PointerWheel() { return TakeWheelNotches(&wheel); }

int DisplayOpen(const char* title, const char** why) {
  (void)title;
  *why = nullptr;
  CatchTerminate();
  return 0;
}
void DisplayClose() { ReleaseTerminate(); }
void DisplayPresent() { VideoDirty = false; }
bool DisplayDrawableSize(int* w, int* h) {
  *w = drawable_w;
  *h = drawable_h;
  return true;
}
int DisplayScreenHeight() { return screen_h; }
bool DisplayTakeResize() {
  const bool was = resized;
  resized = false;
  return was;
}
void PointerScreenResized(int old_w, int old_h) {
  cur_x = PointerRescale(cur_x, old_w, VideoW);
  cur_y = PointerRescale(cur_y, old_h, VideoH);
}
void DisplaySetTitle(const char* title) { (void)title; }

int64_t ClockMs() { return clock_ms; }
