// Named tile numbers, tags, palettes and flag bits that the plan, report and info line single out.
#pragma once

#include <cstdint>

// ---- Tile numbers (a sprite's picnum, a wall's picnum or overpicnum) ----

// A wall of this picnum is untextured: the report's brown walls.
constexpr int16_t TILE_BROWN_WALL = 0;
constexpr int16_t TILE_EFFECT = 1;   // effect marker: its lotag is the effect type
constexpr int16_t TILE_RESPAWN = 9;  // respawn marker: its hitag is the tile it brings back
// Tiles up to this one take the effect colour; only those below it are effects for the sprite
// level filter (tile 10 shows from level 1 in the effect colour, as it always did).
constexpr int16_t TILE_EFFECT_COLOUR_LAST = 10;
constexpr int16_t TILE_ITEM_FIRST = 21;  // items: tiles 21..61 ...
constexpr int16_t TILE_ITEM_LAST = 61;
constexpr int16_t TILE_ITEM_EXTRA = 100;  // ... and this one
constexpr int16_t TILE_KEYCARD = 60;      // an item drawn as a filled bar coloured by its palette
constexpr int16_t TILE_VIDEO_SCREEN = 502;
constexpr int16_t TILE_MIRROR = 560;  // as a wall's overpicnum
constexpr int16_t TILE_VIDEO_CAMERA = 621;
constexpr int16_t TILE_SEENINE = 1247;  // an effect of its own colour, always thick
constexpr int16_t TILE_RAT = 1267;
constexpr int16_t TILE_START_POINT = 1405;  // a multi-player start point
constexpr int16_t TILE_ENEMY_FIRST = 1680;  // enemies: tiles 1680..2809
constexpr int16_t TILE_ENEMY_LAST = 2809;

// ---- Tag values and palettes ----

constexpr uint16_t EFFECT_TELEPORTER = 7;    // effect type drawn with a circle
constexpr uint16_t EFFECT_DEMO_CAMERA = 27;  // effect type the report counts
constexpr uint16_t EFFECT_TYPES = 37;        // types 0..36 have a name; the rest are unknown
constexpr uint16_t INSERT_LOTAG = 181;  // the tags of a sprite inserted with the 8 key
constexpr uint16_t INSERT_HITAG = 14;
constexpr uint16_t START_COOP = 1;  // lotag of a co-op TILE_START_POINT; any other is deathmatch
constexpr int8_t PAL_NETGAME = 1;   // a sprite of this palette is there in netgames only
constexpr int8_t PAL_KEYCARD_BLUE = 0;  // the palettes of a TILE_KEYCARD
constexpr int8_t PAL_KEYCARD_RED = 21;
constexpr int8_t PAL_KEYCARD_YELLOW = 23;

// ---- Flag words (cstat), as bits of the whole 16-bit word ----

constexpr uint16_t SECTOR_SLOPED = 0x0002;  // ceilingstat or floorstat: tilted

constexpr uint16_t WALL_BLOCKING = 0x0001;
constexpr uint16_t WALL_MASKED = 0x0010;
constexpr uint16_t WALL_ONEWAY = 0x0020;
constexpr uint16_t WALL_HITSCAN = 0x0040;

constexpr uint16_t SPRITE_BLOCKING = 0x0001;
constexpr uint16_t SPRITE_FLAT_VERTICAL = 0x0010;    // orientation pattern 01: standing flat
constexpr uint16_t SPRITE_FLAT_HORIZONTAL = 0x0020;  // orientation pattern 10: lying flat
constexpr uint16_t SPRITE_ORIENTATION = 0x0030;      // both bits (pattern 11 is neither flat)
constexpr uint16_t SPRITE_REALCENTRE = 0x0080;
constexpr uint16_t SPRITE_HITSCAN = 0x0100;

// The flat orientation patterns as OrientationBits gives them.
constexpr unsigned ORIENT_FLAT_VERTICAL = SPRITE_FLAT_VERTICAL >> 4;
constexpr unsigned ORIENT_FLAT_HORIZONTAL = SPRITE_FLAT_HORIZONTAL >> 4;
