// Wall and sector drawing: one wall in draw, erase or highlight mode, and the loops over them.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

// Wall modes of ShowWall.
constexpr int16_t WALL_DRAW = 0, WALL_ERASE = 1, WALL_HILITE = 2;

void ShowWall(const Twall* wall, const Twall* wall2, int16_t clearing);
void DrawWalls(const Twall* wall, uint16_t numwalls, int16_t walllevel);
void HideWalls(const Twall* wall, uint16_t numwalls);
// The sector's walls are checked against numwalls; a run leaving the array stops there.
void ShowSector(const Tsector* sector, const Twall* walls, uint16_t numwalls);
void HideSector(const Tsector* sector, const Twall* walls, uint16_t numwalls);
