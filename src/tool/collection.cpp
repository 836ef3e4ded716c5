// Generating the sample collection: a grid of rooms joined by corridors, doors and stairs, with sprites.
#include "tool/collection.h"

#include <algorithm>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "map/mapbuild.h"
#include "map/mapio.h"
#include "map/tiles.h"
#include "platform/outfile.h"

namespace {

// The grid's pitch and the sizes of what is laid on it, in map units.
constexpr int32_t CELL = 8192;
constexpr int32_t ROOM_MIN_HALF = 2048, ROOM_MAX_HALF = 3584;
constexpr int32_t CORRIDOR_HALF = 512;  // corridors are 1024 wide
constexpr int32_t DOOR_DEPTH = 256;
constexpr int32_t STEP_HEIGHT = 1024;
constexpr int32_t ROOM_HEIGHT = 16384, TALL_ROOM_HEIGHT = 32768, CORRIDOR_HEIGHT = 12288;
constexpr int16_t MAX_GRID = 64;

// Textures of walls, floors and ceilings, and the switch (invented numbers, not special tiles).
constexpr int16_t T_STONE = 200, T_METAL = 210, T_BRICK = 220, T_DOORPANEL = 230, T_SWITCH = 240,
                  T_FLOOR = 300, T_CEILING = 310, T_STEP = 320, T_GRASS = 330, T_SKY = 340;
constexpr int16_t T_POSTER = 1100;
constexpr int32_t POSTER_GAP = 48;     // a flat sprite stands this far off its wall
constexpr int16_t FACING_SOUTH = 512;  // angle units: 2048 a turn
constexpr uint16_t DOOR_EFFECT = 20;  // the door sectors' lotag
constexpr uint16_t FIRST_LINK_TAG = 100;  // door and switch pairs share a hitag from here

// A deterministic choice maker: 32-bit xorshift, every wrap explicit.
struct Dice {
  uint32_t state;
  uint32_t Next() {
    state ^= static_cast<uint32_t>(state << 13);
    state ^= state >> 17;
    state ^= static_cast<uint32_t>(state << 5);
    return state;
  }
  int32_t Range(int32_t lo, int32_t hi) {  // lo..hi inclusive
    return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1));
  }
  bool Chance(uint32_t percent) { return Next() % 100u < percent; }
};

enum Shape : uint8_t { SHAPE_RECT, SHAPE_CHAMFER, SHAPE_PILLARED, SHAPE_COURTYARD };

struct RoomPlace {
  bool used = false;
  int32_t cx = 0, cy = 0, hw = 0, hh = 0;  // centre and half sizes
  int32_t floorz = 0;
  Shape shape = SHAPE_RECT;
  int16_t sector = -1;
  int16_t walltile = T_STONE;
  // Where corridors meet its sides: east, south, west, north.
  bool door[4] = {false, false, false, false};
};

enum Side : uint8_t { EAST, SOUTH, WEST, NORTH };

// The room's loop, clockwise on the screen (map y grows downward), with the two points of
// each side where a corridor meets it, so that the walls there pair up with the corridor's.
std::vector<MapPoint> RoomLoop(const RoomPlace& r) {
  const int32_t x0 = r.cx - r.hw, x1 = r.cx + r.hw, y0 = r.cy - r.hh, y1 = r.cy + r.hh;
  const int32_t cut = r.shape == SHAPE_CHAMFER ? std::min(r.hw, r.hh) / 3 : 0;
  std::vector<MapPoint> p;
  auto corner = [&](int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2) {
    if (cut == 0) {
      p.push_back({x, y});
    } else {
      p.push_back({x + dx1 * cut, y + dy1 * cut});
      p.push_back({x + dx2 * cut, y + dy2 * cut});
    }
  };
  corner(x0, y0, 0, 1, 1, 0);  // north-west: from the west side onto the north side
  if (r.door[NORTH]) {
    p.push_back({r.cx - CORRIDOR_HALF, y0});
    p.push_back({r.cx + CORRIDOR_HALF, y0});
  }
  corner(x1, y0, -1, 0, 0, 1);
  if (r.door[EAST]) {
    p.push_back({x1, r.cy - CORRIDOR_HALF});
    p.push_back({x1, r.cy + CORRIDOR_HALF});
  }
  corner(x1, y1, 0, -1, -1, 0);
  if (r.door[SOUTH]) {
    p.push_back({r.cx + CORRIDOR_HALF, y1});
    p.push_back({r.cx - CORRIDOR_HALF, y1});
  }
  corner(x0, y1, 1, 0, 0, -1);
  if (r.door[WEST]) {
    p.push_back({x0, r.cy + CORRIDOR_HALF});
    p.push_back({x0, r.cy - CORRIDOR_HALF});
  }
  return p;
}

// A rectangle's loop: clockwise for a sector, counter-clockwise for an inner loop.
std::vector<MapPoint> Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool clockwise) {
  if (clockwise) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

int16_t AddSector(Tmap* map, const std::vector<MapPoint>& loop, int32_t floorz, int32_t ceilingz,
                  int16_t walltile) {
  const int s = MapAddSector(map, loop.data(), static_cast<int>(loop.size()), floorz, ceilingz);
  Tsector& sec = map->sector[s];
  sec.floorpicnum = T_FLOOR;
  sec.ceilingpicnum = T_CEILING;
  sec.visibility = 8;
  for (int k = 0; k < sec.wallnum; ++k) map->wall[sec.wallptr + k].picnum = walltile;
  return static_cast<int16_t>(s);
}

void AddLoop(Tmap* map, const std::vector<MapPoint>& loop, int16_t walltile) {
  const uint16_t first = map->numwalls;
  MapAddLoop(map, loop.data(), static_cast<int>(loop.size()));
  for (uint16_t w = first; w < map->numwalls; ++w) map->wall[w].picnum = walltile;
}

// A sprite of one of the classes the plan tells apart.
struct SpriteKind {
  int16_t picnum;
  uint16_t cstat, lotag;
  int8_t pal;
  uint8_t repeat;
};
// clang-format off
const SpriteKind kKinds[] = {
    {22, 0, 0, 0, 32},                    // a weapon (item)
    {45, 0, 0, 0, 32},                    // ammunition (item)
    {40, 0, 0, 0, 32},                    // a medkit (item)
    {1680, 0, 0, 0, 40},                  // a guard (enemy)
    {1820, 0, 0, 0, 48},                  // a trooper (enemy)
    {2000, 0, 0, 0, 64},                  // a brute (enemy)
    {TILE_RAT, 0, 0, 0, 32},
    {1238, SPRITE_BLOCKING, 0, 0, 48},    // a barrel
    {900, 0, 0, 0, 40},                   // a plant (plain)
    {1300, SPRITE_REALCENTRE, 0, 0, 48},  // a lamp (plain)
    {1150, SPRITE_FLAT_HORIZONTAL, 0, 0, 96},  // a floor emblem
    {21, 0, 0, PAL_NETGAME, 32},          // a netgame weapon
    {TILE_EFFECT, 0, 3, 0, 64},           // a light effect
    {TILE_SEENINE, 0, 0, 0, 64},
    {TILE_VIDEO_CAMERA, 0, 0, 0, 32},
};
// clang-format on

struct Builder {
  Tmap* map;
  Dice dice;
  uint16_t next_tag = FIRST_LINK_TAG;

  void Sprite(int16_t picnum, int32_t x, int32_t y, int16_t sector, uint16_t cstat = 0, uint16_t lotag = 0,
              uint16_t hitag = 0, int8_t pal = 0, uint8_t repeat = 64) {
    Tsprite s = MapSprite(picnum, x, y);
    s.z = map->sector[sector].floorz;
    s.sectnum = sector;
    s.ang = static_cast<int16_t>(dice.Range(0, 7) * 256);
    s.cstat = FlagsOf<spritecstat>(cstat);
    s.lotag = lotag;
    s.hitag = hitag;
    s.pal = pal;
    s.xrepeat = repeat;
    s.yrepeat = repeat;
    s.clipdist = 32;
    MapAddSprite(map, s);
  }

  // The wall of the sector that starts at (x, y), or null.
  Twall* WallAt(int16_t sector, int32_t x, int32_t y) {
    const Tsector& s = map->sector[sector];
    for (int k = 0; k < s.wallnum; ++k) {
      Twall& w = map->wall[s.wallptr + k];
      if (w.x == x && w.y == y) return &w;
    }
    return nullptr;
  }
};

// A corridor from a to b along one axis: a plain run, a door between two runs, or stairs.
// Its sectors are rectangles that share their ends; the first and last meet the rooms' sides.
void Corridor(Builder* b, RoomPlace* a, RoomPlace* z, bool across) {
  // across: a is west of z; else a is north of z.
  const int32_t from = across ? a->cx + a->hw : a->cy + a->hh;
  const int32_t to = across ? z->cx - z->hw : z->cy - z->hh;
  const int32_t mid = across ? a->cy : a->cx;
  auto rect = [&](int32_t p0, int32_t p1) {
    return across ? Box(p0, mid - CORRIDOR_HALF, p1, mid + CORRIDOR_HALF, true)
                  : Box(mid - CORRIDOR_HALF, p0, mid + CORRIDOR_HALF, p1, true);
  };
  const int32_t rise = z->floorz - a->floorz;
  const int16_t tile = b->dice.Chance(50) ? T_METAL : T_BRICK;
  if (rise != 0) {
    // Stairs: one small sector per step, the floor moving a step at a time.
    const int32_t steps = std::max<int32_t>(2, (rise < 0 ? -rise : rise) / STEP_HEIGHT);
    const int32_t len = to - from;
    for (int32_t i = 0; i < steps; ++i) {
      const int32_t p0 = from + len * i / steps, p1 = from + len * (i + 1) / steps;
      const int32_t floorz = a->floorz + rise * (i + 1) / (steps + 1);
      const int16_t s = AddSector(b->map, rect(p0, p1), floorz,
                                  std::min(a->floorz, z->floorz) - CORRIDOR_HEIGHT, tile);
      b->map->sector[s].floorpicnum = T_STEP;
    }
    return;
  }
  if (b->dice.Chance(45)) {
    // A door halfway, closed (its ceiling on its floor), and a switch on the near room's wall
    // beside the corridor, linked to it by a shared hitag.
    const int32_t d0 = (from + to) / 2 - DOOR_DEPTH / 2, d1 = d0 + DOOR_DEPTH;
    AddSector(b->map, rect(from, d0), a->floorz, a->floorz - CORRIDOR_HEIGHT, tile);
    const int16_t door = AddSector(b->map, rect(d0, d1), a->floorz, a->floorz, T_DOORPANEL);
    AddSector(b->map, rect(d1, to), a->floorz, a->floorz - CORRIDOR_HEIGHT, tile);
    const uint16_t tag = b->next_tag++;
    b->map->sector[door].lotag = DOOR_EFFECT;
    b->map->sector[door].hitag = tag;
    // The room's wall that ends where the corridor begins: the switch is on it.
    const int32_t sx = across ? from : mid - CORRIDOR_HALF, sy = across ? mid + CORRIDOR_HALF : from;
    if (Twall* w = b->WallAt(a->sector, sx, sy)) {
      w->picnum = T_SWITCH;
      w->hitag = tag;
    }
    return;
  }
  AddSector(b->map, rect(from, to), a->floorz, a->floorz - CORRIDOR_HEIGHT, tile);
}

}  // namespace

const std::vector<CollectionPlan>& CollectionPlans() {
  static const std::vector<CollectionPlan> plans = {
      {"outpost.map", 0x1F2E3D4Cu, 3, 2},  {"cistern.map", 0x2A3B4C5Du, 3, 3},
      {"quarry.map", 0x35465768u, 4, 3},   {"archive.map", 0x4B5C6D7Eu, 4, 4},
      {"foundry.map", 0x5C6D7E8Fu, 5, 4},  {"barracks.map", 0x6D7E8F90u, 6, 4},
      {"cloister.map", 0x7E8F90A1u, 6, 5}, {"citadel.map", 0x8F90A1B2u, 7, 6},
  };
  return plans;
}

Tmap* BuildCollectionLevel(const CollectionPlan& plan) {
  const int16_t cols = std::clamp<int16_t>(plan.cols, 1, MAX_GRID), rows = std::clamp<int16_t>(plan.rows, 1, MAX_GRID);
  Builder b{MapNew(), Dice{plan.seed | 1u}};
  std::vector<RoomPlace> grid(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  auto at = [&](int32_t c, int32_t r) -> RoomPlace& { return grid[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)]; };

  // Which places hold a room: a walk from the first place, so that every room can be reached.
  struct Link {
    int32_t c, r;
    bool across;
  };
  std::vector<Link> links;
  const int32_t want = std::max<int32_t>(2, cols * rows * 3 / 4);
  at(0, 0).used = true;
  std::vector<std::pair<int32_t, int32_t>> open{{0, 0}};
  int32_t placed = 1;
  for (int guard = 0; placed < want && guard < 64 * cols * rows; ++guard) {
    const auto [c, r] = open[static_cast<size_t>(b.dice.Range(0, static_cast<int32_t>(open.size()) - 1))];
    const int dir = b.dice.Range(0, 3);
    const int32_t nc = c + (dir == EAST) - (dir == WEST), nr = r + (dir == SOUTH) - (dir == NORTH);
    if (nc < 0 || nr < 0 || nc >= cols || nr >= rows || at(nc, nr).used) continue;
    at(nc, nr).used = true;
    open.push_back({nc, nr});
    ++placed;
    if (dir == EAST || dir == WEST) links.push_back({std::min(c, nc), r, true});
    else links.push_back({c, std::min(r, nr), false});
  }
  // A few more links between neighbours, so that there are loops to walk round.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      if (!at(c, r).used) continue;
      const bool east = c + 1 < cols && at(c + 1, r).used, south = r + 1 < rows && at(c, r + 1).used;
      auto has = [&](int32_t lc, int32_t lr, bool across) {
        return std::any_of(links.begin(), links.end(), [&](const Link& l) { return l.c == lc && l.r == lr && l.across == across; });
      };
      if (east && !has(c, r, true) && b.dice.Chance(25)) links.push_back({c, r, true});
      if (south && !has(c, r, false) && b.dice.Chance(25)) links.push_back({c, r, false});
    }

  // The rooms' sizes, heights and shapes; one courtyard in the middle of the level.
  int32_t courtyard = -1;
  {
    int32_t best = -1;
    for (int32_t i = 0; i < cols * rows; ++i) {
      if (!grid[static_cast<size_t>(i)].used) continue;
      const int32_t c = i % cols, r = i / cols;
      const int32_t d = std::abs(2 * c - (cols - 1)) + std::abs(2 * r - (rows - 1));
      if (best < 0 || d < best) {
        best = d;
        courtyard = i;
      }
    }
  }
  const int16_t walltiles[] = {T_STONE, T_BRICK, T_METAL};
  for (int32_t i = 0; i < cols * rows; ++i) {
    RoomPlace& p = grid[static_cast<size_t>(i)];
    if (!p.used) continue;
    p.cx = (i % cols) * CELL;
    p.cy = (i / cols) * CELL;
    p.hw = b.dice.Range(ROOM_MIN_HALF / 256, ROOM_MAX_HALF / 256) * 256;
    p.hh = b.dice.Range(ROOM_MIN_HALF / 256, ROOM_MAX_HALF / 256) * 256;
    p.floorz = b.dice.Range(-2, 2) * STEP_HEIGHT * 2;
    p.walltile = walltiles[b.dice.Range(0, 2)];
    const int32_t roll = b.dice.Range(0, 9);
    p.shape = i == courtyard ? SHAPE_COURTYARD : roll < 5 ? SHAPE_RECT : roll < 8 ? SHAPE_CHAMFER : SHAPE_PILLARED;
    if (i == courtyard) p.hw = p.hh = ROOM_MAX_HALF;
  }
  for (const Link& l : links) {
    at(l.c, l.r).door[l.across ? EAST : SOUTH] = true;
    at(l.c + l.across, l.r + !l.across).door[l.across ? WEST : NORTH] = true;
  }

  // The rooms, each followed at once by its inner loops, then what lies inside them.
  for (int32_t i = 0; i < cols * rows; ++i) {
    RoomPlace& p = grid[static_cast<size_t>(i)];
    if (!p.used) continue;
    const int32_t height = p.shape == SHAPE_COURTYARD ? TALL_ROOM_HEIGHT : ROOM_HEIGHT;
    p.sector = AddSector(b.map, RoomLoop(p), p.floorz, p.floorz - height, p.walltile);
    if (p.shape == SHAPE_PILLARED) {
      // Four pillars: loops of the room with nothing inside them.
      for (int k = 0; k < 4; ++k) {
        const int32_t px = p.cx + (k % 2 ? 1 : -1) * p.hw / 2, py = p.cy + (k / 2 ? 1 : -1) * p.hh / 2;
        AddLoop(b.map, Box(px - 256, py - 256, px + 256, py + 256, false), T_STONE);
      }
    } else if (p.shape == SHAPE_COURTYARD) {
      // The open yard: a sector nested in the hall round it, and a pool nested in the yard.
      const int32_t yw = p.hw / 2, yh = p.hh / 2;
      AddLoop(b.map, Box(p.cx - yw, p.cy - yh, p.cx + yw, p.cy + yh, false), T_STONE);
      const int16_t yard = AddSector(b.map, Box(p.cx - yw, p.cy - yh, p.cx + yw, p.cy + yh, true), p.floorz,
                                     p.floorz - TALL_ROOM_HEIGHT, T_STONE);
      b.map->sector[yard].floorpicnum = T_GRASS;
      b.map->sector[yard].ceilingpicnum = T_SKY;
      AddLoop(b.map, Box(p.cx - yw / 3, p.cy - yh / 3, p.cx + yw / 3, p.cy + yh / 3, false), T_STONE);
      AddSector(b.map, Box(p.cx - yw / 3, p.cy - yh / 3, p.cx + yw / 3, p.cy + yh / 3, true),
                p.floorz + STEP_HEIGHT * 2, p.floorz - TALL_ROOM_HEIGHT, T_STONE);
      b.Sprite(TILE_EFFECT, p.cx, p.cy - yh / 2, yard, 0, 3);  // the yard's light
    }
  }
  for (const Link& l : links) Corridor(&b, &at(l.c, l.r), &at(l.c + l.across, l.r + !l.across), l.across);
  MapLinkWalls(b.map);

  // Sprites in the rooms' corners, clear of pillars, yards and chamfers.
  bool first = true;
  size_t kind = static_cast<size_t>(b.dice.Range(0, static_cast<int32_t>(std::size(kKinds)) - 1));
  int keycards = 0;
  for (int32_t i = 0; i < cols * rows; ++i) {
    const RoomPlace& p = grid[static_cast<size_t>(i)];
    if (!p.used) continue;
    const int32_t dx = p.hw * 3 / 4, dy = p.hh * 3 / 4;
    const int32_t corners[4][2] = {{-dx, -dy}, {dx, -dy}, {dx, dy}, {-dx, dy}};
    if (first) {
      // The first room: the player's start and the other players'.
      Tmap* m = b.map;
      m->playerstart.posx = p.cx + corners[3][0];
      m->playerstart.posy = p.cy + corners[3][1];
      m->playerstart.posz = p.floorz - 8192;
      m->playerstart.angle = 0;
      m->playerstart.cursectnum = p.sector;
      b.Sprite(TILE_START_POINT, p.cx + corners[0][0], p.cy + corners[0][1], p.sector, 0, START_COOP);
      b.Sprite(TILE_START_POINT, p.cx + corners[1][0], p.cy + corners[1][1], p.sector);
      b.Sprite(TILE_EFFECT, p.cx + corners[2][0], p.cy + corners[2][1], p.sector, 0, EFFECT_DEMO_CAMERA);
      first = false;
      continue;
    }
    const int n = b.dice.Range(1, 4);
    for (int k = 0; k < n; ++k) {
      const SpriteKind& s = kKinds[kind];
      kind = (kind + 1 + static_cast<size_t>(b.dice.Range(0, 2))) % std::size(kKinds);
      b.Sprite(s.picnum, p.cx + corners[k][0], p.cy + corners[k][1], p.sector, s.cstat, s.lotag, 0, s.pal,
               s.repeat);
    }
    if (b.dice.Chance(35)) {
      // A poster flat on the north wall, facing into the room.
      b.Sprite(T_POSTER, p.cx + p.hw / 2, p.cy - p.hh + POSTER_GAP, p.sector, SPRITE_FLAT_VERTICAL);
      b.map->sprite[b.map->numsprites - 1].ang = FACING_SOUTH;
    }
    if (p.shape == SHAPE_COURTYARD) continue;  // its middle is the yard
    if (keycards < 3 && b.dice.Chance(30)) {
      const int8_t pals[] = {PAL_KEYCARD_BLUE, PAL_KEYCARD_RED, PAL_KEYCARD_YELLOW};
      b.Sprite(TILE_KEYCARD, p.cx, p.cy + p.hh / 8, p.sector, 0, 0, 0, pals[keycards++], 24);
    }
    if (b.dice.Chance(15))
      b.Sprite(TILE_START_POINT, p.cx - p.hw / 8, p.cy, p.sector);  // a deathmatch start
  }
  return b.map;
}

int CollectionCommand(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0777) != 0) {
    std::fprintf(stderr, "plantool: %s: %s\n", dir.c_str(), std::strerror(errno));
    return 4;
  }
  return WriteCollection(dir) ? 0 : 4;
}

bool WriteCollection(const std::string& dir) {
  for (const CollectionPlan& plan : CollectionPlans()) {
    Tmap* map = BuildCollectionLevel(plan);
    const std::vector<uint8_t> bytes = MapFileImage(map);
    MapFree(map);
    const std::string path = dir + "/" + plan.name;
    std::string why;
    if (!WriteWholeFile(path.c_str(), bytes.data(), bytes.size(), &why)) {
      std::fprintf(stderr, "plantool: %s: %s\n", path.c_str(), why.c_str());
      return false;
    }
  }
  return true;
}
