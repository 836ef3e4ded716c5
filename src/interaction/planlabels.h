// The t key's labels over the plan in the window: sector numbers and tags, then wall numbers too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/maptypes.h"
#include "view/labels.h"

// What t shows: off, sector numbers and non-zero tags, and also wall numbers.
enum LabelMode : int16_t { LABELS_OFF = 0, LABELS_SECTORS = 1, LABELS_WALLS = 2 };

// A label as drawn: its text's top left pixel (8 pixels a character, 8 high).
struct DrawnLabel {
  int32_t x, y;
  int colour;
  std::string text;
};

// The label kinds of a mode, as plantool svg --labels names them (sectors,tags and
// sectors,walls,tags).
LabelKinds LabelModeKinds(LabelMode mode);

// The remembered mode (off when nothing is kept); and the mode kept for the next run.
LabelMode LabelModeSetting();
void KeepLabelMode(LabelMode mode);

// The mode of the run, and the level's labels worked out for it (once per level and mode).
struct Tlabels {
  LabelMode mode = LABELS_OFF;
  const Tmap* map = nullptr;  // the level the labels below describe
  const Twall* wall = nullptr;
  const Tsector* sector = nullptr;
  const Tsprite* sprite = nullptr;
  int32_t walls = 0, sectors = 0, sprites = 0;
  LabelMode made = LABELS_OFF;
  std::vector<PlanLabel> labels;
};
extern Tlabels Labels;

// Back to a run that never pressed t (tests).
void ResetLabels();
// Drops the labels worked out for a level (it was reloaded).
void LabelsForget();

// t: off -> sectors -> walls -> off, remembered. Gives 1: the plan is drawn again.
int16_t CycleLabels();

// The labels the current view shows, in drawing order: those of what the plan draws now
// (walls the view draws, where the wall is at least as long on the screen as its label is
// wide; sprites of the sprite level), wholly inside the plan area, each left out when it would
// overlap one kept before it.
std::vector<DrawnLabel> LabelsInView(const Tmap* map);
// Draws them in the 8x8 font over the plan (with colour 0 instead: erases them), leaving the
// drawing state as it was. Nothing while the mode is off or without a graphics screen.
void DrawLabels(const Tmap* map);
void EraseLabels(const Tmap* map);
