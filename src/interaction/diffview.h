// The diff in the viewer: NEW with its changes drawn, stepping through them, and flipping to OLD.
#pragma once

#include <cstdint>
#include <string>

#include "map/diff.h"
#include "map/maptypes.h"
#include "view/diffplan.h"

struct DiffViewState {
  bool on = false;         // --diff was given
  Tmap* old = nullptr;     // OLD, owned here
  std::string oldpath;     // where OLD is read from (F5 reads it again)
  LevelDiff diff;          // OLD against the level shown
  DiffMarks marks;
  int32_t current = -1;    // the change rows 1-4 describe, -1 before ] or [
  bool showold = false;    // v: OLD drawn instead of NEW, the marks staying
};
extern DiffViewState DiffView;  // the diff of the run

// Compares oldmap (taken over) with newmap and turns the diff on.
void DiffViewStart(Tmap* oldmap, const std::string& oldpath, const Tmap* newmap);
// Compares OLD with the level again (after NEW was read again); the step starts over.
void DiffViewRecompute(const Tmap* newmap);
// Frees OLD and turns the diff off.
void DiffViewStop();

// The plan's changes over the classic plan and the strip: rows 1-4 the current change
// ("old -> new"), row 5 "change K of N", or the counts before any step. Nothing when off.
void DrawDiffView(const Tmap* map);

// ] (+1) and [ (-1): the next or previous change, the view centred on it. Returns 1 for a
// redraw, 0 when there is no change or the diff is off.
int16_t DiffViewStep(int direction);
// v: flips between NEW and OLD. Returns 1 for a redraw, 0 when the diff is off.
int16_t DiffViewFlip();

// "diff: 3 added, 1 removed, 2 moved, 4 changed" over every record kind (the start a change).
std::string DiffCountsText(const LevelDiff& d);
