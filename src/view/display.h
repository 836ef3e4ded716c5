// Map display: the frame, the plan, the centre mark, the selection box, and clearing.
#pragma once

#include "map/maptypes.h"

void DrawScreen(const Tmap* map);
void DisplayMap(const Tmap* map);
void ClearScreen(const Tmap* map);
