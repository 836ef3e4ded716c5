// The drawing state the surface's files share: colour, style, position and the open screen's memory.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "surface/graph.h"

// The open screen's last column and row (the framebuffer's size less one).
inline int SurfaceMaxX() { return VideoW - 1; }
inline int SurfaceMaxY() { return VideoH - 1; }
constexpr uint16_t PATTERN_SOLID = 0xFFFF, PATTERN_DOTTED = 0xCCCC;
// The line walks table the reciprocals of 2 * run length for every line that fits on the classic
// screen; longer runs on a larger screen divide instead (the work memory's hooks take 16-bit sizes).
constexpr int RECIP_ENTRIES = 2 * VIDEO_W;

// What initgraph and the setters choose; initgraph sets every field to its start value.
struct SurfaceState {
  int color = 15;
  int line_style = LS_SOLID;
  uint16_t line_pattern = PATTERN_SOLID;  // bit 15 is the first pixel of every line
  int thickness = LT_NORM;
  int fill_style = FILL_SOLID;
  int fill_color = 15;
  int cur_x = 0, cur_y = 0;
  // The rectangle every pixel writer keeps to, inclusive, always inside the screen: the whole
  // screen unless SetClipRect narrowed it (clip then says so, for the lines' fast path).
  bool clip = false;
  int clip_left = 0, clip_top = 0, clip_right = VIDEO_W - 1, clip_bottom = VIDEO_H - 1;  // initgraph: the screen's
};
extern SurfaceState Drawing;

// The surface's working memory, taken from the program's hooks while the screen is open: the
// start of every framebuffer row and the line walks' reciprocal table. Null while closed.
struct SurfaceWork {
  uint8_t* rows[VIDEO_MAX_H];
  uint64_t recip[RECIP_ENTRIES];  // ceil(2^52 / i), 0 for i = 0
};
extern SurfaceWork* Work;

extern int GraphResult;  // what graphresult reports next

// Drawing with the screen closed draws nothing and reports it, as the old surface did; the text
// form of the plan (no graphics screen) still calls the frame and centre mark, which leave no trace.
inline bool SurfaceReady() {
  if (Work) return true;
  GraphResult = GR_NO_INIT;
  return false;
}

// Fills the line walks' tables of freshly opened working memory.
void FillLineTables(SurfaceWork* work);
// line() by the clipping and the reference walk alone, whatever the build: the pixels the fast
// paths must match (tests).
void ReferenceLine(int x1, int y1, int x2, int y2);
