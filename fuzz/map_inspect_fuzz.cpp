// Fuzz target: map file bytes through picks, selection, information lines, links, find queries, the fit and the status line.
#include <cstdint>
#include <string>
#include <vector>

#include "interaction/info.h"
#include "interaction/inspect.h"
#include "interaction/mouseu.h"
#include "interaction/navigate.h"
#include "interaction/overlays.h"
#include "interaction/query.h"
#include "interaction/select.h"
#include "map_fuzz.h"
#include "stats/stats.h"
#include "view/display.h"
#include "view/start.h"
#include "view/view.h"

namespace {

using map_fuzz::Finding;

// Records of each kind the window's inspection runs on: every pick and step draws the plan
// again, which is linear in the records. The lines, links and queries, which need no drawing,
// take the level at its full counts, where record numbers pass 32767.
constexpr uint32_t kInspectRecords = 1024;

// The queries of the help, one of each word.
const char* const kQueries[] = {"tile 0",  "tile 1405",  "name m",     "tag 0",     "lotag 65535",
                                "hitag 1", "sprite 0",   "wall 32767", "sector 1",  "class enemy"};

// Every match of a query names a record of the level.
void Find(const Tmap* map, const char* text) {
  FindQuery query;
  std::string why;
  if (!ParseFindQuery(text, &query, &why)) Finding("a query of the help did not parse");
  for (const RecordRef& r : FindMatches(map, element, query))
    if (!RecordExists(map, r)) Finding("a find match names no record");
}

// A query typed at the prompt, made of the input's last bytes: any text is read or refused
// with a reason, and what it finds is in the level.
void TypedQuery(const Tmap* map, const uint8_t* data, size_t size) {
  // The prompt types the printable bytes and ignores the rest, up to its longest text.
  std::string text;
  for (size_t i = size > PROMPT_MAX ? size - PROMPT_MAX : 0; i < size; ++i)
    if (data[i] >= 32 && data[i] != 127) text.push_back(static_cast<char>(data[i]));
  FindQuery query;
  std::string why;
  if (!ParseFindQuery(text, &query, &why)) {
    if (why.empty()) Finding("a query was refused without a reason");
    return;
  }
  for (const RecordRef& r : FindMatches(map, element, query))
    if (!RecordExists(map, r)) Finding("a find match names no record");
}

// Information lines and links of records at the arrays' ends and at the 16-bit boundary, on
// the whole level.
void LinesAndLinks(const Tmap* map) {
  const int32_t counts[3] = {map->numsprites, map->numwalls, map->numsectors};
  for (int kind = 0; kind < 3; ++kind) {
    for (int32_t i : {int32_t{0}, int32_t{32767}, int32_t{32768}, counts[kind] - 1}) {
      if (i < 0 || i >= counts[kind]) continue;
      const RecordRef r{static_cast<RecordKind>(kind), i};
      for (const Link& l : FindLinks(map, r))
        if (!RecordExists(map, l.ref)) Finding("a link names no record");
      // The wall and sector lines are the strip's; the sprite's two are the classic ones,
      // whatever their width.
      std::vector<std::string> lines;
      if (kind == RECORD_WALL) lines = WallInfoLines(map, i);
      if (kind == RECORD_SECTOR) lines = SectorInfoLines(map, i);
      for (const std::string& line : lines)
        if (line.size() > 78) Finding("an information line is wider than the strip");
      if (kind == RECORD_SPRITE && i <= 32767) {
        std::string l1, l2;
        SpriteInfoText(&map->sprite[i], static_cast<int16_t>(i), &l1, &l2);
      }
    }
  }
}

// Moves the selection to what lies under (x, y), as the main loop's hover does, and writes
// the information line of a selection that stays too (the i key).
void SelectAt(Tmap* map, int16_t x, int16_t y) {
  Mousex = x;
  Mousey = y;
  int16_t changed = ShowSelection(map, SpriteUnderPointer(map));
  if (Cursprite < -1 || (Cursprite >= 0 && !ValidSprite(map, Cursprite)))
    Finding("ShowSelection left Cursprite outside the sprite array");
  if (changed && Cursprite < 0) Finding("ShowSelection reported a change to no sprite");
  if (Cursprite >= 0 && !changed) SpriteInfo(&map->sprite[Cursprite], Cursprite);
}

const int16_t kPixels[][2] = {{0, 0},   {639, 479},       {319, 192},     {320, 240},
                              {-1, -1}, {-32768, -32768}, {32767, 32767}, {5, 379}};

// The pointer onto sprite i, wherever the mapping puts it (low 16 bits, as callers take).
void SelectSprite(Tmap* map, uint32_t i) {
  int32_t sx = MapXScreenX(map->sprite[i].x), sy = MapYScreenY(map->sprite[i].y);
  SelectAt(map, static_cast<int16_t>(static_cast<uint16_t>(sx)),
           static_cast<int16_t>(static_cast<uint16_t>(sy)));
}

void SelectAround(Tmap* map) {
  for (const auto& p : kPixels) SelectAt(map, p[0], p[1]);
  // Onto the first sprites, wherever the mapping puts them (low 16 bits, as callers take).
  for (uint32_t i = 0; i < map->numsprites && i < 6; ++i) SelectSprite(map, i);
}

// The wall and the sector under a screen pixel lie in their arrays.
void PickAt(const Tmap* map, int16_t x, int16_t y) {
  const int32_t w = WallAtPixel(map, x, y);
  if (w < -1 || w >= map->numwalls) Finding("WallAtPixel gave a wall outside the array");
  const int32_t s = SectorAtPoint(map, {ScreenXMapX(x), ScreenYMapY(y)});
  if (s < -1 || s >= map->numsectors) Finding("SectorAtPoint gave a sector outside the array");
}

// The window's inspection on a level of any shape: picks under fixed pixels, the pick and its
// links drawn, a query stepped through, each drawn as the window draws it.
void InspectAround(Tmap* map) {
  ResetInspect();
  for (const auto& p : kPixels) PickAt(map, p[0], p[1]);
  const int32_t counts[3] = {map->numsprites, map->numwalls, map->numsectors};
  for (int kind = 0; kind < 3; ++kind) {
    for (int32_t i : {int32_t{0}, counts[kind] - 1}) {
      if (i < 0) continue;
      if (InspectSetPick(map, {static_cast<RecordKind>(kind), i})) RedrawAll(map);
      if (InspectToggleLinks(map)) RedrawAll(map);
    }
  }
  if (InspectRunQuery(map, "tag 0")) RedrawAll(map);
  if (InspectStepMatch(map, -1)) RedrawAll(map);
  ResetInspect();
  // The whole level in view, cut at the frame, with the status line: on any coordinates the
  // fit stays inside the view's bounds.
  FitView(map);
  if (Screen.scalex < 2 || Screen.scalex > MAXSCALE || Screen.scalex != Screen.scaley)
    Finding("the fit left the scale outside its bounds");
  Screen.clipframe = 1;
  Navigate.status = 1;
  RedrawAll(map);
  for (const auto& p : kPixels)
    if (StatusText(map, p[0], p[1]).size() > 78) Finding("the status line is wider than the strip");
  Screen.clipframe = 0;
  ResetNavigate();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  map_fuzz::Init("map_inspect_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int handle = -1;
  // The lines, the links and one query, which the input chooses, on the whole level.
  Tmap* whole = map_fuzz::LoadInput(data, size, &handle);
  LinesAndLinks(whole);
  constexpr size_t kNumQueries = sizeof kQueries / sizeof kQueries[0];
  Find(whole, kQueries[size ? data[size - 1] % kNumQueries : 0]);
  // The selection of the sprites past 32767 (no selection: it is 16 bits wide), the screen
  // open and the plan not drawn.
  ResetView();
  Screen.Usinggraph = 1;
  InitScreen(&whole->playerstart);
  for (uint32_t i : {uint32_t{32768}, uint32_t{whole->numsprites} - 1})
    if (i > 32767 && i < whole->numsprites) SelectSprite(whole, i);
  map_fuzz::Release(whole, handle);

  Tmap* map = map_fuzz::LoadBounded(data, size, kInspectRecords, &handle);
  ConHome();  // the text cursor of the last input would move this one's text
  ResetStats();
  ResetInput();
  for (const char* text : kQueries) Find(map, text);
  TypedQuery(map, data, size);
  StartView(map);
  ResetInspect();  // what the last input's level built is not this one's
  SelectAround(map);
  InspectAround(map);
  // The views the selection and the inspection meet most: far out, and close on the first
  // sprite.
  for (int i = 0; i < 300; ++i) ZoomOut();
  SelectAround(map);
  if (map->numsprites) {
    Screen.centrex = map->sprite[0].x;
    Screen.centrey = map->sprite[0].y;
  }
  for (int i = 0; i < 40; ++i) ZoomIn();
  DrawScreen(map);
  SelectAround(map);
  InspectAround(map);
  map_fuzz::Release(map, handle);
  return 0;
}
