// The extras drawn over the classic screen: one fixed list, drawn in its order after every redraw.
#pragma once

#include <cstddef>

#include "map/maptypes.h"

// The overlays by place in the list, in the order they are drawn. A new extra that draws over
// the plan or the strip is one entry here and one in the list of overlays.cpp.
enum OverlayId : int {
  OVERLAY_DIFF = 0,    // --diff: the changes drawn over the plan in their colours
  OVERLAY_MARKS,       // link and find marks, the wall or sector picked
  OVERLAY_LABELS,      // t: sector, tag and wall labels
  OVERLAY_STRIP,       // the extras' strip rows: the pick's lines and rows 5-7
  OVERLAY_STATUS,      // c: the status line on row 9
  OVERLAY_HELP,        // F1: the help panel over the plan
  OVERLAY_COUNT
};

// One extra drawn over the screen. Each draws nothing while its extra is off, and leaves the
// drawing state (colour, line style, fill, position) as it found it.
struct Overlay {
  const char* name;
  void (*draw)(const Tmap* map);
  // Draws it again in black, before the clear method's erase; null: nothing on the plan to
  // erase (the strip and the panel are wiped by the redraw itself).
  void (*erase)(const Tmap* map);
  // It lives on the strip, which the information line clears: drawn again after one.
  bool strip;
};

// The list, OVERLAY_COUNT entries in drawing order.
const Overlay* Overlays();

// Every overlay in order, over the screen as it is.
void DrawOverlays(const Tmap* map);
// One overlay alone (a key that turned it on, plantool's steps).
void DrawOverlay(const Tmap* map, OverlayId id);
// Every overlay's erase in order, before the clear method erases the plan.
void EraseOverlays(const Tmap* map);
// The overlays on the strip in order, after an information line cleared it.
void DrawStripOverlays(const Tmap* map);
// The whole screen again as a redraw command draws it: the classic screen, then the overlays.
void RedrawAll(const Tmap* map);
