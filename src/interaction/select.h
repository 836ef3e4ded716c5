// Sprite selection: the hit test under the pointer and moving the highlight.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

extern int16_t Cursprite;  // the selected sprite, or -1

int32_t GetSpriteNum(int32_t mapx, int32_t mapy, const Tmap* map);
int16_t SelectSprite(const Tmap* map);
