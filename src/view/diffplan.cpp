// The plan of a level diff drawn in the diff's colours over the classic plan.
#include "view/diffplan.h"

#include <cstring>

#include "map/geometry.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/kinds.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

// Every colour of the table one colour: the plan's own drawing then draws in it.
void PaintAll(int colour) {
  // The memset writes the low byte of colour into each byte of the table, so colour has to fit in
  // one byte. The table's previous contents are lost, so the caller must copy Colors first and
  // afterwards put back both it and PlanPaint.
  std::memset(&Colors, colour, sizeof Colors);
  PlanPaint = static_cast<int16_t>(colour);
}

// A sector's mark given to its walls that are the same (each wall to its lowest sector).
void SectorsToWalls(const Tmap* m, const std::vector<int32_t>& sectorother, const std::vector<DiffEntry>& changes,
                    bool old, std::vector<uint8_t>* walls) {
  // A negative entry in sectorother means the sector has no counterpart in the other level. That
  // array needs at least numsectors entries, since the loop indexes it by sector.
  std::vector<uint8_t> sectors(m->numsectors, DIFFMARK_SAME);
  for (size_t s = 0; s < sectors.size(); ++s)
    if (sectorother[s] < 0) sectors[s] = old ? DIFFMARK_REMOVED : DIFFMARK_ADDED;
  for (const DiffEntry& e : changes)
    if (e.record == DIFF_SECTOR && (e.change == DIFF_CHANGED || e.change == DIFF_MOVED))
      sectors[static_cast<size_t>(old ? e.oldindex : e.newindex)] = DIFFMARK_CHANGED;
  // A wall's own mark wins: only walls still marked same inherit. If wall 12 is the same but its
  // first sector is 3 and sector 3 changed, wall 12 becomes changed, while an added wall there
  // stays added. A wall with no sector (negative first) keeps its mark.
  const std::vector<int32_t> first = WallFirstSectors(m);
  for (size_t w = 0; w < walls->size(); ++w)
    if ((*walls)[w] == DIFFMARK_SAME && first[w] >= 0) (*walls)[w] = sectors[static_cast<size_t>(first[w])];
}

void DrawMarkedWalls(const Tmap* m, const std::vector<uint8_t>& marks, DiffMark mark) {
  for (int32_t i = 0; i < m->numwalls; ++i) {
    if (marks[static_cast<size_t>(i)] != mark || !WallListDraws(m->wall, m->numwalls, i, Screen.walllevel)) continue;
    ShowWall(&m->wall[i], &m->wall[m->wall[i].point2], WALL_DRAW);
  }
}

void DrawMarkedSprites(const Tmap* m, const std::vector<uint8_t>& marks, DiffMark mark) {
  // At level 0 or below no sprite is drawn, whatever SpriteLevelOf returns.
  if (Screen.spritelevel <= 0) return;
  for (int32_t i = 0; i < m->numsprites; ++i)
    if (marks[static_cast<size_t>(i)] == mark && Screen.spritelevel >= SpriteLevelOf(m->sprite[i]))
      ShowSprite(&m->sprite[i], 0);
}

}  // namespace

int DiffMarkColour(DiffMark m) {
  switch (m) {
    case DIFFMARK_ADDED: return DIFF_COLOUR_ADDED;
    case DIFFMARK_REMOVED: return DIFF_COLOUR_REMOVED;
    case DIFFMARK_CHANGED: return DIFF_COLOUR_CHANGED;
    default: return DIFF_COLOUR_SAME;
  }
}

DiffMarks DiffMarksOf(const Tmap* oldmap, const Tmap* newmap, const LevelDiff& d) {
  DiffMarks k;
  auto fill = [](const std::vector<int32_t>& other, uint8_t unmatched) {
    std::vector<uint8_t> v(other.size(), DIFFMARK_SAME);
    for (size_t i = 0; i < other.size(); ++i)
      if (other[i] < 0) v[i] = unmatched;
    return v;
  };
  k.newwalls = fill(d.wallold, DIFFMARK_ADDED);
  k.newsprites = fill(d.spriteold, DIFFMARK_ADDED);
  k.oldwalls = fill(d.wallnew, DIFFMARK_REMOVED);
  k.oldsprites = fill(d.spritenew, DIFFMARK_REMOVED);
  // Moved records are folded into changed, and the mark is set on both sides so either level can
  // be the one shown.
  for (const DiffEntry& e : d.changes) {
    if (e.change != DIFF_CHANGED && e.change != DIFF_MOVED) continue;
    if (e.record == DIFF_WALL) {
      k.newwalls[static_cast<size_t>(e.newindex)] = k.oldwalls[static_cast<size_t>(e.oldindex)] = DIFFMARK_CHANGED;
    } else if (e.record == DIFF_SPRITE) {
      k.newsprites[static_cast<size_t>(e.newindex)] = k.oldsprites[static_cast<size_t>(e.oldindex)] =
          DIFFMARK_CHANGED;
    }
  }
  // These calls come after the wall entries are applied, because SectorsToWalls overwrites only
  // walls still marked same and must see their final state.
  SectorsToWalls(newmap, d.sectorold, d.changes, false, &k.newwalls);
  SectorsToWalls(oldmap, d.sectornew, d.changes, true, &k.oldwalls);
  return k;
}

void DrawDiffPlan(const Tmap* drawn, const Tmap* oldmap, const Tmap* newmap, const DiffMarks& marks,
                  bool showold) {
  if (Screen.Usinggraph == 0) return;
  KeepDrawing keep;
  // PaintAll overwrites the whole table, so this copy is what brings the normal colours back at
  // the end.
  const Tcolors colours = Colors;
  const Tmap* shown = showold ? oldmap : newmap;
  const Tmap* other = showold ? newmap : oldmap;
  const std::vector<uint8_t>& shownwalls = showold ? marks.oldwalls : marks.newwalls;
  const std::vector<uint8_t>& shownsprites = showold ? marks.oldsprites : marks.newsprites;
  const std::vector<uint8_t>& otherwalls = showold ? marks.newwalls : marks.oldwalls;
  const std::vector<uint8_t>& othersprites = showold ? marks.newsprites : marks.oldsprites;
  // With the new level shown this is DIFFMARK_REMOVED, so the old level adds just its removed
  // records. Its changed ones are not drawn, as the shown level has its own version of them.
  const DiffMark only = showold ? DIFFMARK_ADDED : DIFFMARK_REMOVED;  // what the other one alone has
  // The maps are compared by pointer, so an equal level held in another Tmap still takes this
  // branch.
  if (drawn != shown) {
    PaintAll(0);
    DisplayMap(drawn);
    const PlanClip clip = BeginPlanClip();
    ShowPlayerStart(&drawn->playerstart, 1);
    EndPlanClip(clip);
  }
  // The whole shown level goes down first in the colour for unchanged records, which is why the
  // loop below has no pass for DIFFMARK_SAME.
  PaintAll(DIFF_COLOUR_SAME);
  DisplayMap(shown);
  const PlanClip clip = BeginPlanClip();
  // Removed first, then added, then changed: the changes come out on top.
  for (DiffMark m : {DIFFMARK_REMOVED, DIFFMARK_ADDED, DIFFMARK_CHANGED}) {
    PaintAll(DiffMarkColour(m));
    DrawMarkedWalls(shown, shownwalls, m);
    if (m == only) DrawMarkedWalls(other, otherwalls, m);
    DrawMarkedSprites(shown, shownsprites, m);
    if (m == only) DrawMarkedSprites(other, othersprites, m);
  }
  // Both settings made by PaintAll are undone before the player start is drawn, otherwise it would
  // come out under the last mark's colour settings.
  Colors = colours;
  PlanPaint = -1;
  ShowPlayerStart(&shown->playerstart, 0);
  EndPlanClip(clip);
}
