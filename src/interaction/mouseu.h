// Pointer wrapper and input codes: keys and pointer activity folded into one code per poll.
#pragma once

#include <cstdint>

constexpr int16_t MOUSELEFT = 1001;   // left-button event, and the idle code
constexpr int16_t MOUSERIGHT = 1002;  // right-button event
constexpr int16_t MOUSEBOTH = 1003;   // both buttons together

extern int16_t Mousex;   // pointer x of the last reading, screen pixels
extern int16_t Mousey;   // pointer y of the last reading, screen pixels
extern int16_t Mouseb;   // button bits of the last reading: 0 left, 1 right, 2 middle
extern int16_t Dragmap;  // pointer mode: 0 click, 1 drag

int16_t InitMouse();
int16_t ShowMouse();
int16_t HideMouse();
int16_t GetMouseState();
// One input code; never waits, never returns 0.
int16_t GetInput();
// Back to the start values (tests and the fuzz driver run several loops in one process).
void ResetInput();
