// The information lines under the plan: the sprite's two, the wall's and the sector's four, and the effect names.
#pragma once

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "interaction/strip.h"
#include "map/maptypes.h"
#include "platform/json.h"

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

// ---- The wall and sector lines (each at most the strip's width, never wrapped) ----

// One field of an information line as the line shows it.
struct InfoPiece {
  std::string sep;    // what stands before it when something precedes it on its line
  std::string text;   // "length 512", "blocking", or a tile name's bytes
  bool name = false;  // a tile name: the one kind of piece that may be shortened
};

// A wall's or a sector's information: the pieces of its four lines, and every field whole as
// its own JSON value (the `fields` object of plantool info --json).
struct InfoRecord {
  std::vector<std::vector<InfoPiece>> lines;
  JsonObject fields;
};

// One laid-out line: its text, and whether every piece of it is there whole.
struct InfoLine {
  std::string text;
  bool whole = true;
};

// The information of a wall or a sector (names from the table of the run); no lines for a
// record outside its array. sprites: how many sprites have this sector as their sectnum, when
// the caller counted them for every sector at once (-1: counted here, a pass over the sprites).
// fields: false leaves `fields` empty (the lines alone).
InfoRecord WallInfo(const Tmap* map, int32_t wall, bool fields = true);
InfoRecord SectorInfo(const Tmap* map, int32_t sector, int32_t sprites = -1, bool fields = true);
// The lines in at most `columns` columns each: the pieces in order, the first that does not fit
// left out whole with everything after it on its line; then the tile names, in order, in the
// room the other kept pieces leave, each shortened there with its last kept character replaced
// by '~' (left out when not even one character and the '~' fit). Numbers and flag names are
// never cut.
std::vector<InfoLine> LayOutInfo(const InfoRecord& info, size_t columns);

// The four information lines of a wall or a sector as the strip shows them (`columns` wide).
std::vector<std::string> WallInfoLines(const Tmap* map, int32_t wall,
                                       size_t columns = StripColumns());
std::vector<std::string> SectorInfoLines(const Tmap* map, int32_t sector, int32_t sprites = -1,
                                         size_t columns = StripColumns());
