// plantool check: indices inside their arrays, closed wall loops, both sides of every two-sided
// wall agreeing, rooms that can be rooms, things placed inside them, and the file's length.
#include "tool/check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "map/geometry.h"
#include "map/mapio.h"
#include "platform/format.h"
#include "tool/records.h"

// The problem kinds, stable identifiers for scripts (the JSON output carries them):
//
//   kind                              severity  record  what is wrong
//   file_version                      error     file    the version field is not 7
//   file_cut_short                    error     file    the file ends before the counted records
//   file_trailing_bytes               error     file    bytes follow the last sprite
//   file_placement_unchecked          warning   file    sprites (and the start) left unplaced:
//                                                       the sectors overlap too much to test
//   sector_wallnum_negative           error     sector  wallnum below 0
//   sector_wallnum_zero               error     sector  a sector without walls
//   sector_wallptr_range              error     sector  wallptr outside the wall array
//   sector_walls_past_end             error     sector  the run of walls leaves the wall array
//   sector_walls_overlap              error     sector  the run overlaps an earlier sector's
//   sector_too_few_walls              error     sector  1 or 2 walls
//   sector_loop_too_short             error     sector  one of its wall loops has 1 or 2 walls
//   wall_point2_range                 error     wall    point2 outside the wall array
//   wall_point2_leaves_sector         error     wall    point2 outside its sector's run
//   wall_point2_shared                error     wall    another wall already leads to point2
//   wall_zero_length                  warning   wall    its start and end are the same point
//   wall_nextwall_range               error     wall    nextwall outside the wall array
//   wall_nextsector_range             error     wall    nextsector outside the sector array
//   wall_nextsector_without_nextwall  error     wall    nextsector set, nextwall -1
//   wall_nextwall_without_nextsector  error     wall    nextwall set, nextsector -1
//   wall_nextwall_mismatch            error     wall    its nextwall's nextwall is not this wall
//   wall_nextsector_no_owner          error     wall    its nextwall belongs to no sector
//   wall_nextsector_mismatch          error     wall    its nextwall belongs to another sector
//   wall_nextwall_not_reversed        error     wall    its nextwall is not its segment reversed
//   sprite_sectnum_range              error     sprite  sectnum outside the sector array
//   sprite_not_in_sectnum             warning   sprite  its sector does not hold it, another does
//   sprite_in_no_sector               warning   sprite  no sector holds its position
//   start_in_no_sector                warning   start   no sector holds the player start

namespace {

struct WallRun {
  int32_t first, last;  // wall indices, inclusive
  int32_t sector;
};

// Walls visited and grid entries looked at, at most, while placing sprites and the start.
// A sound level needs a few per sprite; only sectors stacked on one another by the thousand
// come near it, and there the rest is left unplaced with one line rather than taking minutes.
constexpr uint64_t kPlacementBudget = uint64_t{1} << 25;

// One pass over a level: the problems in the order found, then sorted by record.
class Checker {
 public:
  Checker(const Tmap* map, int64_t filelength) : map_(map), filelength_(filelength) {}
  std::vector<Problem> Run();

 private:
  void Error(const char* kind, const char* record, int64_t index, std::string message) {
    out_.push_back({Severity::ERROR, kind, record, index, std::move(message)});
  }
  void Warning(const char* kind, const char* record, int64_t index, std::string message) {
    out_.push_back({Severity::WARNING, kind, record, index, std::move(message)});
  }
  void FileLength();
  void SectorRuns();
  void Overlaps();
  void Loops();
  void LoopLengths();
  void Walls();
  void WallRelations(int32_t w);
  void Sprites();
  void Placement();
  void Sort();
  // A wall of a sound sector: its point2 is a wall of the same closed loops.
  bool SoundWall(int32_t w) const {
    const int32_t s = owner_[static_cast<size_t>(w)];
    return s >= 0 && sound_[static_cast<size_t>(s)];
  }

  const Tmap* map_;
  int64_t filelength_;
  std::vector<Problem> out_;
  std::vector<WallRun> runs_;          // the sectors' runs inside the wall array
  std::vector<WallRun> owned_;         // those that overlap no earlier one
  std::vector<int32_t> owner_;         // per wall: the sector whose run owns it, or -1
  std::vector<std::string> loop_;      // per wall: its loop problem, printed with the wall
  std::vector<const char*> loopkind_;  // per wall: that problem's kind
  std::vector<uint8_t> sound_;         // per sector: owned run of closed loops
};

std::vector<Problem> Checker::Run() {
  FileLength();
  SectorRuns();
  Overlaps();
  Loops();
  LoopLengths();
  Walls();
  Sprites();
  Placement();
  Sort();
  return std::move(out_);
}

// The file's version and length: records are read in the version-7 layout whatever the
// field says, so a file of another version (or of no level at all) is never sound.
void Checker::FileLength() {
  if (map_->version != MAP_VERSION)
    Error("file_version", "file", -1,
          Format("file version %ld: not a version-%ld level", static_cast<long>(map_->version),
                 static_cast<long>(MAP_VERSION)));
  if (filelength_ < 0) return;
  const int64_t need = MapFileBytes(map_->numsectors, map_->numwalls, map_->numsprites);
  if (filelength_ < need)
    Error("file_cut_short", "file", -1,
          Format("file length %lld: cut short, the counts need %lld bytes",
              static_cast<long long>(filelength_), static_cast<long long>(need)));
  else if (filelength_ > need)
    Error("file_trailing_bytes", "file", -1,
          Format("file length %lld: %lld trailing bytes after the last sprite",
              static_cast<long long>(filelength_), static_cast<long long>(filelength_ - need)));
}

// Each sector's run of walls must lie inside the wall array.
void Checker::SectorRuns() {
  const std::string walls_span = Span(map_->numwalls);
  runs_.reserve(map_->numsectors);
  for (uint32_t s = 0; s < map_->numsectors; ++s) {
    const Tsector& sec = map_->sector[s];
    if (sec.wallnum < 0) {
      Error("sector_wallnum_negative", "sector", s,
            Format("sector %u wallnum %d: negative", s, sec.wallnum));
      continue;
    }
    // Nothing is drawn of a sector without walls and nothing can stand in it; its wallptr
    // is never followed, so it is not judged. A record the file ends before reads as zeros:
    // that is the file's one problem, not one more per missing sector.
    if (sec.wallnum == 0) {
      const bool held = filelength_ < 0 || 22 + 40 * (int64_t{s} + 1) <= filelength_;
      if (held) Error("sector_wallnum_zero", "sector", s, Format("sector %u wallnum 0: no walls", s));
      continue;
    }
    if (!ValidWall(map_, sec.wallptr)) {
      Error("sector_wallptr_range", "sector", s,
            Format("sector %u wallptr %d: outside the wall array %s", s, sec.wallptr,
                walls_span.c_str()));
      continue;
    }
    const int32_t last = int32_t{sec.wallptr} + sec.wallnum - 1;
    if (!ValidWall(map_, last)) {
      Error("sector_walls_past_end", "sector", s,
            Format("sector %u wallnum %d: the walls %d..%d run past the wall array %s", s, sec.wallnum,
                sec.wallptr, last, walls_span.c_str()));
      continue;
    }
    if (sec.wallnum < 3)
      Error("sector_too_few_walls", "sector", s,
            Format("sector %u wallnum %d: fewer than 3 walls", s, sec.wallnum));
    runs_.push_back({sec.wallptr, last, static_cast<int32_t>(s)});
  }
}

// Every wall belongs to at most one sector: runs that overlap an earlier one are reported
// and own no walls (which also keeps the loop walks below linear).
void Checker::Overlaps() {
  owner_.assign(map_->numwalls, -1);
  owned_.reserve(runs_.size());
  std::vector<WallRun> sorted = runs_;
  std::sort(sorted.begin(), sorted.end(), [](const WallRun& a, const WallRun& b) {
    return a.first != b.first ? a.first < b.first : a.sector < b.sector;
  });
  const WallRun* reach = nullptr;  // the run seen so far that reaches furthest
  for (const WallRun& r : sorted) {
    if (reach && r.first <= reach->last) {
      Error("sector_walls_overlap", "sector", r.sector,
            Format("sector %d wallptr %d: its walls %d..%d overlap those of sector %d (%d..%d)",
                r.sector, r.first, r.first, r.last, reach->sector, reach->first, reach->last));
    } else {
      for (int32_t w = r.first; w <= r.last; ++w) owner_[static_cast<size_t>(w)] = r.sector;
      owned_.push_back(r);
    }
    if (!reach || r.last > reach->last) reach = &r;
  }
}

// Each owned run must be closed loops: every point2 stays inside the run and no two walls
// lead to the same wall (inside a finite run that makes every walk come back to its start,
// and a sector with a hole in it is two such loops). At most one line per wall, printed
// with that wall's other problems. A run that passes is sound: the geometric checks and the
// placement of sprites trust only sound sectors.
void Checker::Loops() {
  loop_.assign(map_->numwalls, std::string());
  loopkind_.assign(map_->numwalls, nullptr);
  sound_.assign(map_->numsectors, 0);
  std::vector<int32_t> pred(map_->numwalls, -1);
  for (const WallRun& r : owned_) {
    bool closed = true;
    for (int32_t w = r.first; w <= r.last; ++w) {
      const int32_t p = map_->wall[w].point2;
      if (!ValidWall(map_, p)) {  // reported with the wall below
        closed = false;
        continue;
      }
      if (p < r.first || p > r.last) {
        loopkind_[static_cast<size_t>(w)] = "wall_point2_leaves_sector";
        loop_[static_cast<size_t>(w)] =
            Format("wall %d point2 %d: leaves the walls of sector %d (%d..%d)", w, p, r.sector,
                r.first, r.last);
        closed = false;
      } else if (pred[static_cast<size_t>(p)] >= 0) {
        loopkind_[static_cast<size_t>(w)] = "wall_point2_shared";
        loop_[static_cast<size_t>(w)] =
            Format("wall %d point2 %d: wall %d leads there already, so the loop of sector %d "
                "does not close",
                w, p, pred[static_cast<size_t>(p)], r.sector);
        closed = false;
      } else {
        pred[static_cast<size_t>(p)] = w;
      }
    }
    sound_[static_cast<size_t>(r.sector)] = closed;
  }
}

// A loop of one or two walls encloses nothing. Sectors of one or two walls were reported as
// such; here the sound runs of more walls, loop by loop (the walks are a permutation of the
// run, so each wall is visited once).
void Checker::LoopLengths() {
  std::vector<uint8_t> seen(map_->numwalls, 0);
  for (const WallRun& r : owned_) {
    if (!sound_[static_cast<size_t>(r.sector)] || r.last - r.first + 1 < 3) continue;
    for (int32_t w = r.first; w <= r.last; ++w) {
      if (seen[static_cast<size_t>(w)]) continue;
      int32_t length = 0;
      for (int32_t v = w; !seen[static_cast<size_t>(v)]; v = map_->wall[v].point2) {
        seen[static_cast<size_t>(v)] = 1;
        ++length;
      }
      if (length < 3)
        Error("sector_loop_too_short", "sector", r.sector,
              Format("sector %d wallnum %d: the wall loop through wall %d has %d wall%s, fewer "
                  "than 3",
                  r.sector, r.last - r.first + 1, w, length, length == 1 ? "" : "s"));
    }
  }
}

// Each wall: indices inside their arrays, and its other side agreeing with it.
void Checker::Walls() {
  const std::string walls_span = Span(map_->numwalls);
  for (uint32_t i = 0; i < map_->numwalls; ++i) {
    const int32_t w = static_cast<int32_t>(i);
    const Twall& wall = map_->wall[i];
    const bool p2_ok = ValidWall(map_, wall.point2);
    if (!p2_ok)
      Error(
          "wall_point2_range", "wall", w,
          Format("wall %d point2 %d: outside the wall array %s", w, wall.point2, walls_span.c_str()));
    else if (loopkind_[i])
      Error(loopkind_[i], "wall", w, std::move(loop_[i]));
    if (SoundWall(w)) {  // a loose point2 may meet its own point by chance
      const Twall& end = map_->wall[wall.point2];
      if (end.x == wall.x && end.y == wall.y)
        Warning("wall_zero_length", "wall", w,
                Format("wall %d: zero length at (%d,%d)", w, wall.x, wall.y));
    }
    WallRelations(w);
    // The other side must be the same line walked the other way. Asked only of a pair that
    // names each other and lies in sound sectors, so that a broken index or loop, already
    // reported, does not come back as a second line.
    if (wall.nextwall == -1 || !ValidWall(map_, wall.nextwall)) continue;
    const Twall& back = map_->wall[wall.nextwall];
    if (back.nextwall != w || !SoundWall(w) || !SoundWall(wall.nextwall)) continue;
    const Twall& end = map_->wall[wall.point2];
    const Twall& back_end = map_->wall[back.point2];
    if (back.x != end.x || back.y != end.y || back_end.x != wall.x || back_end.y != wall.y)
      Error("wall_nextwall_not_reversed", "wall", w,
            Format("wall %d nextwall %d: wall %d runs (%d,%d)-(%d,%d), not the reverse of "
                "(%d,%d)-(%d,%d)",
                w, wall.nextwall, wall.nextwall, back.x, back.y, back_end.x, back_end.y, wall.x,
                wall.y, end.x, end.y));
  }
}

void Checker::WallRelations(int32_t w) {
  const Twall& wall = map_->wall[w];
  const bool nw_ok = wall.nextwall == -1 || ValidWall(map_, wall.nextwall);
  const bool ns_ok = wall.nextsector == -1 || ValidSector(map_, wall.nextsector);
  if (!nw_ok)
    Error("wall_nextwall_range", "wall", w,
          Format("wall %d nextwall %d: outside the wall array %s", w, wall.nextwall,
              Span(map_->numwalls).c_str()));
  if (!ns_ok)
    Error("wall_nextsector_range", "wall", w,
          Format("wall %d nextsector %d: outside the sector array %s", w, wall.nextsector,
              Span(map_->numsectors).c_str()));
  if (!nw_ok || !ns_ok) return;
  if (wall.nextwall == -1) {
    if (wall.nextsector != -1)
      Error("wall_nextsector_without_nextwall", "wall", w,
            Format("wall %d nextsector %d: set while nextwall is -1", w, wall.nextsector));
    return;
  }
  if (wall.nextsector == -1) {
    Error("wall_nextwall_without_nextsector", "wall", w,
          Format("wall %d nextwall %d: set while nextsector is -1", w, wall.nextwall));
    return;
  }
  const Twall& back = map_->wall[wall.nextwall];
  if (back.nextwall != w)
    Error("wall_nextwall_mismatch", "wall", w,
          Format("wall %d nextwall %d: wall %d's nextwall is %d, not %d", w, wall.nextwall,
              wall.nextwall, back.nextwall, w));
  // This side's nextsector names the sector of the other side; the other side checks
  // the reverse when it comes round, so one fault gives one line.
  const int32_t back_owner = owner_[static_cast<size_t>(wall.nextwall)];
  if (back_owner < 0)
    Error("wall_nextsector_no_owner", "wall", w,
          Format("wall %d nextsector %d: its nextwall %d belongs to no sector", w, wall.nextsector,
              wall.nextwall));
  else if (back_owner != wall.nextsector)
    Error("wall_nextsector_mismatch", "wall", w,
          Format("wall %d nextsector %d: its nextwall %d belongs to sector %d", w, wall.nextsector,
              wall.nextwall, back_owner));
}

void Checker::Sprites() {
  const std::string sectors_span = Span(map_->numsectors);
  for (uint32_t i = 0; i < map_->numsprites; ++i) {
    const int16_t s = map_->sprite[i].sectnum;
    if (!ValidSector(map_, s))
      Error("sprite_sectnum_range", "sprite", i,
            Format("sprite %u sectnum %d: outside the sector array %s", i, s, sectors_span.c_str()));
  }
}

// Where the sprites and the player start stand. Only sound sectors are asked whether they
// hold a point; "inside no sector" is said only when every sector is sound, since a broken
// one (already an error) might be meant to hold it. A level without any walled sector is a
// blank rather than a misplaced one, and is left alone.
void Checker::Placement() {
  bool all_sound = true, any_sound = false;
  for (uint32_t s = 0; s < map_->numsectors; ++s) {
    all_sound = all_sound && sound_[s];
    any_sound = any_sound || sound_[s];
  }
  if (!any_sound) return;  // no room at all, or none sure enough to judge by
  const PlanGrid grid = BuildPlanGrid(map_, sound_.data());
  uint64_t budget = kPlacementBudget;
  auto afford = [&budget](uint64_t cost) {
    if (cost > budget) return false;
    budget -= cost;
    return true;
  };
  auto walls_of = [this](int32_t s) { return static_cast<uint64_t>(map_->sector[s].wallnum); };
  std::vector<int32_t> candidates;
  // The lowest sound sector other than `skip` that holds p, or -1; false when out of budget.
  auto holder = [&](PlanPoint p, int32_t skip, int32_t* found) {
    *found = -1;
    if (!afford(GridSectorsAt(grid, p, &candidates))) return false;
    for (int32_t s : candidates) {  // sound sectors only: the grid holds no others
      if (s == skip) continue;
      if (!afford(walls_of(s))) return false;
      if (SectorContains(map_, s, p)) {
        *found = s;
        return true;
      }
    }
    return true;
  };
  for (uint32_t i = 0; i < map_->numsprites; ++i) {
    const Tsprite& sp = map_->sprite[i];
    const PlanPoint p{sp.x, sp.y};
    const int32_t own = sp.sectnum;
    const bool own_sound = ValidSector(map_, own) && sound_[static_cast<size_t>(own)];
    int32_t other = -1;
    bool placed = true;
    if (own_sound) {
      if (!afford(walls_of(own))) {
        placed = false;
      } else if (SectorContains(map_, own, p)) {
        continue;
      }
    }
    if (placed) placed = holder(p, own_sound ? own : -1, &other);
    if (!placed) {
      Warning("file_placement_unchecked", "file", -1,
              Format("file: sprites %u..%u and the player start not checked for their sector: "
                  "the sectors overlap too much to test quickly",
                  i, map_->numsprites - 1u));
      return;
    }
    if (other >= 0 && own_sound)
      Warning("sprite_not_in_sectnum", "sprite", i,
              Format("sprite %u sectnum %d: sector %d does not contain (%d,%d); sector %d does", i,
                  own, own, sp.x, sp.y, other));
    else if (other < 0 && all_sound)
      Warning("sprite_in_no_sector", "sprite", i,
              Format("sprite %u: (%d,%d) inside no sector", i, sp.x, sp.y));
  }
  const PlanPoint start{map_->playerstart.posx, map_->playerstart.posy};
  int32_t holds = -1;
  if (!holder(start, -1, &holds)) {
    Warning("file_placement_unchecked", "file", -1,
            "file: the player start not checked for its sector: the sectors overlap too much "
            "to test quickly");
    return;
  }
  if (holds < 0 && all_sound)
    Warning("start_in_no_sector", "start", -1,
            Format("start: (%d,%d) inside no sector", start.x, start.y));
}

// File, sectors, walls, sprites, start; by index within each, and in the order found for
// one record.
void Checker::Sort() {
  auto rank = [](const std::string& record) -> uint64_t {
    if (record == "file") return 0;
    if (record == "sector") return 1;
    if (record == "wall") return 2;
    if (record == "sprite") return 3;
    return 4;
  };
  // Sorted by a key made once per problem (record rank, then index, then the order found),
  // so the strings are neither compared nor moved while sorting; large broken levels have
  // hundreds of thousands of problems.
  std::vector<std::pair<uint64_t, size_t>> keys(out_.size());
  for (size_t i = 0; i < out_.size(); ++i)
    keys[i] = {rank(out_[i].record) << 32 | static_cast<uint64_t>(out_[i].index + 1), i};
  std::sort(keys.begin(), keys.end());
  std::vector<Problem> sorted;
  sorted.reserve(out_.size());
  for (const auto& k : keys) sorted.push_back(std::move(out_[k.second]));
  out_ = std::move(sorted);
}

}  // namespace

std::vector<Problem> CheckLevel(const Tmap* map, int64_t filelength) {
  return Checker(map, filelength).Run();
}
