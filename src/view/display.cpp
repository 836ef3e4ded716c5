// Map display: the frame, the plan (walls, sprites, player start), the centre mark, the box, clearing.
#include "view/display.h"

#include "platform/console.h"
#include "surface/graph.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

void DrawSectorWalls(const Tmap* map) {
  WalkSectorWalls(map, [map](int32_t w, int32_t n) {
    ShowWall(&map->wall[w], &map->wall[n], WALL_DRAW);
  });
}

}  // namespace

void DrawScreen(const Tmap* map) {
  setcolor(7);
  setlinestyle(LS_SOLID, 0, LT_NORM);
  rectangle(Screen.mapleft, Screen.maptop, Screen.mapright, Screen.mapbottom);
  DisplayMap(map);
  setcolor(9);
  setlinestyle(LS_SOLID, 0, LT_NORM);
  // The centre mark: the sums in 16 bits, halved toward zero; (319, 192) on this screen.
  int16_t cx = static_cast<int16_t>(static_cast<int16_t>(Screen.mapleft + Screen.mapright) / 2);
  int16_t cy = static_cast<int16_t>(static_cast<int16_t>(Screen.maptop + Screen.mapbottom) / 2);
  circle(cx, cy, 5);
  // A selection that no longer names a sprite of this map gets no box.
  if (Cursprite >= 0 && ValidSprite(map, Cursprite)) {
    const PlanClip clip = BeginPlanClip();
    HiLiteSprite(&map->sprite[Cursprite]);
    EndPlanClip(clip);
  }
}

void DisplayMap(const Tmap* map) {
  if (Screen.Usinggraph == 0) {
    // Text only: the wall list, the text cursor sent home after each line.
    for (int32_t i = 0; i < map->numwalls; ++i) {
      ConPrintf("Wall %ld -> wall %d\n", static_cast<long>(i), static_cast<int>(map->wall[i].point2));
      ConHome();
      ConPrintf("Wall %d's ", static_cast<int>(i));
    }
    return;
  }
  if (Screen.drawmethod == WALLS) {
    DrawWalls(map->wall, map->numwalls, Screen.walllevel);
  } else if (Screen.drawmethod == SECTORS) {
    DrawSectorWalls(map);
  }
  const PlanClip clip = BeginPlanClip();
  DrawSprites(map->sprite, map->numsprites, Screen.spritelevel);
  ShowPlayerStart(&map->playerstart, 0);
  EndPlanClip(clip);
}

void ClearScreen(const Tmap* map) {
  if (Screen.Usinggraph == 0) return;
  if (Screen.clearmethod == 0) {
    cleardevice();
    return;
  }
  // Erase by drawing again in black with the current view: every wall and sprite,
  // whatever the levels. The frame, centre mark, box and text stay.
  HideWalls(map->wall, map->numwalls);
  const PlanClip clip = BeginPlanClip();
  HideSprites(map->sprite, map->numsprites);
  ShowPlayerStart(&map->playerstart, 1);
  EndPlanClip(clip);
}

PlanClip BeginPlanClip() {
  PlanClip c{false, GetClipRect()};
  if (Screen.clipframe == 0) return c;
  c.set = true;
  SetClipRect(Screen.mapleft + 1, Screen.maptop + 1, Screen.mapright - 1, Screen.mapbottom - 1);
  return c;
}

void EndPlanClip(const PlanClip& clip) {
  if (clip.set) RestoreClipRect(clip.was);
}
