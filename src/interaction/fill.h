// Fill mode: the framebuffer sized from the window's drawable pixels by a whole factor (F11, --fill, resizes).
#pragma once

#include "map/maptypes.h"

constexpr int FILL_FACTOR_MAX = 8;         // --fill=N takes 1..8
constexpr int FILL_DISPLAY_ROWS = 1200;    // the factor from the display: one step per 1200 rows
constexpr const char* FILL_SETTING = "fill";  // the remembered setting's key

struct FillState {
  bool on = false;
  int asked = 0;   // the factor --fill=N gave, 0: from the display's height when fill starts
  int factor = 1;  // the factor in use while on
};
extern FillState Fill;

// The factor fill starts with: the one asked for, else ceil(display height / 1200), at least 1.
int FillFactor(int asked, int display_h);
// The screen fill makes of a drawable of dw x dh pixels at the factor: dw / factor by
// dh / factor, no larger than the framebuffer's largest; the classic 640x480 when either side
// would be smaller than the classic screen's.
void FillScreenSize(int dw, int dh, int factor, int* w, int* h);

// F11: fill on (the factor chosen now) or back to the classic 640x480 picture; remembered.
void FillToggle(const Tmap* map);
// Fill on from the start (--fill, --fill=N with asked 1..8, or the remembered setting, asked 0).
void FillStart(const Tmap* map, int asked);
// Once per pass: a resize of the window since the last pass, however many events it took, sizes
// the screen again while fill is on.
void FillFollowWindow(const Tmap* map);
