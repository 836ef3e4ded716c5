// Level statistics: gathered once from the loaded level, printed as a report at the end.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

// The counts are 32 bits wide so that levels of more than 32767 records
// never report negative figures; levels of normal size read as before.
struct statstype {
  int32_t numsectors;    // sectors in the map
  int32_t numwalls;      // walls in the map
  int32_t numsprites;    // sprites in the map (as loaded)
  int32_t lofloor;       // least floorz seen
  int32_t hifloor;       // greatest floorz seen
  int32_t loceil;        // least ceilingz seen
  int32_t hiceil;        // greatest ceilingz seen
  int32_t brownwalls;    // walls with picnum 0
  int32_t twosided;      // walls with a sector behind them
  int32_t maskedwalls;   // walls with the masked flag
  int32_t vidscreens;    // sprites of tile 502
  int32_t blocksprites;  // sprites with the blocking flag
  int32_t flatsprites;   // sprites with orientation pattern 01
  int32_t floorsprites;  // sprites with orientation pattern 10
  int32_t vidcameras;    // sprites of tile 621
  int32_t netgames;      // sprites with pal 1
  int32_t startpoints;   // sprites of tile 1405
  int32_t mirrors;       // walls with overpicnum 560
  int32_t tiltsectors;   // sectors with a sloped ceiling or floor
  int16_t fatsprite;     // greatest sprite xrepeat
  int16_t thinsprite;    // least sprite xrepeat
  int16_t tallsprite;    // greatest sprite yrepeat
  int16_t shortsprite;   // least sprite yrepeat
  int32_t democams;      // sprites of tile 1 with lotag 27
};

extern statstype Stats;      // the statistics of the run
extern int32_t Outofrange;  // sectors that failed the range test

void InitStats(const Tmap* map);
void SectorStats(const Tsector* sector);
void WallStats(const Twall* wall);
void SpriteStats(const Tsprite* sprite);
void ShowStats();
// Seeds and gathers over the whole level, in the driver's order.
void GatherStats(const Tmap* map);
