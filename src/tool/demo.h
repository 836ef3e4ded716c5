// The bundled demo level: a small layout that shows every wall kind and sprite class of the plan.
#pragma once

#include "map/maptypes.h"

// Builds the demo level in memory (release it with MapFree). It fits the
// start-up view around its player start.
Tmap* BuildDemoLevel();
