// Sprite insertion into the level in memory.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

// Appends a copy of *sprite at index numsprites (the array may move).
void InsertSprite(Tmap* map, const Tsprite* sprite);
// Builds a sprite from tile, tags and position and appends it.
void CreateSprite(Tmap* map, int16_t tilenum, uint16_t lotag, uint16_t hitag, int32_t mapx,
                  int32_t mapy);
// The sector whose wall loop holds (x, y), or -1; bad indices are skipped.
int16_t SectorOfPoint(const Tmap* map, int32_t x, int32_t y);
