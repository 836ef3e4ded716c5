// Starting a view: the screen opened on the level, its statistics gathered, the settings and the first drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map/maptypes.h"
#include "platform/display.h"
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
  int32_t width = VIDEO_W, height = VIDEO_H;  // the screen's size in pixels (--size WxH)
};

// The options that ask for another first view, by plantool render's names with their dashes:
// --centre X,Y, --scale S, --zoom N, --sprite-level L, --wall-level L, --method walls|sectors,
// --size WxH.
bool IsViewOption(std::string_view name);
// Checks one of them from its raw text against its range and sets it in *view: "" when good,
// else the one-line message plantool gives, naming the option and its range ("--scale takes
// 2..32767, not abc"), and *view unchanged. Scales run from scale_min (the window's 2, a
// picture's 1) to MAXSCALE. plantool render and svg and the web page's address all read the
// options through it, so they take and refuse the same texts with the same words.
std::string SetViewOption(std::string_view name, std::string_view text, ViewSettings* view,
                          int32_t scale_min = 2);

// From a reset view: gives the framebuffer the settings' size, opens the graphics screen centred on the player start (printing the
// memory line), gathers the level's statistics while the screen shows (range messages land
// on it), applies the settings and draws the screen with nothing selected. The map must
// stay alive as long as the view draws it.
void StartView(const Tmap* map, const ViewSettings& settings = ViewSettings{});
