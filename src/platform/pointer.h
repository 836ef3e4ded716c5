// The pointer driver stand-in: reset, show, hide, read (positions in screen pixels).
#pragma once

#include <cstdint>

void PointerReset();  // leaves the pointer hidden
void PointerShow();   // hides and shows nest
void PointerHide();
// Buttons: bit 0 left, bit 1 right, bit 2 middle.
void PointerRead(int16_t* buttons, int16_t* x, int16_t* y);
// The wheel's whole notches since the last call: + away from the user (up), - toward.
int16_t PointerWheel();
// The screen changed size from old_w x old_h to the framebuffer's: the last position is mapped
// onto the new screen in proportion.
void PointerScreenResized(int old_w, int old_h);
// Hide depth: 0 when the pointer is visible (tests, and the window's cursor).
int PointerHideDepth();

// ---- The hide counter, one for every back end (src/platform/pointer.cpp) ----

// The driver's count of hides not yet undone: 0 shows the pointer.
struct HideCounter {
  int32_t depth;
};
constexpr int32_t POINTER_HIDDEN_AT_RESET = 1;  // the driver starts with its pointer hidden
// A hide adds one, held at the largest count so that no run of hides can wrap it round to
// "shown"; a show takes one, never below shown.
void HideCounterHide(HideCounter* c);
void HideCounterShow(HideCounter* c);
// A position v on a side of old_n pixels to the same place on a side of new_n, kept on it.
int16_t PointerRescale(int16_t v, int old_n, int new_n);
// The counter back at its reset value: each back end's PointerReset calls it, then does what
// its own cursor needs.
void PointerHidesReset();
