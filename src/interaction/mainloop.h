// The main loop: one input code per pass, its command, the pen and the redraw.
#pragma once

#include "map/maptypes.h"

// Runs until Esc on a view StartView began (and drew first). The map may grow (sprite
// insertion), so it is passed by reference.
void MainLoop(Tmap* map);
// One pass of the loop: reads one input code, runs its command, the pen and the redraw.
// True when the pass read Esc (the pass still ran to its end). MainLoop is this until true;
// a host that owns the event loop (the web page) calls it once per frame.
bool MainLoopPass(Tmap* map);
