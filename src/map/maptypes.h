// Level records in memory: the exact byte image of the map file (format version 7).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "map records are read in place and hold little-endian fields");

// Flag records: one 16-bit word, bit fields from the least significant bit up.
// Every field is signed, so a set one-bit field reads as -1.
struct sectorcstat {
  int16_t parallaxed : 1;  // carried
  int16_t sloped : 1;      // tilted ceiling or floor (statistics)
  int16_t xyswap : 1;      // carried
  int16_t compressed : 1;  // carried
  int16_t flipped : 1;     // carried
  int16_t yflipped : 1;    // carried
  int16_t relative : 1;    // carried
  int16_t filler : 9;      // carried
};

struct wallcstat {
  int16_t blocking : 1;            // wall colour
  int16_t twotextures : 1;         // carried
  int16_t textorient : 1;          // carried
  int16_t xflip : 1;               // carried
  int16_t masked : 1;              // wall colour, masked-wall count
  int16_t oneway : 1;              // wall colour and dotted style
  int16_t hitscan : 1;             // thick line
  int16_t translucent : 1;         // carried
  int16_t yflip : 1;               // carried
  int16_t reversetransparent : 1;  // carried
  int16_t reserved : 6;            // carried
};

struct spritecstat {
  int16_t blocking : 1;            // colour, blocking-sprite count
  int16_t transparent : 1;         // carried
  int16_t xflipped : 1;            // carried
  int16_t yflipped : 1;            // carried
  int16_t orientation : 2;         // 1: flat vertical, -2: flat horizontal
  int16_t onesided : 1;            // carried
  int16_t realcentering : 1;       // dotted base line, inherited line style
  int16_t hitscan : 1;             // thick line
  int16_t reversetransparent : 1;  // carried
  int16_t reserved : 5;            // carried
  int16_t invisible : 1;           // carried
};

static_assert(sizeof(sectorcstat) == 2 && sizeof(wallcstat) == 2 && sizeof(spritecstat) == 2);

// The whole flag word, taken as signed (the dumps print it this way).
template <class F>
inline int16_t FlagWord(const F& f) {
  static_assert(sizeof(F) == 2);
  int16_t w;
  std::memcpy(&w, &f, 2);
  return w;
}

// A flag record with the given word.
template <class F>
inline F FlagsOf(uint16_t w) {
  static_assert(sizeof(F) == 2);
  F f;
  std::memcpy(&f, &w, 2);
  return f;
}

// Orientation as its bit pattern (0..3), free of the signed-field reading.
inline unsigned OrientationBits(const spritecstat& c) {
  return (static_cast<uint16_t>(FlagWord(c)) >> 4) & 3u;
}

#pragma pack(push, 1)

struct Tplayerstart {
  int32_t posx;        // x of the player start; the view starts centred here
  int32_t posy;        // y of the player start
  int32_t posz;        // height; carried
  int16_t angle;       // facing, 2048 units to a turn
  int16_t cursectnum;  // sector holding the start; carried
};

struct Tsector {
  int16_t wallptr;          // index of the first wall
  int16_t wallnum;          // number of walls
  int32_t ceilingz;         // ceiling height
  int32_t floorz;           // floor height
  sectorcstat ceilingstat;  // ceiling flags
  sectorcstat floorstat;    // floor flags
  int16_t ceilingpicnum;    // carried
  int16_t ceilingheinum;    // carried
  int8_t ceilingshade;      // carried
  int8_t ceilingpal;        // carried
  int8_t ceilingxpanning;   // carried
  int8_t ceilingypanning;   // carried
  int16_t floorpicnum;      // carried
  int16_t floorheinum;      // carried
  int8_t floorshade;        // carried
  int8_t floorpal;          // carried
  int8_t floorxpanning;     // carried
  int8_t floorypanning;     // carried
  int8_t visibility;        // carried
  int8_t filler;            // carried
  uint16_t lotag;           // carried
  uint16_t hitag;           // carried
  uint16_t extra;           // carried
};

struct Twall {
  int32_t x;           // first point
  int32_t y;           // first point
  int16_t point2;      // wall whose first point ends this wall
  int16_t nextwall;    // same segment seen from the other side, -1 none
  int16_t nextsector;  // sector on the other side, -1 one-sided
  wallcstat cstat;     // flags
  int16_t picnum;      // tile 0: a brown wall
  int16_t overpicnum;  // 560 marks a mirror
  int8_t shade;        // carried
  int8_t pal;          // carried
  int8_t xrepeat;      // carried (signed, unlike the sprite's)
  int8_t yrepeat;      // carried
  int8_t xpanning;     // carried
  int8_t ypanning;     // carried
  uint16_t lotag;      // carried
  uint16_t hitag;      // carried
  uint16_t extra;      // carried
};

struct Tsprite {
  int32_t x;          // position
  int32_t y;          // position
  int32_t z;          // height; carried
  spritecstat cstat;  // flags
  int16_t picnum;     // tile number: colour, shape and name
  int8_t shade;       // carried
  int8_t pal;         // palette; 1 marks a netgame sprite
  int8_t clipdist;    // carried
  int8_t filler;      // carried
  uint8_t xrepeat;    // horizontal size factor
  uint8_t yrepeat;    // vertical size factor
  int8_t xoffset;     // carried
  int8_t yoffset;     // carried
  int16_t sectnum;    // sector holding the sprite
  int16_t statnum;    // carried
  int16_t ang;        // direction, 2048 units to a turn
  int16_t owner;      // carried
  int16_t xvel;       // carried
  int16_t yvel;       // carried
  int16_t zvel;       // carried
  uint16_t lotag;     // tag; effect type of tile 1
  uint16_t hitag;     // tag; respawned tile of tile 9
  uint16_t extra;     // carried
};

#pragma pack(pop)

static_assert(sizeof(Tplayerstart) == 16);
static_assert(sizeof(Tsector) == 40);
static_assert(sizeof(Twall) == 32);
static_assert(sizeof(Tsprite) == 44);
static_assert(offsetof(Tsector, lotag) == 34 && offsetof(Twall, lotag) == 26 &&
              offsetof(Tsprite, lotag) == 38 && offsetof(Tsprite, sectnum) == 24);

// The level in memory (not a file record).
struct Tmap {
  int32_t version;           // format version as read; 7 for this layout
  Tplayerstart playerstart;  // the player start
  uint16_t numsectors;       // records in sector
  Tsector* sector;           // sectors 0 .. numsectors-1
  uint16_t numwalls;         // records in wall
  Twall* wall;               // walls 0 .. numwalls-1
  uint16_t numsprites;       // records in sprite
  Tsprite* sprite;           // sprites 0 .. numsprites-1
};

// Index guards: a map's indices can point anywhere.
inline bool ValidSector(const Tmap* m, int32_t i) { return i >= 0 && i < m->numsectors; }
inline bool ValidWall(const Tmap* m, int32_t i) { return i >= 0 && i < m->numwalls; }
inline bool ValidSprite(const Tmap* m, int32_t i) { return i >= 0 && i < m->numsprites; }
