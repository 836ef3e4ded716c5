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
  int64_t seenmtime = 0, seensize = -1;  // OLD's file as last read (the watch)
  int64_t lastcheck = 0;   // when the watch last looked at OLD
};
extern DiffViewState DiffView;  // the diff of the run

// Compares oldmap (taken over) with newmap and turns the diff on.
void DiffViewStart(Tmap* oldmap, const std::string& oldpath, const Tmap* newmap);
// Compares OLD with the level again (after NEW was read again); the step starts over.
void DiffViewRecompute(const Tmap* newmap);
// Frees OLD and turns the diff off.
void DiffViewStop();

// Reads OLD again from its file and compares (F5, and every reading of NEW); when it cannot
// be read, the OLD held stays and the reason is given back ("" when read).
std::string DiffViewReload(const Tmap* newmap);
// Once F5 started the watch: OLD's file looked at every half second; changed, it is read again
// and compared. Returns 1 for a redraw.
int16_t DiffViewWatch(const Tmap* newmap, bool watching);

// The plan's changes over the classic plan and the strip: rows 1-4 the current change
// ("old -> new"), row 5 "change K of N", or the counts before any step. Nothing when off.
void DrawDiffView(const Tmap* map);
// The strip rows alone (after the classic information line cleared the strip).
void DrawDiffRows();

// ] (+1) and [ (-1): the next or previous change, the view centred on it. Returns 1 for a
// redraw, 0 when there is no change or the diff is off.
int16_t DiffViewStep(int direction);
// v: flips between NEW and OLD. Returns 1 for a redraw, 0 when the diff is off.
int16_t DiffViewFlip();

// "diff: 3 added, 1 removed, 2 moved, 4 changed" over every record kind (the start a change).
std::string DiffCountsText(const LevelDiff& d);
