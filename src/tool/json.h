// JSON text for plantool: the record objects (the text builder itself is platform/json.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map/maptypes.h"
#include "platform/json.h"

// Every field of the record under its field name, in file order, each value of its
// field's type in the file; flag words as their unsigned 16-bit word. One line, no line end.
std::string SectorJson(const Tsector& sector);
std::string WallJson(const Twall& wall);
std::string SpriteJson(const Tsprite& sprite);

// The information line of a sprite as one object: line1, line2 (the two texts), tile
// (picnum, signed), name (the tile's name), lotag and hitag (unsigned, as in the file),
// sector (the raw signed sectnum) and line2_text (what line 2 shows before the sector
// number, or null). Names come from the global table `element`. One line, no line end.
std::string InfoJson(const Tsprite* sprite, int16_t spritenum);
