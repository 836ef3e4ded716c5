// The sprite information line under the plan, and the names of the effect types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "map/maptypes.h"

void SpriteInfo(const Tsprite* sprite, int16_t spritenum);
const char* GetSEName(uint16_t setype);
// The two lines SpriteInfo writes, as text (plantool info).
void SpriteInfoText(const Tsprite* sprite, int16_t spritenum, std::string* line1,
                    std::string* line2);
// The text line 2 shows for the sprite's tile before the sector number: the effect name
// (tile 1), the respawned tile's name (tile 9, empty when that tile has no name) or the
// start-point text (tile 1405); none for any other tile. The label in front ("SE type: ",
// "Respawns a: ") is not part of it.
std::optional<std::string> SpriteInfoLine2Text(const Tsprite* sprite);
