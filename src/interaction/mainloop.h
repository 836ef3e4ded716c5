// The main loop: one input code per pass, its command, the pen and the redraw.
#pragma once

#include "map/maptypes.h"

// Runs until Esc. The map may grow (sprite insertion), so it is passed by reference.
void MainLoop(Tmap* map);
