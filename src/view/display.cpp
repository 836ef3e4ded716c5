// Map display: the frame, the plan (walls, sprites, player start), the centre mark, the box, clearing.
#include "view/display.h"

#include <limits>

#include "platform/console.h"
#include "surface/graph.h"
#include "view/sprites.h"
#include "view/view.h"
#include "view/walls.h"

namespace {

void DrawSectorWalls(const Tmap* map) {
  for (const WallVisit& v : SectorWallsToDraw(map)) ShowWall(&map->wall[v.wall], &map->wall[v.next], WALL_DRAW);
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

std::vector<WallVisit> SectorWallsToDraw(const Tmap* map) {
  const size_t numwalls = map->numwalls > 0 ? static_cast<size_t>(map->numwalls) : 0;
  // What the sectors after the one being walked visit: from wall v, the next known[v] visits
  // (ALL: every visit a walk from v can make, as it ends at a broken link) are of walls a later
  // sector visits, and they lead to wall after[v].
  constexpr int32_t ALL = std::numeric_limits<int32_t>::max();
  std::vector<int32_t> known(numwalls, 0), after(numwalls, -1);
  // Where this walk has been: the sector that last reached wall v, and the visits it had left.
  std::vector<int32_t> walk(numwalls, -1), left_at(numwalls, 0);
  std::vector<WallVisit> out;  // sector by sector from the last, each sector's visits in order
  std::vector<size_t> starts;  // where each sector's visits begin in out, the last sector first
  std::vector<std::pair<int32_t, int32_t>> reached;  // this walk's walls, and the visits left there
  for (int32_t s = map->numsectors - 1; s >= 0; --s) {
    starts.push_back(out.size());
    const Tsector& sec = map->sector[s];
    int32_t w = sec.wallptr, left = sec.wallnum;
    bool broken = false;
    reached.clear();
    while (left > 0) {
      if (!ValidWall(map, w)) {
        broken = true;
        break;
      }
      const size_t i = static_cast<size_t>(w);
      if (walk[i] == s) {
        // Round a loop of this walk again: from here the same visits repeat, and only the last
        // part-loop, which decides what lies on top, is visited (whole loops change nothing).
        left %= left_at[i] - left;
        if (left == 0) break;
      }
      walk[i] = s;
      left_at[i] = left;
      reached.emplace_back(w, left);
      const int32_t k = known[i];
      if (k >= left) break;  // the rest is drawn over by later sectors
      if (k > 0) {           // leap over what later sectors draw over
        left -= k;
        w = after[i];
        continue;
      }
      const int32_t n = map->wall[i].point2;
      if (!ValidWall(map, n)) {
        broken = true;
        break;
      }
      out.push_back({w, n});
      w = n;
      --left;
    }
    // From each wall this walk reached, the rest of the walk is visited by this sector, later
    // than every sector still to walk.
    for (const auto& [v, at] : reached) {
      const size_t i = static_cast<size_t>(v);
      if (known[i] == ALL) continue;
      if (broken) {
        known[i] = ALL;
      } else if (at - left > known[i]) {
        known[i] = at - left;
        after[i] = w;
      }
    }
  }
  // The sectors back in their own order.
  std::vector<WallVisit> ordered;
  ordered.reserve(out.size());
  for (size_t i = starts.size(); i-- > 0;) {
    const size_t to = i + 1 < starts.size() ? starts[i + 1] : out.size();
    ordered.insert(ordered.end(), out.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                   out.begin() + static_cast<std::ptrdiff_t>(to));
  }
  return ordered;
}
