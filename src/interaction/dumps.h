// Sector, wall and sprite text dumps, field by field, on standard output.
#pragma once

#include "map/maptypes.h"

void ShowSectorTxt(const Tsector* sector);
void ShowWallTxt(const Twall* wall);
// Every sprite field in file order as "name: value ", converted as the wall dump does.
void ShowSpriteTxt(const Tsprite* sprite);
