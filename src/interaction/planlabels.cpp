// The t key's labels over the plan in the window: sector numbers and tags, then wall numbers too.
#include "interaction/planlabels.h"

#include <algorithm>

#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "platform/settings.h"
#include "surface/graph.h"
#include "view/kinds.h"
#include "view/view.h"
#include "view/walls.h"

Tlabels Labels;

namespace {

constexpr int32_t GLYPH = 8;  // the font's cell, square
constexpr int64_t CELL = 16;  // pixels a side of the cells the overlap test files labels under
// The remembered settings: on, and with wall numbers.
constexpr const char* KEY_LABELS = "labels";
constexpr const char* KEY_LABEL_WALLS = "labels.walls";

// The pixel of a map axis value when it lies within 32 bits of the centre (else false: it is
// far off the screen, and the plan's own 32-bit mapping would wrap it).
bool Pixel(int32_t v, int32_t centre, bool xaxis, int64_t* p) {
  const int64_t d = int64_t{v} - centre;
  if (d < INT32_MIN || d > INT32_MAX) return false;
  *p = xaxis ? MapXScreenX(v) : MapYScreenY(v);
  return true;
}

// The level's labels for the mode, worked out again only when the level or the mode changed.
const std::vector<PlanLabel>& LevelLabelsNow(const Tmap* map) {
  Tlabels& l = Labels;
  if (l.map != map || l.wall != map->wall || l.sector != map->sector || l.sprite != map->sprite ||
      l.walls != map->numwalls || l.sectors != map->numsectors || l.sprites != map->numsprites ||
      l.made != l.mode) {
    l.labels = LevelLabels(map, LabelModeKinds(l.mode));
    l.map = map;
    l.wall = map->wall;
    l.sector = map->sector;
    l.sprite = map->sprite;
    l.walls = map->numwalls;
    l.sectors = map->numsectors;
    l.sprites = map->numsprites;
    l.made = l.mode;
  }
  return l.labels;
}

// Whether the plan as drawn now shows the record a label belongs to, and for a wall, whether
// the wall is long enough on the screen to be told apart by its label.
bool Shown(const Tmap* map, const PlanLabel& label, int64_t width) {
  if (label.record == LABEL_SPRITE) return Screen.spritelevel >= SpriteLevelOf(map->sprite[label.index]);
  if (label.record != LABEL_WALL) return true;
  // A pair's label stands for both sides: either drawn shows it.
  if (!WallDrawnNow(map, label.index) && !(label.other >= 0 && WallDrawnNow(map, label.other))) return false;
  const Twall& w = map->wall[label.index];
  int64_t ends[4];
  WallInView(&w, &map->wall[w.point2], ends);
  const int64_t dx = ends[2] - ends[0], dy = ends[3] - ends[1];
  return std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) >= width;
}

void Draw(const Tmap* map, bool erase) {
  if (Labels.mode == LABELS_OFF || Screen.Usinggraph == 0) return;
  const std::vector<DrawnLabel> shown = LabelsInView(map);
  const int was = getcolor();
  HideMouse();  // nests: the redraw has it hidden already
  for (const DrawnLabel& d : shown) {
    setcolor(erase ? 0 : d.colour);
    outtextxy(d.x, d.y, d.text.c_str());
  }
  ShowMouse();
  setcolor(was);
}

}  // namespace

LabelKinds LabelModeKinds(LabelMode mode) {
  LabelKinds k;
  k.sectors = mode != LABELS_OFF;
  k.tags = mode != LABELS_OFF;
  k.walls = mode == LABELS_WALLS;
  return k;
}

LabelMode LabelModeSetting() {
  if (!SettingGetBool(KEY_LABELS, false)) return LABELS_OFF;
  return SettingGetBool(KEY_LABEL_WALLS, false) ? LABELS_WALLS : LABELS_SECTORS;
}

void KeepLabelMode(LabelMode mode) {
  SettingSetBool(KEY_LABELS, mode != LABELS_OFF);
  SettingSetBool(KEY_LABEL_WALLS, mode == LABELS_WALLS);
}

void ResetLabels() { Labels = Tlabels{}; }

void LabelsForget() {
  Labels.map = nullptr;
  Labels.labels.clear();
}

int16_t CycleLabels() {
  Labels.mode = static_cast<LabelMode>((Labels.mode + 1) % 3);
  KeepLabelMode(Labels.mode);
  return 1;
}

std::vector<DrawnLabel> LabelsInView(const Tmap* map) {
  std::vector<DrawnLabel> out;
  if (Labels.mode == LABELS_OFF) return out;
  LabelSpace kept = MakeLabelSpace(CELL, Screen.maxx + 1, Screen.maxy + 1);
  for (const PlanLabel& l : LevelLabelsNow(map)) {
    const int64_t width = GLYPH * static_cast<int64_t>(l.text.size());
    int64_t px = 0, py = 0;
    if (!Pixel(l.at.x, Screen.centrex, true, &px) || !Pixel(l.at.y, Screen.centrey, false, &py)) continue;
    const int64_t left = l.centred ? px - width / 2 : px + SpriteLabelGap(l.xrepeat, Screen.spritewidth);
    const LabelBox r{left, py - GLYPH / 2, left + width - 1, py - GLYPH / 2 + GLYPH - 1};
    // Wholly inside the plan area, the frame's own lines left alone.
    if (r.left <= Screen.mapleft || r.right >= Screen.mapright || r.top <= Screen.maptop ||
        r.bottom >= Screen.mapbottom)
      continue;
    // (the overlap first: it leaves out most labels of a crowded view, and costs least)
    if (!LabelFree(kept, r) || !Shown(map, l, width)) continue;
    LabelKeep(&kept, r);
    out.push_back({static_cast<int32_t>(r.left), static_cast<int32_t>(r.top), l.colour, l.text});
  }
  return out;
}

void DrawLabels(const Tmap* map) { Draw(map, false); }

void EraseLabels(const Tmap* map) { Draw(map, true); }
