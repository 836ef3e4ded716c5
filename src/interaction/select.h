// Sprite selection: the hit test under the pointer, moving the highlight, and what a new selection shows.
#pragma once

#include <cstdint>

#include "map/maptypes.h"
#include "view/view.h"  // Cursprite, the selection the view draws

int32_t GetSpriteNum(int32_t mapx, int32_t mapy, const Tmap* map);
// The sprite under the pointer's last reading (Mousex, Mousey), or -1.
int32_t SpriteUnderPointer(const Tmap* map);
// Moves the highlight to sprite n (-1, or any number that is no sprite a selection can
// hold: none): the old sprite loses its box and its sector outline, the new one gets its
// box. 1 when the selection changed to a sprite, else 0.
int16_t MoveSelection(const Tmap* map, int32_t n);
// Moves the highlight to the sprite under the pointer (the / key, the hover selection).
int16_t SelectSprite(const Tmap* map);
// What the hover selection shows when the pointer comes onto sprite n: the highlight moved
// to it, and when that selected it anew, its information line and its sector's outline.
// The window and plantool render --select both draw a selection through this. 1 when it did.
int16_t ShowSelection(const Tmap* map, int32_t n);
