// The program driver: start-up, run and shut-down in their fixed order.
#pragma once

#include "map/maptypes.h"

void Init(int argc, char** argv, Tmap** map);
void Exec(Tmap* map);
void Terminate(Tmap* map);
