// Getting around: wheel zoom at the pointer, middle-button pan, fit, the cut plan and the status line.
#pragma once

#include <cstdint>
#include <string>

#include "map/maptypes.h"

struct Tnavigate {
  int16_t status = 0;          // 1: the status line shows on strip row 9
  bool panning = false;        // the middle button is held: the anchor stays under the pointer
  int32_t anchorx = 0, anchory = 0;  // the map point under the pointer when it was pressed
  std::string statusshown;     // the status line as drawn last ("" none)
};

extern Tnavigate Navigate;  // the navigation state of the run

// Back to the state of a run that used none of these keys, nor t, F1 or F5 (tests).
void ResetNavigate();
// The viewer's start: the file F5 reloads (and the names file given, or null to search as
// start-up does), and the status line as remembered (drawn if on).
void StartNavigation(const Tmap* map, const char* path, bool status, const char* names = nullptr);

// ---- The steps (each gives 1 when the plan must be drawn again) ----

// Zooms by whole wheel notches (+ in, - out) with the classic steps, keeping the map point
// under the pointer under the pointer.
int16_t WheelZoom(int16_t notches);
// The middle button's pan: on the press the map point under the pointer is kept, and while it
// is held the view moves so that this point stays under the pointer.
int16_t MiddlePan();
// x: the plan cut at the frame, on or off (remembered).
int16_t ToggleClip();
// c: the status line on or off (remembered).
void ToggleStatus(const Tmap* map);
// Home: the whole level in view.
int16_t FitView(const Tmap* map);

// The status line's text for the pointer at screen pixel (x, y), at most the strip's width: the pointer,
// sector, scale, levels, pick mode and flags always whole; the centre when there is room.
std::string StatusText(const Tmap* map, int16_t x, int16_t y);
// Draws the status line when it is on and its text changed (always with force).
void DrawStatus(const Tmap* map, bool force);
