// Starting a view: the screen opened on the level, its statistics gathered, the settings and the first drawing.
#pragma once

#include <cstdint>

#include "map/maptypes.h"
#include "view/view.h"

// What the first drawing shows. The defaults are the viewer's start-up; plantool render
// takes its options into one of these, so its picture is the window's by construction.
struct ViewSettings {
  bool centred = false;  // centre on (centrex, centrey) instead of the player start
  int32_t centrex = 0;
  int32_t centrey = 0;
  int32_t scale = 0;  // map units per pixel, as SetScale takes it; 0: the start-up scale
  int32_t zoom = 0;   // zoom steps in (> 0) or out (< 0), taken after the centre and the scale
  int16_t spritelevel = 5;
  int16_t walllevel = 0;
  Tmethod method = WALLS;
  bool clip = false;  // the plan cut at the frame (the x key), as remembered or asked for
};

// From a reset view: opens the graphics screen centred on the player start (printing the
// memory line), gathers the level's statistics while the screen shows (range messages land
// on it), applies the settings and draws the screen with nothing selected. The map must
// stay alive as long as the view draws it.
void StartView(const Tmap* map, const ViewSettings& settings = ViewSettings{});
