// The pointer driver stand-in: reset, show, hide, read (positions in 640x480 screen pixels).
#pragma once

#include <cstdint>

void PointerReset();  // leaves the pointer hidden
void PointerShow();   // hides and shows nest
void PointerHide();
// Buttons: bit 0 left, bit 1 right, bit 2 middle.
void PointerRead(int16_t* buttons, int16_t* x, int16_t* y);
// The wheel's whole notches since the last call: + away from the user (up), - toward.
int16_t PointerWheel();
// Hide depth: 0 when the pointer is visible (tests).
int PointerHideDepth();
