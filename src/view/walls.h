// Wall and sector drawing: one wall in draw, erase or highlight mode, and the loops over them.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

// Wall modes of ShowWall.
constexpr int16_t WALL_DRAW = 0, WALL_ERASE = 1, WALL_HILITE = 2;
// A mark over the plan (a pick, a link, a find match): solid and thick in the colour last given
// to SetWallMarkColour.
constexpr int16_t WALL_MARK = 3;

void ShowWall(const Twall* wall, const Twall* wall2, int16_t clearing);
void DrawWalls(const Twall* wall, uint16_t numwalls, int16_t walllevel);
void HideWalls(const Twall* wall, uint16_t numwalls);
// The sector's walls are checked against numwalls; a run leaving the array stops there.
void ShowSector(const Tsector* sector, const Twall* walls, uint16_t numwalls);
void HideSector(const Tsector* sector, const Twall* walls, uint16_t numwalls);
// The colour of the next WALL_MARK drawings.
void SetWallMarkColour(int colour);
// Whether ShowWall would draw this wall in the current view, and then the pixels of its ends
// as it draws them (x1, y1, x2, y2; beyond the screen, and beyond 32 bits, when the plan is cut
// at the frame).
bool WallInView(const Twall* wall, const Twall* wall2, int64_t ends[4]);
// Every wall of the sector as a mark in the colour (thick and solid), where the view shows it.
void MarkSector(const Tsector* sector, const Twall* walls, uint16_t numwalls, int colour);
// The walls MarkSector marks: first..end-1, the sector's run cut to the part in the array
// (walls whose point2 is outside the array are then skipped).
void SectorMarkRun(const Tsector* sector, uint16_t numwalls, int32_t* first, int32_t* end);
