// Plan geometry: the inside test, point-to-segment distance, sector area, level box and a grid.
#pragma once

#include <cstdint>
#include <vector>

#include "map/maptypes.h"

// Every function here works in exact integer arithmetic on the 32-bit map coordinates and
// never reads outside the level's arrays, whatever its indices say. A sector's segments are
// the walls of its run (wallptr .. wallptr+wallnum-1), each from its own point to the point
// of its point2 wall; walls whose point2 is outside the wall array give no segment, and a
// sector whose run does not lie inside the wall array has no segments at all.

struct PlanPoint {
  int32_t x;  // map x
  int32_t y;  // map y
};

// An axis-aligned box with inclusive corners.
struct PlanBox {
  int32_t minx, miny, maxx, maxy;
  bool empty;  // true: it holds no point (the corners are then 0)
};

// ---- Bounded work over sectors ----

// A hostile level can make every sector list the same long wall run, so any request that goes
// over sectors' walls (a pick, the status line's sector, the marks, find's and links' places,
// the svg's marks) pays from one budget of walls visited, and stops with what it has when the
// budget runs out or the program was told to stop; its result is then partial. Work a wall
// does the same for every sector that lists it is done once first, so that levels stay far
// inside the budget however their runs overlap.
constexpr uint64_t SECTOR_WORK_BUDGET = 4000000;  // walls visited per request
struct WorkBudget {
  uint64_t left = SECTOR_WORK_BUDGET;  // walls the request may still visit
  uint64_t spent = 0;                  // walls visited so far
  bool cut = false;                    // it ran out or a quit came: the result is partial
};
// Pays for `walls` walls' work: false, with the budget cut, when it cannot, or when a quit was
// asked for meanwhile (looked at every 65536 walls, so that long work stays responsive).
bool SpendWork(WorkBudget* budget, uint64_t walls);

// The walls of sector s, first..last, when s is a sector and its run lies inside the wall
// array (wallnum > 0); false otherwise.
bool SectorRun(const Tmap* map, int32_t sector, int32_t* first, int32_t* last);

// Whether p lies inside sector s: an even-odd count of its segments, so a second loop of
// the run cuts a hole; a point exactly on one of its segments is inside, a point outside the
// box of its segments is not (which only matters for runs with segments missing). False for
// a sector without segments.
bool SectorContains(const Tmap* map, int32_t sector, PlanPoint p);

// Twice the signed area of sector s: the shoelace sum of cross(start, end) over its
// segments, exact. A loop running clockwise on the screen (map y grows downward) counts
// positive, and a hole drawn the other way round subtracts, as levels draw them. 0 for a
// sector without segments. The magnitude stays below 2^80.
__extension__ typedef __int128 PlanArea2;
PlanArea2 SectorArea2(const Tmap* map, int32_t sector);

// The middle of two 32-bit values, exact (the sum is taken in 64 bits) and halved toward minus
// infinity, so the middle moves with the pair wherever it lies: a wall moved left by one unit
// has its middle one unit further left, on both sides of 0.
int32_t Midpoint32(int32_t a, int32_t b);
// The middle of a wall: of its point and the point of its point2 wall, by Midpoint32. Where a
// wall's label stands and where find centres on a wall.
PlanPoint WallMidpoint(const Twall& wall, const Twall& point2);

// The box of every wall's point; empty for a level without walls.
PlanBox LevelBox(const Tmap* map);
// The box of every sprite's position; empty for a level without sprites.
PlanBox SpritesBox(const Tmap* map);
// The box of sector s's segments; empty for a sector without segments.
PlanBox SectorBox(const Tmap* map, int32_t sector);

// The box of every sector (SectorBox of each), from one tree over the walls' segment boxes, so
// that a wall many runs list is looked at once: the walls, then some 2 log2(walls) tree nodes a
// sector, are paid from the budget. *placed (when given) gets how many sectors, from 0, have
// their box: all of them unless the budget was cut; the rest get an empty box.
std::vector<PlanBox> SectorBoxes(const Tmap* map, WorkBudget* budget, int32_t* placed = nullptr);
// The sector each wall belongs to: the lowest whose run (SectorRun) holds it, -1 for none; each
// wall is given once, so the work is the walls and sectors, not the runs' lengths.
std::vector<int32_t> WallFirstSectors(const Tmap* map);

// The exact squared distance from a point to a segment, as the fraction num / den (den > 0).
// num needs up to 130 bits, so it is kept as three 64-bit words, least significant first;
// den is the squared length of the segment (below 2^65), or 1 when the nearest point is an end.
__extension__ typedef unsigned __int128 PlanWide;
struct PlanDistance2 {
  uint64_t num[3];
  PlanWide den;
};
PlanDistance2 SegmentDistance2(PlanPoint p, PlanPoint a, PlanPoint b);
// -1, 0 or 1 as d is below, equal to or above e; exact.
int CompareDistance2(const PlanDistance2& d, const PlanDistance2& e);
// Whether d <= limit2 (a squared distance in map units, such as a pick radius squared); exact.
bool Distance2AtMost(const PlanDistance2& d, PlanWide limit2);

// A uniform grid over the level box, built once per load: each cell lists the walls whose
// segment box and the sectors whose box overlap it. Walls and sectors whose box covers many
// cells are kept on a short "wide" list instead, which every query looks through, so the grid
// stays linear in the records however long the walls are. Queries filter by box, so their
// answers are candidates: every wall or sector that qualifies, and perhaps some that do not.
struct PlanGrid {
  PlanBox box;                     // the level box the cells cover
  uint32_t cols = 0, rows = 0;     // cells across and down (0 for a level without walls)
  uint64_t side = 1;               // a cell's side in map units
  std::vector<PlanBox> wallbox;    // per wall: its segment's box (empty: no segment)
  std::vector<PlanBox> sectorbox;  // per sector: the box of its segments (empty: none)
  std::vector<uint32_t> wallstart, sectorstart;  // per cell c: entries [start[c], start[c+1])
  std::vector<int32_t> walls, sectors;           // the entries of all cells, cell by cell
  std::vector<int32_t> widewalls, widesectors;   // on no cell: checked by every query
};
// With `sectors` (numsectors flags), only the flagged sectors are filed and get a box.
PlanGrid BuildPlanGrid(const Tmap* map, const uint8_t* sectors = nullptr);
// The sectors whose box holds p, ascending, each once: a superset of the sectors containing p.
// Returns how many entries it looked at, so that a caller can bound its work on levels whose
// sectors all overlap.
uint64_t GridSectorsAt(const PlanGrid& grid, PlanPoint p, std::vector<int32_t>* out);
// The walls whose segment box comes within r of p along both axes, ascending, each once:
// a superset of the walls whose segment lies within distance r of p. Returns how many
// entries it looked at.
uint64_t GridWallsNear(const PlanGrid& grid, PlanPoint p, uint32_t r, std::vector<int32_t>* out);
