// The main loop: one input code per pass, its command, the pen and the redraw.
#pragma once

#include "map/maptypes.h"

// Runs until Esc on a view StartView began (and drew first). The map may grow (sprite
// insertion), so it is passed by reference.
void MainLoop(Tmap* map);
