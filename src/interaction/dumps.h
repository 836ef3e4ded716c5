// Sector and wall text dumps, field by field, on standard output.
#pragma once

#include "map/maptypes.h"

void ShowSectorTxt(const Tsector* sector);
void ShowWallTxt(const Twall* wall);
