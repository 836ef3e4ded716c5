// Where the framebuffer (640x480 or larger) sits in a window of any size, and pointer positions back to screen pixels.
#pragma once

#include <cstdint>

// The largest whole scale at which the framebuffer fits in w x h; at least 1.
int FitScale(int w, int h);

// The screen in a drawable of out_w x out_h pixels: FitScale of it, centred, the rest black.
struct Letterbox {
  int scale;  // drawable pixels per screen pixel
  int left;   // drawable position of screen pixel (0, 0); negative when the drawable is smaller
  int top;
};
Letterbox LetterboxFor(int out_w, int out_h);

// A pointer position in window units (window win_w x win_h, drawable out_w x out_h, which
// differ on high-density displays) to the screen pixel under it, clamped to the screen.
void WindowToScreen(const Letterbox& box, int win_w, int win_h, int out_w, int out_h, int wx, int wy,
                    int16_t* sx, int16_t* sy);
