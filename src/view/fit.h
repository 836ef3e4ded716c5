// The whole-level view: the centre and scale at which every wall point and sprite of a level shows.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

// A view to show: its centre in map units and its scale (both axes).
struct Tfit {
  int32_t centrex;
  int32_t centrey;
  int32_t scale;
};

// Scale of the view on a level with no walls and no sprites, centred on its player start: the
// start-up scale.
constexpr int32_t FIT_EMPTY_SCALE = 49;

// The whole-level view for the plan area of Screen (its edges must be set): centred on the box
// of every wall point and sprite (the midpoint, rounded down), at the smallest scale from 2 to
// MAXSCALE at which, through MapXScreenX and MapYScreenY, every wall point lies strictly inside
// the frame and every sprite more than 5 pixels inside it (so all of them are drawn). When even
// MAXSCALE cannot hold them, MAXSCALE on the same centre. A level with no walls and no sprites
// gives its player start at FIT_EMPTY_SCALE. One pass over the records, whatever the result.
Tfit FitLevel(const Tmap* map);

// Sets Screen's centre and both scales (and the sprite sizes that follow them) to the view.
void ApplyFit(const Tfit& fit);
