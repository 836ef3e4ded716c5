// Map display: the frame, the plan, the centre mark, the selection box, and clearing.
#pragma once

#include "map/maptypes.h"

// The frame, the plan, the centre mark and the box of the selection (Cursprite), if any.
void DrawScreen(const Tmap* map);
void DisplayMap(const Tmap* map);
void ClearScreen(const Tmap* map);
