// Map display: the frame, the plan (walls, sprites, player start), the centre mark, the box, clearing.
#include "view/display.h"

#include "platform/console.h"
#include "surface/graph.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

// Walls sector by sector: from each sector's first wall, wallnum steps along point2.
// A wall between two sectors is drawn once for each; neither the wall level nor the
// one-way neighbour test applies. A step that would leave the wall array ends that
// sector's walk.
void DrawSectorWalls(const Tmap* map) {
  for (int32_t s = 0; s < map->numsectors; ++s) {
    const Tsector& sec = map->sector[s];
    int32_t w = sec.wallptr;
    for (int32_t k = 0; k < sec.wallnum; ++k) {
      if (!ValidWall(map, w)) break;
      int32_t n = map->wall[w].point2;
      if (!ValidWall(map, n)) break;
      ShowWall(&map->wall[w], &map->wall[n], WALL_DRAW);
      w = n;
      // Back at the first wall: the rest of the walk goes round the same loop again, and a
      // loop drawn again changes no pixel. Only the last part-loop, which decides what lies
      // on top, is drawn, so a count far larger than the loop costs no time.
      if (w == sec.wallptr) {
        int32_t loop = k + 1;
        int32_t left = sec.wallnum - loop;
        k += left - left % loop;
      }
    }
  }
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
  if (Cursprite >= 0 && ValidSprite(map, Cursprite)) HiLiteSprite(&map->sprite[Cursprite]);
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
  DrawSprites(map->sprite, map->numsprites, Screen.spritelevel);
  ShowPlayerStart(&map->playerstart, 0);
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
  HideSprites(map->sprite, map->numsprites);
  ShowPlayerStart(&map->playerstart, 1);
}
