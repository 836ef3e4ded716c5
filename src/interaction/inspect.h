// Inspecting the level in the window: wall and sector picks, tag links, find, and the strip rows they use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interaction/query.h"
#include "map/geometry.h"
#include "map/maptypes.h"

// What the pointer picks. Sprites is the classic hover selection.
enum PickMode : int16_t { PICK_SPRITES = 0, PICK_WALLS = 1, PICK_SECTORS = 2 };

// The longest find query the prompt keeps, in bytes.
constexpr size_t PROMPT_MAX = 200;

// What a hover pick depends on: the pointer's pixel, the view and the modes that decide which
// walls are drawn.
struct HoverKey {
  int16_t x = 0, y = 0;                        // pointer pixel
  int32_t centrex = 0, centrey = 0, scalex = 0, scaley = 0;
  int16_t walllevel = 0, method = 0, clip = 0, mode = 0;
  bool operator==(const HoverKey&) const = default;
};

struct Tinspect {
  PickMode mode = PICK_SPRITES;   // what the pointer picks
  int32_t pick = -1;              // the picked wall or sector (walls and sectors mode); -1 none
  bool linked = false;            // links are shown and hover picking pauses
  RecordRef linkfrom{RECORD_SPRITE, -1};  // the record whose links are shown
  std::vector<Link> links;        // the records linked to it
  uint8_t linktags = LINKS_BOTH;  // which of its tags link (l cycles both, lotag, hitag)
  int32_t link = -1;              // the link n and N stepped to, -1 none yet
  std::string row5;               // a message for row 5 ("nothing picked to link")
  bool prompt = false;            // the find prompt is open and takes every key
  std::string input;              // the prompt's text
  std::vector<RecordRef> matches; // the last query's matches
  int32_t match = -1;             // the current match, -1 none
  std::string findline;           // row 6 when the prompt is closed ("match 1 of 3")
  bool partial = false;           // the last drawing of the marks ran out of its work budget
  // The hover pick is worked out again only when the pointer or the view changed.
  bool hoverset = false;          // hoverkey holds the last hover's inputs
  HoverKey hoverkey;
  // Built once per level, the first time a wall or sector pick needs it.
  const Tmap* gridmap = nullptr;  // the level the fields below describe; null: none yet
  const Twall* gridwall = nullptr;        // its arrays and counts when they were built
  const Tsector* gridsector = nullptr;
  int32_t gridwalls = 0, gridsectors = 0;
  PlanGrid grid;                  // walls and sectors by cell
  std::vector<uint8_t> inwalk;    // per wall: reached by a sector's walk (the sectors method)
};

extern Tinspect Inspect;  // the inspection state of the run

// Back to the state of a run that used no inspection key (tests, reloads).
void ResetInspect();
// Drops what was built for a level (its grid): the level changed or was freed.
void InspectForget();

// ---- What the strip shows ----

// "tag links N: S sprites, W walls, C sectors" ("lotag links", "hitag links" when narrowed).
std::string LinkCountText(const std::vector<Link>& links, uint8_t tags = LINKS_BOTH);

// ---- Picks ----

// Whether the plan as drawn now shows this wall (its level, method, neighbour and view rules).
bool WallDrawnNow(const Tmap* map, int32_t wall);
// The wall the current view draws whose segment between its end pixels is nearest the screen
// pixel (x, y), within 4 pixels, the lowest index on a tie; -1 none.
int32_t WallAtPixel(const Tmap* map, int16_t x, int16_t y);
// The sector whose inside holds the map point; of nested ones, the smallest in area, the
// lowest index on a tie; -1 none. Sectors listing the same run are tested once; the walls
// tested come from the budget (its own when null), and a cut gives the best found before it.
int32_t SectorAtPoint(const Tmap* map, PlanPoint p, WorkBudget* budget = nullptr);

// ---- The window's steps (each gives 1 when the plan must be drawn again) ----

// Tab: sprites -> walls -> sectors -> sprites; drops the pick, the links and the sprite box.
int16_t InspectNextMode(Tmap* map);
// The idle pass in walls or sectors mode: the pick follows the pointer.
int16_t InspectHover(const Tmap* map);
// / and ? in walls or sectors mode: pick what is under the pointer now.
int16_t InspectPickUnderPointer(const Tmap* map);
// Sets the mode and the pick outright (plantool --pick); sprites go through the selection.
int16_t InspectSetPick(Tmap* map, RecordRef ref);
// l: shows the links of the current pick by both tags, then by its lotag only, then by its
// hitag only, then clears them.
int16_t InspectToggleLinks(const Tmap* map);
// f: opens the prompt. Keys while it is open go to InspectPromptKey.
void InspectOpenPrompt();
int16_t InspectPromptKey(const Tmap* map, int16_t code);
// Runs a query as Enter does: marks the matches and centres on the first.
int16_t InspectRunQuery(const Tmap* map, const std::string& text);
// n and N: the next (+1) or previous (-1) match, wrapping, centred; while links show, the
// next or previous linked record instead.
int16_t InspectStepMatch(const Tmap* map, int direction);

// ---- Drawing ----

// What the inspection shows over a freshly drawn plan: the marks and the pick (its strip rows
// are DrawInspectRows). Draws nothing when no inspection key was used.
void DrawInspectMarks(const Tmap* map);
// The marks drawn in black again, before the clear method's erase.
void EraseInspect(const Tmap* map);
// The strip rows the inspection uses, after something cleared the strip (an information line).
void DrawInspectRows(const Tmap* map);
