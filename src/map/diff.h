// What changed between two versions of a level: records matched across renumbering, and the list of changes.
#pragma once

#include <cstdint>
#include <vector>

#include "map/maptypes.h"

// How far (map units, on each axis) a sprite may have gone and still be taken for the same
// sprite by the last matching stage (same tile and tags, nearest position).
constexpr int32_t DIFF_SPRITE_REACH = 1024;

enum DiffRecord : uint8_t { DIFF_START, DIFF_SECTOR, DIFF_WALL, DIFF_SPRITE };
enum DiffChange : uint8_t { DIFF_ADDED, DIFF_REMOVED, DIFF_MOVED, DIFF_CHANGED };

// One field that differs, as the two files hold it (indices raw, tags unsigned).
struct DiffField {
  const char* name;  // the field's name in the dumps ("picnum", "nextwall"); "x2"/"y2": a wall's end
  int64_t before;
  int64_t after;
};

struct DiffEntry {
  DiffRecord record;
  DiffChange change;
  int32_t oldindex;  // -1 for an added record (and for the start)
  int32_t newindex;  // -1 for a removed record
  int32_t x, y;      // where it is: in NEW, or in OLD for a removed record
  std::vector<DiffField> fields;  // moved and changed records: every field that differs
};

// The counts of the summary line, per record kind (sector, wall, sprite).
struct DiffCounts {
  int64_t added = 0, removed = 0, moved = 0, changed = 0;
  int64_t renumbered = 0;  // matched, the same, at another index
};

struct LevelDiff {
  // The matchings, each way: the other version's index, or -1.
  std::vector<int32_t> wallnew, wallold;      // wallnew[old wall], wallold[new wall]
  std::vector<int32_t> sectornew, sectorold;
  std::vector<int32_t> spritenew, spriteold;
  std::vector<DiffEntry> changes;  // start, then sectors, walls, sprites; each kind by index
  DiffCounts sectors, walls, sprites;
  bool startchanged = false;
};

// Compares two levels as levels: O(n log n) in their records, the same inputs give the same
// list, and an index out of its array is compared as its raw value and never followed.
// Within each kind the changes come in the order of NEW's indices, then the removed ones in
// the order of OLD's.
LevelDiff DiffLevels(const Tmap* oldmap, const Tmap* newmap);

// Whether the two levels differ (renumbering alone is no difference).
inline bool LevelsDiffer(const LevelDiff& d) { return !d.changes.empty(); }

// The counts of one record kind.
const DiffCounts& CountsOf(const LevelDiff& d, DiffRecord r);
// "sector", "wall", "sprite", "start"; "added", "removed", "moved", "changed".
const char* DiffRecordWord(DiffRecord r);
const char* DiffChangeWord(DiffChange c);
