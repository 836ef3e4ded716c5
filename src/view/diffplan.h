// The plan of a level diff: every record coloured by what happened to it, removed ones drawn at their old places.
#pragma once

#include <cstdint>
#include <vector>

#include "map/diff.h"
#include "map/maptypes.h"

// One rule for every picture of a diff, colours of the 16-colour palette.
constexpr int DIFF_COLOUR_SAME = 8;      // dark grey: the same in both
constexpr int DIFF_COLOUR_ADDED = 10;    // light green
constexpr int DIFF_COLOUR_REMOVED = 12;  // light red, at the old place
constexpr int DIFF_COLOUR_CHANGED = 14;  // yellow: moved or changed

enum DiffMark : uint8_t { DIFFMARK_SAME, DIFFMARK_ADDED, DIFFMARK_REMOVED, DIFFMARK_CHANGED };

int DiffMarkColour(DiffMark m);

// What happened to each record of either version, by index. A wall of an added or changed
// sector that is itself the same takes its sector's mark, so a room whose floor moved shows.
struct DiffMarks {
  std::vector<uint8_t> newwalls, newsprites;  // NEW's records: same, added or changed
  std::vector<uint8_t> oldwalls, oldsprites;  // OLD's records: same, removed or changed
};
DiffMarks DiffMarksOf(const Tmap* oldmap, const Tmap* newmap, const LevelDiff& d);

// Draws over the plan the classic drawing left of `drawn` (the level the screen shows): the
// version shown (NEW, or OLD when showold) by the plan's own rules in the diff's colours,
// then the records only the other version has, in theirs; when the version shown is not the
// one drawn, the drawn plan is first drawn again in black. The player start as usual.
// The drawing state and the colour table are left as they were.
void DrawDiffPlan(const Tmap* drawn, const Tmap* oldmap, const Tmap* newmap, const DiffMarks& marks,
                  bool showold);
