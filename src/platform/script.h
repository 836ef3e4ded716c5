// Scripted input for tests and fuzzing: pointer readings and keys, linked in place of the window.
#pragma once

#include <cstdint>
#include <vector>

struct ScriptStep {
  int16_t x;                // pointer x at this reading
  int16_t y;                // pointer y
  int16_t buttons;          // button bits
  uint8_t shift;            // shift flags while this reading stands
  std::vector<int> keys;    // DOS codes queued with this reading (0, scan for extended keys)
  int16_t wheel = 0;        // wheel notches turned with this reading (+ up, - down)
  int32_t ms = 0;           // milliseconds the clock moves on at this reading
  int32_t resize_w = 0;     // > 0: the window's drawable pixels become resize_w x resize_h
  int32_t resize_h = 0;     //   (a resize event, folded with any others before it is taken)
  int32_t display_h = 0;    // > 0: the display's height (1080 until set)
};

// Replaces the script; every PointerRead takes the next step. When the script
// runs out the pointer stays put and Esc (27) is queued once per read, so a loop always ends.
void ScriptSet(const std::vector<ScriptStep>& steps);
// Readings taken so far. Only the tests ask: it shows that a pass ends the loop at the reading
// it should (the script's end stands for closing the window), not some readings later.
int ScriptReads();
