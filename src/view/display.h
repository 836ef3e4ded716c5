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

// One wall of the sectors method's drawing: the wall and its point2 wall.
struct WallVisit {
  int32_t wall, next;
};
// The sectors method's visits (from each sector's first wall, wallnum steps along point2, a
// wall between two sectors once for each, no wall level or one-way test, a step out of the wall
// array ending that sector's walk), less those a later visit of the same wall draws over:
// drawn in this order they leave exactly the pixels, and the drawing state, of every visit
// (a wall's pixels depend on the wall alone and each draw overwrites, so only a wall's last
// visit shows, and the last visit of all is kept). Found from the last sector back, a walk
// stops or leaps where the rest of it is known to be visited by later sectors: many sectors
// listing one run, or overlapping parts of one chain, cost about one walk of it, not one each.
std::vector<WallVisit> SectorWallsToDraw(const Tmap* map);
