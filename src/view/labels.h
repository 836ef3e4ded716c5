// Plan labels: which records get one, its text and its point on the plan, for the window's t key and plantool svg.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/geometry.h"
#include "map/maptypes.h"

// Which labels are wanted: numbers of sectors, walls and sprites, and "L12 H3" where a tag is
// not zero (beside the number, or alone when the kind's number is not wanted).
struct LabelKinds {
  bool sectors = false, walls = false, sprites = false, tags = false;
  bool operator==(const LabelKinds&) const = default;
};

enum LabelRecord : uint8_t { LABEL_SECTOR = 0, LABEL_WALL = 1, LABEL_SPRITE = 2 };

// One label: its text at a map point, centred on it (sectors, walls) or starting beside a
// sprite's figure (gap: the sprite's x repeat, for SpriteLabelGap at the drawing's scale).
struct PlanLabel {
  LabelRecord record;
  int32_t index;
  PlanPoint at;
  int colour;       // palette index
  bool centred;     // else it starts SpriteLabelGap pixels right of the point
  uint8_t xrepeat;  // sprites: what SpriteLabelGap sizes the gap by
  std::string text;
  int32_t other = -1;  // walls: the other side of a two-sided pair labelled with it ("12/40")
};

// The colour of sector labels: grey, apart from the marks' and the picked sector's greens.
constexpr int SECTOR_LABEL_COLOUR = 7;

// "sector", "wall" or "sprite".
const char* LabelRecordWord(LabelRecord record);
// "L12 H3", "L12", "H3" or "" for the tags that are not zero.
std::string TagText(uint16_t lotag, uint16_t hitag);
// The text of a record's label: its number when wanted, its tags with tags; "" for no label.
std::string LabelText(bool number, bool tags, int32_t index, uint16_t lotag, uint16_t hitag);
// Pixels from a sprite's point to the start of its label: its figure's half width and 3.
int64_t SpriteLabelGap(uint8_t xrepeat, int64_t spritewidth);

// ---- Sectors ----

struct LabelSegment {
  PlanPoint a, b;
};

// The walls each sector's outline is taken over: its run, except walls an earlier sector's run
// already holds, so that runs a damaged level lets overlap cost no more than the walls do.
// next[w] leads to the first wall from w on that no sector holds yet (numwalls: none).
struct UnheldWalls {
  std::vector<int32_t> next;
};
UnheldWalls MakeUnheldWalls(int32_t numwalls);
// The first wall from w on that is not held yet (numwalls: none, also for any w outside the
// walls); TakeUnheld holds wall w.
int32_t FirstUnheld(UnheldWalls* f, int32_t w);
void TakeUnheld(UnheldWalls* f, int32_t w);

// Sector s's segments (wall -> its point2 wall, walls whose point2 is outside the array left
// out) over the walls of its run no earlier sector took; sectors are taken in index order.
// own_run: the segments are the whole run (every sound level).
void SectorSegments(const Tmap* map, int32_t s, UnheldWalls* unheld, std::vector<LabelSegment>* segs,
                    bool* own_run);

// The point of sector s's label: on a few horizontal lines between the heights of its points,
// the middle of the widest stretch the even-odd rule of segs puts inside; where segs are the
// whole run, one the plan's inside test confirms; else its first point. segs must not be empty.
PlanPoint SectorLabelPoint(const Tmap* map, int32_t s, const std::vector<LabelSegment>& segs, bool own_run);

// Each kind's label of one record, false when it gets none (no text, or nothing to put it on).
bool SectorLabel(const Tmap* map, int32_t s, const std::vector<LabelSegment>& segs, bool own_run,
                 const LabelKinds& kinds, PlanLabel* label);
// The other side of wall i when the two make a two-sided pair: its nextwall, whose own
// nextwall is i and whose segment is i's reversed; -1 otherwise. Both point2 must be valid.
int32_t WallPartner(const Tmap* map, int32_t i);
// A wall's label, at its midpoint; its point2 must be inside the wall array. partner: the
// other side of its pair when that one is labelled too (WallPartner, and drawn), else -1. A
// pair whose tag texts agree gets one label, on its lower wall ("12/40"), and none on the
// higher one.
bool WallLabel(const Tmap* map, int32_t i, const LabelKinds& kinds, int32_t partner, PlanLabel* label);
bool SpriteLabel(const Tmap* map, int32_t i, const LabelKinds& kinds, PlanLabel* label);

// Where labels already lie, as rectangles in pixels, for leaving out (or moving) one that
// would overlap: a rectangle is filed under every cell it touches, and the rectangles kept
// never overlap, so each test looks at a few at most. Cells of a known area (the window's
// screen) are an array; others (a picture of any size) are looked up by their numbers.
struct LabelBox {
  int64_t left, top, right, bottom;  // inclusive
};
struct LabelSpace {
  int64_t cell = 1;              // pixels a side
  int64_t columns = 0, rows = 0;  // the array's cells from (0, 0); none: every cell looked up
  std::vector<std::vector<LabelBox>> dense;
  std::unordered_map<uint64_t, std::vector<LabelBox>> cells;
};
// Cells of `cell` pixels a side (at least a label's height, so that a box spans few cells);
// width and height: the area the array covers (0: none).
LabelSpace MakeLabelSpace(int64_t cell, int64_t width = 0, int64_t height = 0);
// Whether the box overlaps none kept; a box more than 2^20 cells across is refused (never free).
bool LabelFree(const LabelSpace& space, const LabelBox& box);
void LabelKeep(LabelSpace* space, const LabelBox& box);

// Every label of the level, sectors first, then walls (those whose point2 is in the wall
// array), then sprites, each by index: the order in which a label that would overlap an
// earlier one gives way. The caller keeps the labels of what it draws.
std::vector<PlanLabel> LevelLabels(const Tmap* map, const LabelKinds& kinds);
