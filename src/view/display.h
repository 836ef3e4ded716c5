// Map display: the frame, the plan, the centre mark, the selection box, and clearing.
#pragma once

#include <cstdint>
#include <vector>

#include "map/maptypes.h"
#include "surface/graph.h"

// The frame, the plan, the centre mark and the box of the selection (Cursprite), if any.
void DrawScreen(const Tmap* map);
void DisplayMap(const Tmap* map);
void ClearScreen(const Tmap* map);

// While the plan is cut at the frame (Screen.clipframe), the surface's clip rectangle is the
// frame's inside between these two, so that nothing of the plan (sprites, the player start's
// star, the selection box, marks) reaches past it; with the classic plan they do nothing.
struct PlanClip {
  bool set;       // a rectangle was set here
  ClipRect was;   // what to put back
};
PlanClip BeginPlanClip();
void EndPlanClip(const PlanClip& clip);

// Walls sector by sector, as the sectors method draws them: from each sector's first wall,
// wallnum steps along point2, visit(wall, its point2 wall) for each. A wall between two
// sectors is visited once for each; neither the wall level nor the one-way neighbour test
// applies. A step that would leave the wall array ends that sector's walk.
template <class Visit>
void WalkSectorWalls(const Tmap* map, Visit&& visit) {
  for (int32_t s = 0; s < map->numsectors; ++s) {
    const Tsector& sec = map->sector[s];
    int32_t w = sec.wallptr;
    for (int32_t k = 0; k < sec.wallnum; ++k) {
      if (!ValidWall(map, w)) break;
      const int32_t n = map->wall[w].point2;
      if (!ValidWall(map, n)) break;
      visit(w, n);
      w = n;
      // Back at the first wall: the rest of the walk goes round the same loop again, and a
      // loop visited again changes nothing. Only the last part-loop, which decides what lies
      // on top, is visited, so a count far larger than the loop costs no time.
      if (w == sec.wallptr) {
        const int32_t loop = k + 1;
        const int32_t left = sec.wallnum - loop;
        k += left - left % loop;
      }
    }
  }
}

// One wall of the sectors method's drawing: the wall and its point2 wall.
struct WallVisit {
  int32_t wall, next;
};
// The visits WalkSectorWalls makes, less those a later visit of the same wall draws over:
// drawn in this order they leave exactly the pixels, and the drawing state, of every visit
// (a wall's pixels depend on the wall alone and each draw overwrites, so only a wall's last
// visit shows, and the last visit of all is kept). Found from the last sector back, a walk
// stops or leaps where the rest of it is known to be visited by later sectors: many sectors
// listing one run, or overlapping parts of one chain, cost about one walk of it, not one each.
std::vector<WallVisit> SectorWallsToDraw(const Tmap* map);
