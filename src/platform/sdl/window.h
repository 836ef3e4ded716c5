// What the window's event handling needs from the display, in screen terms (no window-system types).
#pragma once

#include <cstdint>

// True while the window is open.
bool DisplayIsOpen();
// A pointer position in window units to the screen pixel under it, clamped to the screen.
void DisplayPointToScreen(int wx, int wy, int16_t* x, int16_t* y);
// The window was uncovered or resized: show the screen again at the next DisplayPresent.
void DisplayNeedsRepaint();
// The window's size changed: fill mode is told at its next DisplayTakeResize, and the screen is
// shown again.
void DisplayNoteResize();
// One frame of the display the window is on, in milliseconds.
int DisplayFrameMs();
