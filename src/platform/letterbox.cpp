// The framebuffer (640x480 or larger) at a whole scale in a window of any size, and window points back to screen pixels.
#include "platform/letterbox.h"

#include <algorithm>

#include "platform/display.h"

int FitScale(int w, int h) { return std::max(1, std::min(w / VideoW, h / VideoH)); }

Letterbox LetterboxFor(int out_w, int out_h) {
  Letterbox box;
  box.scale = FitScale(out_w, out_h);
  box.left = (out_w - VideoW * box.scale) / 2;
  box.top = (out_h - VideoH * box.scale) / 2;
  return box;
}

namespace {

// Floor of a / b for b > 0, so points left of or above the picture stay outside it.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int16_t ToScreen(int w, int win, int out, int origin, int scale, int limit) {
  int64_t px = win > 0 && out > 0 ? static_cast<int64_t>(w) * out / win : w;
  int64_t s = FloorDiv(px - origin, scale);
  return static_cast<int16_t>(std::clamp<int64_t>(s, 0, limit - 1));
}

}  // namespace

void WindowToScreen(const Letterbox& box, int win_w, int win_h, int out_w, int out_h, int wx, int wy,
                    int16_t* sx, int16_t* sy) {
  *sx = ToScreen(wx, win_w, out_w, box.left, box.scale, VideoW);
  *sy = ToScreen(wy, win_h, out_h, box.top, box.scale, VideoH);
}
