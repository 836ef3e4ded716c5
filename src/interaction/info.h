// The sprite information line under the plan, and the names of the effect types.
#pragma once

#include <cstdint>
#include <string>

#include "map/maptypes.h"

void SpriteInfo(const Tsprite* sprite, int16_t spritenum);
const char* GetSEName(uint16_t setype);
// The two lines SpriteInfo writes, as text (plantool info).
void SpriteInfoText(const Tsprite* sprite, int16_t spritenum, std::string* line1,
                    std::string* line2);
