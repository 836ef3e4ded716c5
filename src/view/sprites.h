// Sprite and player-start drawing: figures, arrows, the level filter and the selection box.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

void ShowSprite(const Tsprite* sprite, int16_t clearing);
void ShowDirArrow(int16_t x, int16_t y, int16_t ang, int16_t clearing);
void DrawSprites(const Tsprite* sprite, uint16_t numsprites, int16_t spritelevel);
void HideSprites(const Tsprite* sprite, uint16_t numsprites);
void HiLiteSprite(const Tsprite* sprite);
void UnHiLiteSprite(const Tsprite* sprite);
// The selection box in another colour, around a sprite the view shows (a link or find mark).
void MarkSprite(const Tsprite* sprite, int colour);
void ShowPlayerStart(const Tplayerstart* start, int16_t clearing);
