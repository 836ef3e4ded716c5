// Plan labels: which records get one, its text and its point on the plan, for the window's t key and plantool svg.
#include "view/labels.h"

#include <algorithm>
#include <cmath>

#include "view/kinds.h"
#include "view/view.h"

const char* LabelRecordWord(LabelRecord record) {
  return record == LABEL_SECTOR ? "sector" : record == LABEL_WALL ? "wall" : "sprite";
}

// A zero tag is left out, and two zeros give an empty string, which the label makers read as
// nothing to show. Lotag 5 gives "L5", hitag 7 alone "H7", both together "L5 H7".
std::string TagText(uint16_t lotag, uint16_t hitag) {
  std::string t;
  if (lotag) {
    t.append("L");
    t.append(std::to_string(lotag));
  }
  if (hitag) {
    t.append(t.empty() ? "H" : " H");
    t.append(std::to_string(hitag));
  }
  return t;
}

// The blank goes in only when both parts have text: index 12 with lotag 5 gives "12 L5", and an
// untagged record with number off gives an empty string.
std::string LabelText(bool number, bool tags, int32_t index, uint16_t lotag, uint16_t hitag) {
  std::string t = number ? std::to_string(index) : std::string();
  const std::string tt = tags ? TagText(lotag, hitag) : std::string();
  if (!t.empty() && !tt.empty()) t.append(" ");
  t.append(tt);
  return t;
}

int64_t SpriteLabelGap(uint8_t xrepeat, int64_t spritewidth) { return xrepeat * spritewidth / 100 + 3; }

// ---- Sectors ----

UnheldWalls MakeUnheldWalls(int32_t numwalls) {
  UnheldWalls f;
  // One entry more than there are walls: the last always points to itself, so a search past the
  // final wall has somewhere to stop.
  f.next.resize(static_cast<size_t>(std::max(numwalls, 0)) + 1);
  for (size_t i = 0; i < f.next.size(); ++i) f.next[i] = static_cast<int32_t>(i);
  return f;
}

// An entry that points to itself is an unheld wall; a held one leads to some higher entry.
// Following the chain gives the first unheld wall at or after w, or the wall count when there is
// none.
int32_t FirstUnheld(UnheldWalls* f, int32_t w) {
  // Past the last wall (or before the first): none, never a read outside the table.
  const int32_t none = static_cast<int32_t>(f->next.size()) - 1;
  if (w < 0 || w >= none) return none;
  int32_t r = w;
  while (f->next[static_cast<size_t>(r)] != r) r = f->next[static_cast<size_t>(r)];
  // With walls 3, 4 and 5 taken the chain is 3 to 4 to 5 to 6; a search from 3 answers 6 and
  // leaves 3 and 4 pointing straight at 6, so long held runs are not stepped through again.
  while (f->next[static_cast<size_t>(w)] != r) {  // every wall passed now leads straight to the answer
    const int32_t up = f->next[static_cast<size_t>(w)];
    f->next[static_cast<size_t>(w)] = r;
    w = up;
  }
  return r;
}

// w must be a wall index, never the extra last entry: w + 1 then still lies inside the table.
void TakeUnheld(UnheldWalls* f, int32_t w) { f->next[static_cast<size_t>(w)] = w + 1; }

namespace {

// The middle of the widest inside stretch on a few lines between the heights of the points;
// false when there is none (no area).
bool WidestInside(const std::vector<LabelSegment>& segs, PlanPoint* at) {
  std::vector<int64_t> ys;
  ys.reserve(segs.size() * 2);
  for (const LabelSegment& s : segs) {
    ys.push_back(s.a.y);
    ys.push_back(s.b.y);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<int64_t> lines;  // between two heights, so no line passes through a point
  // Heights less than 2 apart have no whole number strictly between them. Heights 0, 1 and 10 give
  // one line, at 1 + 9 / 2 = 5.
  for (size_t i = 0; i + 1 < ys.size(); ++i)
    if (ys[i + 1] - ys[i] >= 2) lines.push_back(ys[i] + (ys[i + 1] - ys[i]) / 2);
  if (lines.empty()) return false;
  constexpr size_t TRIES = 9;
  std::vector<int64_t> tries;
  if (lines.size() <= TRIES) {
    tries = lines;
  } else {
    // Spreads the tries evenly from the first line to the last, which bounds the work on a sector
    // with many heights: 17 lines are tried at indexes 0, 2, 4 up to 16.
    for (size_t k = 0; k < TRIES; ++k) tries.push_back(lines[k * (lines.size() - 1) / (TRIES - 1)]);
  }
  bool found = false;
  double best = 0;
  std::vector<double> xs;
  for (int64_t y : tries) {
    xs.clear();
    for (const LabelSegment& s : segs) {
      // Only segments with ends on opposite sides of the line cross it. Level ones are skipped
      // here too, so the division below never has a zero divisor.
      if ((s.a.y < y) == (s.b.y < y)) continue;
      const double t = static_cast<double>(y - s.a.y) / static_cast<double>(int64_t{s.b.y} - s.a.y);
      xs.push_back(s.a.x + t * static_cast<double>(int64_t{s.b.x} - s.a.x));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit, the even-odd rule; an odd one left over, from an
    // outline that does not close, is ignored.
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const double w = xs[i + 1] - xs[i];
      // The strict test refuses stretches of no width and keeps the earlier line on a tie.
      if (w > best) {
        best = w;
        found = true;
        at->x = static_cast<int32_t>(std::floor((xs[i] + xs[i + 1]) / 2));
        at->y = static_cast<int32_t>(y);
      }
    }
  }
  return found;
}

}  // namespace

void SectorSegments(const Tmap* map, int32_t s, UnheldWalls* unheld, std::vector<LabelSegment>* segs,
                    bool* own_run) {
  segs->clear();
  *own_run = false;
  int32_t first = 0, last = -1;
  if (!SectorRun(map, s, &first, &last)) return;
  // Walls an earlier call took are leapt over, so with one table shared by all sectors each wall
  // goes to the first sector that lists it, and overlapping runs are not walked again.
  for (int32_t w = FirstUnheld(unheld, first); w <= last; w = FirstUnheld(unheld, w + 1)) {
    // Taken before point2 is checked, so a wall with a broken link is not offered to a later
    // sector. It adds no segment, which leaves the count short of the run and own_run false.
    TakeUnheld(unheld, w);
    const Twall& wall = map->wall[w];
    if (!ValidWall(map, wall.point2)) continue;
    const Twall& end = map->wall[wall.point2];
    segs->push_back({{wall.x, wall.y}, {end.x, end.y}});
  }
  *own_run = static_cast<int64_t>(last) - first + 1 == static_cast<int64_t>(segs->size());
}

// segs must not be empty, as its first point is the fallback when no inside stretch is found or
// the inside test disagrees.
PlanPoint SectorLabelPoint(const Tmap* map, int32_t s, const std::vector<LabelSegment>& segs, bool own_run) {
  PlanPoint at{};
  // The point found is inside by the even-odd rule of these segments; where they are the
  // whole run, the plan's inside test confirms it.
  if (!WidestInside(segs, &at) || (own_run && !SectorContains(map, s, at))) at = segs[0].a;
  return at;
}

bool SectorLabel(const Tmap* map, int32_t s, const std::vector<LabelSegment>& segs, bool own_run,
                 const LabelKinds& kinds, PlanLabel* label) {
  if (segs.empty() || !(kinds.sectors || kinds.tags)) return false;
  const Tsector& sec = map->sector[s];
  std::string text = LabelText(kinds.sectors, kinds.tags, s, sec.lotag, sec.hitag);
  // Tested before the label point is worked out, so a sector with nothing to show costs no search.
  if (text.empty()) return false;
  *label = {LABEL_SECTOR, s, SectorLabelPoint(map, s, segs, own_run), SECTOR_LABEL_COLOUR, true, 0, std::move(text)};
  return true;
}

// Gives the other side only when both walls name each other and their end points are exactly
// swapped, so the relation reads the same from either side. The caller must have checked that wall
// i has a valid point2.
int32_t WallPartner(const Tmap* map, int32_t i) {
  const Twall& w = map->wall[i];
  const int32_t j = w.nextwall;
  if (j == i || !ValidWall(map, j)) return -1;
  const Twall& o = map->wall[j];
  if (o.nextwall != i || !ValidWall(map, o.point2)) return -1;
  const Twall& e = map->wall[w.point2];
  const Twall& oe = map->wall[o.point2];
  const bool reversed = o.x == e.x && o.y == e.y && oe.x == w.x && oe.y == w.y;
  return reversed ? j : -1;
}

bool WallLabel(const Tmap* map, int32_t i, const LabelKinds& kinds, int32_t partner, PlanLabel* label) {
  if (!(kinds.walls || kinds.tags)) return false;
  const Twall& w = map->wall[i];
  std::string tags = kinds.tags ? TagText(w.lotag, w.hitag) : std::string();
  // Sides share a label only if nothing is lost by it: walls 12 and 40 both tagged L5 give "12/40
  // L5" at wall 12 and none at 40, while different tags on show give each side its own. Without
  // wall numbers the sides are not joined.
  const bool pair = kinds.walls && partner >= 0 &&
                    (!kinds.tags || TagText(map->wall[partner].lotag, map->wall[partner].hitag) == tags);
  if (pair && partner < i) return false;  // labelled with its lower side
  std::string text = kinds.walls ? std::to_string(i) : std::string();
  if (pair) {
    text.push_back('/');
    text.append(std::to_string(partner));
  }
  if (!text.empty() && !tags.empty()) text += " ";
  text += tags;
  if (text.empty()) return false;
  const Twall& e = map->wall[w.point2];
  const PlanPoint mid = WallMidpoint(w, e);
  *label = {LABEL_WALL, i, mid, WallKindColour(WallKindOf(w)), true, 0, std::move(text), pair ? partner : -1};
  return true;
}

bool SpriteLabel(const Tmap* map, int32_t i, const LabelKinds& kinds, PlanLabel* label) {
  if (!(kinds.sprites || kinds.tags)) return false;
  const Tsprite& s = map->sprite[i];
  std::string text = LabelText(kinds.sprites, kinds.tags, i, s.lotag, s.hitag);
  if (text.empty()) return false;
  *label = {LABEL_SPRITE, i, {s.x, s.y}, SpriteColour(s, SpriteClassOf(s)), false, s.xrepeat, std::move(text)};
  return true;
}

namespace {

constexpr int64_t MAX_CELLS_ACROSS = int64_t{1} << 20;

// Floor division, for cells left of and above the origin.
int64_t CellOf(int64_t v, int64_t cell) { return v >= 0 ? v / cell : -((-v + cell - 1) / cell); }

// The cells' key: the two cell numbers' low 32 bits (a level's picture spans fewer).
uint64_t CellKey(int64_t cx, int64_t cy) {
  // Going through 32 unsigned bits keeps a negative cy, such as -1, from spreading its sign over
  // the half that holds cx.
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

// Each cell the box touches, as the array's index (>= 0) or, outside the array, -1 and its key,
// while each gives true; false when one gave false or the box is too large.
template <class Each>
bool EachCell(const LabelSpace& space, const LabelBox& b, Each&& each) {
  // Rounding down keeps cells equally wide across zero: with cells of 10, -1 falls in cell -1 and
  // -11 in cell -2, where plain division would put -1 in cell 0.
  const int64_t x0 = CellOf(b.left, space.cell), x1 = CellOf(b.right, space.cell);
  const int64_t y0 = CellOf(b.top, space.cell), y1 = CellOf(b.bottom, space.cell);
  if (x1 - x0 >= MAX_CELLS_ACROSS || y1 - y0 >= MAX_CELLS_ACROSS) return false;
  for (int64_t y = y0; y <= y1; ++y)
    for (int64_t x = x0; x <= x1; ++x) {
      const bool in = x >= 0 && x < space.columns && y >= 0 && y < space.rows;
      if (!each(in ? y * space.columns + x : -1, CellKey(x, y))) return false;
    }
  return true;
}

bool Overlap(const LabelBox& a, const LabelBox& b) {
  // Edges count as part of the box, so boxes that merely share an edge overlap.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

LabelSpace MakeLabelSpace(int64_t cell, int64_t width, int64_t height) {
  LabelSpace space;
  // At least 1, as every cell number is a division by it.
  space.cell = std::max<int64_t>(cell, 1);
  if (width > 0 && height > 0) {
    // Rounded up so that a part cell at the edge has a place: width 25 with cells of 10 gives 3
    // columns.
    space.columns = (width + space.cell - 1) / space.cell;
    space.rows = (height + space.cell - 1) / space.cell;
    space.dense.resize(static_cast<size_t>(space.columns * space.rows));
  }
  return space;
}

// A kept box is listed in every cell it touches, so two overlapping boxes share a cell and looking
// through this box's own cells is enough. A box too large for EachCell counts as not free.
bool LabelFree(const LabelSpace& space, const LabelBox& box) {
  return EachCell(space, box, [&](int64_t index, uint64_t key) {
    const std::vector<LabelBox>* kept = nullptr;
    if (index >= 0) {
      kept = &space.dense[static_cast<size_t>(index)];
    } else {
      // A lookup that adds nothing, unlike the one in LabelKeep, which creates the cell it needs.
      const auto it = space.cells.find(key);
      if (it != space.cells.end()) kept = &it->second;
    }
    if (kept)
      for (const LabelBox& k : *kept)
        if (Overlap(k, box)) return false;
    return true;
  });
}

void LabelKeep(LabelSpace* space, const LabelBox& box) {
  EachCell(*space, box, [&](int64_t index, uint64_t key) {
    (index >= 0 ? space->dense[static_cast<size_t>(index)] : space->cells[key]).push_back(box);
    return true;
  });
}

std::vector<PlanLabel> LevelLabels(const Tmap* map, const LabelKinds& kinds) {
  std::vector<PlanLabel> labels;
  PlanLabel l{};
  if (kinds.sectors || kinds.tags) {
    // One table for the whole loop, so sectors in index order claim their walls from it.
    UnheldWalls unheld = MakeUnheldWalls(map->numwalls);
    std::vector<LabelSegment> segs;
    bool own_run = false;
    for (int32_t s = 0; s < map->numsectors; ++s) {
      SectorSegments(map, s, &unheld, &segs, &own_run);
      // Moving from l is harmless to the next round, as a label maker that returns true assigns
      // the whole label anew.
      if (SectorLabel(map, s, segs, own_run, kinds, &l)) labels.push_back(std::move(l));
    }
  }
  if (kinds.walls || kinds.tags)
    for (int32_t i = 0; i < map->numwalls; ++i)
      if (ValidWall(map, map->wall[i].point2) && WallLabel(map, i, kinds, WallPartner(map, i), &l))
        labels.push_back(std::move(l));
  if (kinds.sprites || kinds.tags)
    for (int32_t i = 0; i < map->numsprites; ++i)
      if (SpriteLabel(map, i, kinds, &l)) labels.push_back(std::move(l));
  return labels;
}
