// Wall and sector picks, their information lines, tag links, the find prompt and their marks.
#include "interaction/inspect.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "interaction/info.h"
#include "interaction/mouseu.h"
#include "interaction/select.h"
#include "interaction/strip.h"
#include "names/nameh.h"
#include "platform/format.h"
#include "platform/json.h"
#include "surface/graph.h"
#include "view/display.h"
#include "view/kinds.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

// Turns the pointer's place into a wall or sector pick, writes the text rows under the plan, and
// keeps the links and find matches whose marks lie over it. Everything is held in the one Inspect
// object: the steps change it, and DrawInspect, DrawInspectRows and EraseInspect read it. Picking
// goes through a cached grid that narrows the walls and sectors down before the exact tests. A
// step that returns 1 asks for the plan to be drawn again; one that returns 0 has left the plan
// valid and drawn whatever rows it changed itself, if any.
Tinspect Inspect;

namespace {

constexpr int INFO_COLOUR = 11;    // the information lines' colour, as the sprite line's
constexpr int PROMPT_COLOUR = 14;  // the find prompt and its answers
constexpr int PICK_RADIUS = 4;     // pixels from the pointer to a pickable wall

void BuildGrid(const Tmap* map) {
  if (Inspect.gridmap == map && Inspect.gridwall == map->wall &&
      Inspect.gridsector == map->sector && Inspect.gridwalls == map->numwalls &&
      Inspect.gridsectors == map->numsectors)
    return;
  Inspect.grid = BuildPlanGrid(map);
  Inspect.inwalk.assign(static_cast<size_t>(map->numwalls), 0);
  // The walls the sectors method draws, from the list it draws them from.
  for (const WallVisit& v : SectorWallsToDraw(map)) Inspect.inwalk[static_cast<size_t>(v.wall)] = 1;
  Inspect.gridmap = map;
  Inspect.gridwall = map->wall;
  Inspect.gridsector = map->sector;
  Inspect.gridwalls = map->numwalls;
  Inspect.gridsectors = map->numsectors;
}

// The larger of the two scales, so that a search radius made from it is wide enough on both axes.
int32_t MaxScale() { return Screen.scalex > Screen.scaley ? Screen.scalex : Screen.scaley; }

// The pick a pointer at (x, y) gives in the current mode.
int32_t PickAt(const Tmap* map, int16_t x, int16_t y) {
  // Any mode other than PICK_WALLS falls through to the sector test, so callers must rule out
  // PICK_SPRITES first, as InspectPickUnderPointer does.
  if (Inspect.mode == PICK_WALLS) return WallAtPixel(map, x, y);
  return SectorAtPoint(map, {ScreenXMapX(x), ScreenYMapY(y)});
}

// Centres the view on a record (find); false when it has no point.
bool CentreOn(const Tmap* map, RecordRef ref) {
  int32_t x, y;
  if (!RecordPoint(map, ref, &x, &y)) return false;
  Screen.centrex = x;
  Screen.centrey = y;
  return true;
}

void Mark(const Tmap* map, RecordRef ref, int colour) {
  // A reference may name no record at all (index -1, for one), so it is tested before its index is
  // used.
  if (!RecordExists(map, ref)) return;
  const size_t i = static_cast<size_t>(ref.index);
  if (ref.kind == RECORD_SPRITE) {
    MarkSprite(&map->sprite[i], colour);
  } else if (ref.kind == RECORD_WALL) {
    const Twall& w = map->wall[i];
    // The far end comes from the map file and can lie outside the wall array; such a wall gets no
    // mark.
    if (!ValidWall(map, w.point2)) return;
    SetWallMarkColour(colour);
    ShowWall(&w, &map->wall[static_cast<size_t>(w.point2)], WALL_MARK);
  } else {
    MarkSector(&map->sector[i], map->wall, map->numwalls, colour);
  }
}

// The marks of links and matches, in one colour (black to erase them). Every wall mark is the
// same thick solid line in that colour, so a wall that many marks hold (sectors listing one run,
// a matched wall in a matched sector) is drawn once, which gives the same pixels; the walls
// drawn come from one budget, and a cut leaves the rest out (Inspect.partial).
void DrawMarks(const Tmap* map, int colour) {
  std::vector<int32_t> held(static_cast<size_t>(map->numwalls) + 1, 0);  // +1 at a run's start, -1 past it
  bool any = false;
  auto take = [&](RecordRef r) {
    if (!RecordExists(map, r)) return;
    const size_t i = static_cast<size_t>(r.index);
    if (r.kind == RECORD_SPRITE) {
      MarkSprite(&map->sprite[i], colour);
      return;
    }
    int32_t first = r.index, end = r.index + 1;
    if (r.kind == RECORD_SECTOR) SectorMarkRun(&map->sector[i], map->numwalls, &first, &end);
    if (first >= end) return;
    ++held[static_cast<size_t>(first)];
    --held[static_cast<size_t>(end)];
    any = true;
  };
  for (const RecordRef& r : Inspect.matches) take(r);
  if (Inspect.linked)
    for (const Link& l : Inspect.links) take(l.ref);
  WorkBudget budget;
  if (any) {
    SetWallMarkColour(colour);
    int32_t depth = 0;
    for (int32_t w = 0; w < map->numwalls; ++w) {
      depth += held[static_cast<size_t>(w)];
      const Twall& wall = map->wall[w];
      if (depth <= 0 || !ValidWall(map, wall.point2)) continue;
      if (!SpendWork(&budget, 1)) break;
      ShowWall(&wall, &map->wall[static_cast<size_t>(wall.point2)], WALL_MARK);
    }
  }
  Inspect.partial = budget.cut;
}

// The gate for drawing and erasing: in sprite mode with no links, prompt, matches or messages,
// nothing here touches the screen.
bool AnyInspection() {
  return Inspect.mode != PICK_SPRITES || Inspect.linked || Inspect.prompt ||
         !Inspect.matches.empty() || !Inspect.findline.empty() || !Inspect.row5.empty();
}

void ClearLinks() {
  Inspect.linked = false;
  Inspect.links.clear();
  Inspect.linktags = LINKS_BOTH;
  Inspect.link = -1;
  Inspect.row5.clear();
}

// The word row 5 names the linking tags by, as find's queries name them.
const char* LinkTagsWord(uint8_t tags) {
  return tags == LINK_LOTAG ? "lotag" : tags == LINK_HITAG ? "hitag" : "tag";
}

// Row 5 while links show: their count, or the link n and N stepped to.
std::string LinkRowText() {
  if (Inspect.link < 0 || static_cast<size_t>(Inspect.link) >= Inspect.links.size())
    return LinkCountText(Inspect.links, Inspect.linktags);
  const RecordRef& r = Inspect.links[static_cast<size_t>(Inspect.link)].ref;
  return Format("%s link %d of %zu: %s %d", LinkTagsWord(Inspect.linktags),
                static_cast<int>(Inspect.link + 1), Inspect.links.size(), RecordWord(r.kind),
                static_cast<int>(r.index));
}

}  // namespace

void ResetInspect() { Inspect = Tinspect{}; }

// Clearing gridmap makes the next BuildGrid start afresh, and clearing hoverset makes the next
// InspectHover pick even if the pointer has not moved. The mode, pick, links and matches are kept.
void InspectForget() {
  Inspect.gridmap = nullptr;
  Inspect.grid = PlanGrid{};
  Inspect.inwalk.clear();
  Inspect.hoverset = false;
}

std::string LinkCountText(const std::vector<Link>& links, uint8_t tags) {
  size_t n[3] = {0, 0, 0};
  for (const Link& l : links) ++n[l.ref.kind];
  return Format("%s links %zu: %zu sprites, %zu walls, %zu sectors", LinkTagsWord(tags),
                links.size(), n[RECORD_SPRITE], n[RECORD_WALL], n[RECORD_SECTOR]);
}

// ---- Picks ----

bool WallDrawnNow(const Tmap* map, int32_t i) {
  if (!ValidWall(map, i)) return false;
  const Twall& w = map->wall[static_cast<size_t>(i)];
  if (!ValidWall(map, w.point2)) return false;
  // Each drawing method has its own rule for which walls appear: SECTORS draws those reached from
  // sectors, the other goes by the wall list and the wall level. A pick must follow the same rule,
  // or the pointer could find a wall that is not on screen.
  if (Screen.drawmethod == SECTORS) {
    BuildGrid(map);
    if (!Inspect.inwalk[static_cast<size_t>(i)]) return false;
  } else if (!WallListDraws(map->wall, map->numwalls, i, Screen.walllevel)) {
    return false;
  }
  int64_t ends[4];
  return WallInView(&w, &map->wall[static_cast<size_t>(w.point2)], ends);
}

int32_t WallAtPixel(const Tmap* map, int16_t x, int16_t y) {
  BuildGrid(map);
  // A wall within 4 pixels lies within some 6 pixels' worth of map units of the pointer's
  // map point, the pixels being truncated.
  const auto r = static_cast<uint32_t>(MaxScale()) * (PICK_RADIUS + 2) + 2;
  // The grid search works in map units and is deliberately wide; the real test below is made in
  // pixels.
  std::vector<int32_t> near;
  GridWallsNear(Inspect.grid, {ScreenXMapX(x), ScreenYMapY(y)}, r, &near);
  const PlanPoint p{x, y};
  int32_t best = -1;
  PlanDistance2 bestd{};
  for (int32_t i : near) {
    if (!WallDrawnNow(map, i)) continue;
    const Twall& w = map->wall[static_cast<size_t>(i)];
    int64_t ends[4];
    // WallDrawnNow has already found this wall in view, so the call is repeated only for its end
    // points.
    WallInView(&w, &map->wall[static_cast<size_t>(w.point2)], ends);
    // With the plan cut at the frame an end may lie any distance off; one more than some
    // thousand million pixels away is not picked (no pointer is that far from the frame).
    bool far = false;
    // This limit also keeps the casts to int32_t below within range.
    for (int64_t v : ends) far |= v < -(int64_t{1} << 30) || v > (int64_t{1} << 30);
    if (far) continue;
    const PlanPoint a{static_cast<int32_t>(ends[0]), static_cast<int32_t>(ends[1])};
    const PlanPoint b{static_cast<int32_t>(ends[2]), static_cast<int32_t>(ends[3])};
    const PlanDistance2 d = SegmentDistance2(p, a, b);
    // Distances are compared squared, against 16: a wall 4 pixels straight above the pointer
    // counts, one 3 across and 3 down (18) does not.
    if (!Distance2AtMost(d, PICK_RADIUS * PICK_RADIUS)) continue;
    if (best < 0 || CompareDistance2(d, bestd) < 0) {  // ascending: the lowest index on a tie
      best = i;
      bestd = d;
    }
  }
  return best;
}

int32_t SectorAtPoint(const Tmap* map, PlanPoint p, WorkBudget* budget) {
  BuildGrid(map);
  WorkBudget own;
  if (budget == nullptr) budget = &own;
  std::vector<int32_t> cands;
  GridSectorsAt(Inspect.grid, p, &cands);
  int32_t best = -1;
  PlanWide bestarea = 0;
  // Runs already tested: a later sector with the same run has the same inside and area, and
  // loses the tie to the lower index.
  std::unordered_set<uint64_t> tested;
  for (int32_t s : cands) {
    int32_t first, last;
    if (!SectorRun(map, s, &first, &last)) continue;
    if (!tested.insert(uint64_t{static_cast<uint32_t>(first)} << 32 | static_cast<uint32_t>(last)).second)
      continue;
    if (!SpendWork(budget, static_cast<uint64_t>(last - first + 1))) break;
    if (!SectorContains(map, s, p)) continue;
    const PlanArea2 a2 = SectorArea2(map, s);
    const PlanWide area = static_cast<PlanWide>(a2 < 0 ? -a2 : a2);
    if (best < 0 || area < bestarea) {
      best = s;
      bestarea = area;
    }
  }
  return best;
}

// ---- Steps ----

int16_t InspectNextMode(Tmap* map) {
  // Steps through the values 0, 1, 2 and back to 0, so the pick modes must keep exactly those.
  Inspect.mode = static_cast<PickMode>((Inspect.mode + 1) % 3);
  // The index means a wall in one mode and a sector in another, so it cannot be carried over.
  Inspect.pick = -1;
  Inspect.hoverset = false;
  ClearLinks();
  // The sprite box is dropped: the pointer picks walls or sectors now (or starts afresh).
  MoveSelection(map, -1);
  return 1;
}

int16_t InspectHover(const Tmap* map) {
  if (Inspect.linked) return 0;  // the links freeze the pick
  // Holds what the pick depends on besides the map: pointer, view, drawing settings and mode.
  // While it is unchanged the search is skipped, so a new setting that affects which walls or
  // sectors can be picked has to be added here.
  const HoverKey key{Mousex,          Mousey,           Screen.centrex,   Screen.centrey,
                     Screen.scalex,   Screen.scaley,    Screen.walllevel, Screen.drawmethod,
                     Screen.clipframe, Inspect.mode};
  if (Inspect.hoverset && key == Inspect.hoverkey) return 0;
  Inspect.hoverset = true;
  Inspect.hoverkey = key;
  return InspectPickUnderPointer(map);
}

// Picks without looking at the hover key or the links, and reports 1 only when the pick really
// changed.
int16_t InspectPickUnderPointer(const Tmap* map) {
  if (Inspect.mode == PICK_SPRITES) return 0;
  const int32_t now = PickAt(map, Mousex, Mousey);
  if (now == Inspect.pick) return 0;
  Inspect.pick = now;
  return 1;  // nothing of the screen is kept: the plan is drawn again under the new pick
}

int16_t InspectSetPick(Tmap* map, RecordRef ref) {
  ClearLinks();
  // A sprite is handed to the sprite selection, which shows it, so no redraw is asked for; a wall
  // or sector drops that selection instead.
  if (ref.kind == RECORD_SPRITE) {
    Inspect.mode = PICK_SPRITES;
    Inspect.pick = -1;
    ShowSelection(map, ref.index);
    return 0;
  }
  Inspect.mode = ref.kind == RECORD_WALL ? PICK_WALLS : PICK_SECTORS;
  Inspect.pick = RecordExists(map, ref) ? ref.index : -1;
  MoveSelection(map, -1);
  return 1;
}

int16_t InspectToggleLinks(const Tmap* map) {
  if (Inspect.linked && Inspect.linktags != LINK_HITAG) {
    // Narrowed, from the same pick: both tags, then its lotag only, then its hitag only.
    Inspect.linktags = Inspect.linktags == LINKS_BOTH ? LINK_LOTAG : LINK_HITAG;
    Inspect.links = FindLinks(map, Inspect.linkfrom, Inspect.linktags);
    Inspect.link = -1;
    return 1;
  }
  if (Inspect.linked || !Inspect.row5.empty()) {
    const bool had = Inspect.linked;
    ClearLinks();
    Inspect.hoverset = false;
    if (had) return 1;
  }
  RecordRef from{RECORD_SPRITE, -1};
  if (Inspect.mode == PICK_SPRITES)
    from = {RECORD_SPRITE, Cursprite};
  else
    from = {Inspect.mode == PICK_WALLS ? RECORD_WALL : RECORD_SECTOR, Inspect.pick};
  if (!RecordExists(map, from)) {
    Inspect.row5 = "nothing picked to link";
    DrawInspectRows(map);
    return 0;
  }
  Inspect.linked = true;
  Inspect.linkfrom = from;
  Inspect.linktags = LINKS_BOTH;
  Inspect.link = -1;
  Inspect.links = FindLinks(map, from, Inspect.linktags);
  return 1;
}

// Only the typed text is cleared; the matches and find line of the last query stay until a new one
// is run.
void InspectOpenPrompt() {
  Inspect.prompt = true;
  Inspect.input.clear();
}

int16_t InspectPromptKey(const Tmap* map, int16_t code) {
  switch (code) {
    case 27:  // Esc closes the prompt only
      Inspect.prompt = false;
      if (Inspect.findline.empty() && Screen.Usinggraph != 0) DrawStripRow(STRIP_ROW_FIND, "", PROMPT_COLOUR);
      break;
    case 13: {
      Inspect.prompt = false;
      const std::string text = Inspect.input;
      return InspectRunQuery(map, text);
    }
    case 8:
      if (!Inspect.input.empty()) Inspect.input.pop_back();
      break;
    default:
      // The bytes of the console: printable ones are typed, anything else is ignored.
      if (code >= 32 && code <= 255 && code != 127 && Inspect.input.size() < PROMPT_MAX)
        Inspect.input.push_back(static_cast<char>(code));
      break;
  }
  DrawInspectRows(map);
  return 0;
}

int16_t InspectRunQuery(const Tmap* map, const std::string& text) {
  const bool had = !Inspect.matches.empty();
  Inspect.matches.clear();
  Inspect.match = -1;
  FindQuery q;
  std::string why;
  if (!ParseFindQuery(text, &q, &why)) {
    Inspect.findline = "bad query: " + why;
  } else if (why = QueryRecordRange(map, q); !why.empty()) {
    Inspect.findline = why;  // plantool's reason for its exit 2
  } else {
    Inspect.matches = FindMatches(map, element, q);
    if (Inspect.matches.empty()) {
      Inspect.findline = "no match";
    } else {
      Inspect.match = 0;
      Inspect.findline = Format("match 1 of %zu", Inspect.matches.size());
      CentreOn(map, Inspect.matches[0]);
      return 1;
    }
  }
  if (had) return 1;
  DrawInspectRows(map);
  return 0;
}

int16_t InspectStepMatch(const Tmap* map, int direction) {
  if (Inspect.linked) {
    // The linked records in the order plantool links lists them; the first n takes the first,
    // the first N the last.
    const auto n = static_cast<int32_t>(Inspect.links.size());
    if (n == 0) return 0;
    if (Inspect.link < 0)
      Inspect.link = direction > 0 ? 0 : n - 1;
    else
      Inspect.link = ((Inspect.link + direction) % n + n) % n;
    CentreOn(map, Inspect.links[static_cast<size_t>(Inspect.link)].ref);
    return 1;
  }
  const auto n = static_cast<int32_t>(Inspect.matches.size());
  if (n == 0) return 0;
  Inspect.match = ((Inspect.match + direction) % n + n) % n;
  Inspect.findline = Format("match %d of %d", static_cast<int>(Inspect.match + 1), static_cast<int>(n));
  CentreOn(map, Inspect.matches[static_cast<size_t>(Inspect.match)]);
  return 1;
}

// ---- Drawing ----

void DrawInspectRows(const Tmap* map) {
  if (!AnyInspection() || Screen.Usinggraph == 0) return;
  const KeepDrawing keep;
  if (Inspect.mode != PICK_SPRITES && Inspect.pick >= 0) {
    const std::vector<std::string> lines = Inspect.mode == PICK_WALLS
                                               ? WallInfoLines(map, Inspect.pick)
                                               : SectorInfoLines(map, Inspect.pick);
    for (size_t i = 0; i < lines.size(); ++i) DrawStripRow(STRIP_ROW_INFO + static_cast<int>(i), lines[i], INFO_COLOUR);
  }
  std::string row5;
  if (Inspect.mode == PICK_WALLS) row5 = "pick: walls";
  if (Inspect.mode == PICK_SECTORS) row5 = "pick: sectors";
  std::string extra = Inspect.linked ? LinkRowText() : Inspect.row5;
  if (!extra.empty()) row5 += (row5.empty() ? "" : "   ") + extra;
  if (!row5.empty()) DrawStripRow(STRIP_ROW_PICK, row5, INFO_COLOUR);
  if (Inspect.prompt) {
    // The end of a long query stays in sight, with the cursor after it.
    DrawStripRow(STRIP_ROW_FIND, StripTail("find: ", Inspect.input + "_"), PROMPT_COLOUR);
  } else if (!Inspect.findline.empty()) {
    DrawStripRow(STRIP_ROW_FIND, Inspect.findline + (Inspect.partial ? "  partial" : ""), PROMPT_COLOUR);
  }
}

void DrawInspectMarks(const Tmap* map) {
  if (!AnyInspection() || Screen.Usinggraph == 0) return;
  const KeepDrawing keep;  // the pen after a redraw keeps the colour the plan's drawing left
  PlanClip clip = BeginPlanClip();
  DrawMarks(map, MARK_COLOUR);
  EndPlanClip(clip);
  if (Inspect.pick >= 0) {
    if (Inspect.mode == PICK_WALLS && ValidWall(map, Inspect.pick)) {
      Mark(map, {RECORD_WALL, Inspect.pick}, Colors.spritebox);
    } else if (Inspect.mode == PICK_SECTORS && Inspect.pick < map->numsectors) {
      ShowSector(&map->sector[static_cast<size_t>(Inspect.pick)], map->wall, map->numwalls);
    }
  }
}

void EraseInspect(const Tmap* map) {
  if (!AnyInspection() || Screen.Usinggraph == 0) return;
  const KeepDrawing keep;
  const PlanClip clip = BeginPlanClip();
  DrawMarks(map, 0);
  EndPlanClip(clip);
  if (Inspect.mode == PICK_WALLS && ValidWall(map, Inspect.pick))
    Mark(map, {RECORD_WALL, Inspect.pick}, 0);
}
