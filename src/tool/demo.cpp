// The bundled demo level: a hub with a mirror alcove, a west wing behind a door, an east hall
// behind a one-way passage and a sloped vault, with one sprite of every class the plan colours.
#include "tool/demo.h"

#include <cstdint>

#include "map/mapbuild.h"
#include "map/tiles.h"

namespace {

// Sector numbers, in the order they are added.
enum : int16_t {
  HUB,
  WEST_HALL,
  WEST_CORRIDOR,
  DOOR,
  INNER_CORRIDOR,
  EAST_PASSAGE,
  EAST_HALL,
  VAULT,
  ALCOVE,
};

// Texture tiles of the walls, floors and ceilings (named in examples/names.h).
constexpr int16_t T_STONE = 200, T_METAL = 210, T_BRICK = 220, T_DOORPANEL = 230, T_GRATE = 280,
                  T_FLOOR = 300, T_CEILING = 310, T_RAMP = 320, T_MIRROR = TILE_MIRROR;

struct Room {
  MapPoint points[14];
  int n;
  int32_t floorz, ceilingz;
  int16_t walltile;
};

// Every sector is one closed loop, clockwise on the screen (map y grows downward).
// Shared edges are split at the same points on both sides so that MapLinkWalls joins them.
// clang-format off
const Room kRooms[] = {
    // HUB: the start room, -4000..4000 square.
    {{{-4000, -4000}, {-1500, -4000}, {1500, -4000}, {4000, -4000}, {4000, -1000},
      {4000, 1000}, {4000, 4000}, {3000, 4000}, {1000, 4000}, {-1000, 4000}, {-3000, 4000},
      {-4000, 4000}, {-4000, 1000}, {-4000, -1000}},
     14, 0, -16384, T_STONE},
    // WEST_HALL
    {{{-14000, -6000}, {-8000, -6000}, {-8000, -1000}, {-8000, 1000}, {-8000, 6000},
      {-14000, 6000}},
     6, 8192, -24576, T_BRICK},
    // WEST_CORRIDOR
    {{{-8000, -1000}, {-6000, -1000}, {-6000, 1000}, {-8000, 1000}}, 4, 4096, -12288, T_BRICK},
    // DOOR: closed, its ceiling down on its floor.
    {{{-6000, -1000}, {-5500, -1000}, {-5500, 1000}, {-6000, 1000}}, 4, 4096, 4096, T_DOORPANEL},
    // INNER_CORRIDOR
    {{{-5500, -1000}, {-4000, -1000}, {-4000, 1000}, {-5500, 1000}}, 4, 2048, -12288, T_STONE},
    // EAST_PASSAGE
    {{{4000, -1000}, {6000, -1000}, {6000, 1000}, {4000, 1000}}, 4, 0, -12288, T_METAL},
    // EAST_HALL: raised floor, high ceiling.
    {{{6000, -7000}, {14000, -7000}, {14000, 3000}, {6000, 3000}, {6000, 1000}, {6000, -1000}},
     6, -4096, -32768, T_METAL},
    // VAULT: sloped floor running down to the south.
    {{{-3000, 4000}, {-1000, 4000}, {1000, 4000}, {3000, 4000}, {3000, 8500}, {-3000, 8500}},
     6, 16384, -8192, T_STONE},
    // ALCOVE: behind the mirror.
    {{{-1500, -5200}, {1500, -5200}, {1500, -4000}, {-1500, -4000}}, 4, 0, -16384, T_STONE},
};
// clang-format on

// The wall of the sector that starts at (x, y); the layout above guarantees one.
Twall& WallAt(Tmap* map, int16_t sector, int32_t x, int32_t y) {
  const Tsector& s = map->sector[sector];
  for (int k = 0; k < s.wallnum; ++k) {
    Twall& w = map->wall[s.wallptr + k];
    if (w.x == x && w.y == y) return w;
  }
  return map->wall[s.wallptr];
}

// Sets flags and the masked tile on both sides of a two-sided wall.
void BothSides(Tmap* map, int16_t sector, int32_t x, int32_t y, uint16_t cstat,
               int16_t overpicnum) {
  Twall& w = WallAt(map, sector, x, y);
  w.cstat = FlagsOf<wallcstat>(cstat);
  w.overpicnum = overpicnum;
  if (!ValidWall(map, w.nextwall)) return;
  Twall& back = map->wall[w.nextwall];
  back.cstat = w.cstat;
  back.overpicnum = overpicnum;
}

struct Placed {
  int16_t picnum;
  int32_t x, y;
  int16_t sector;
  int16_t ang;
  uint16_t cstat;
  uint16_t lotag, hitag;
  int8_t pal;
  uint8_t xrepeat, yrepeat;
};

// Tile, x, y, sector, angle, flags, lotag, hitag, pal, xrepeat, yrepeat.
const Placed kSprites[] = {
    // The hub: co-op starts beside the player, a demo camera, a light effect, a floor emblem,
    // two real-centred lamps (one thick), a camera, a plant and a thick pillar.
    {TILE_START_POINT, -1500, 2500, HUB, 1536, 0, START_COOP, 0, 0, 64, 64},
    {TILE_START_POINT, 1500, 2500, HUB, 1536, 0, START_COOP, 0, 0, 64, 64},
    {TILE_EFFECT, -3200, -3200, HUB, 256, 0, EFFECT_DEMO_CAMERA, 0, 0, 64, 64},
    {TILE_EFFECT, 3200, -3200, HUB, 768, 0, 3, 0, 0, 64, 64},
    {1150, 0, -1500, HUB, 0, SPRITE_FLAT_HORIZONTAL, 0, 0, 0, 128, 128},
    {1300, -2500, -1000, HUB, 0, SPRITE_REALCENTRE, 0, 0, 0, 48, 80},
    {1300, 2500, -1000, HUB, 0, SPRITE_REALCENTRE | SPRITE_HITSCAN, 0, 0, 0, 48, 80},
    {TILE_VIDEO_CAMERA, -3500, 500, HUB, 0, 0, 0, 0, 0, 32, 32},
    {900, -3300, 3300, HUB, 0, 0, 0, 0, 0, 40, 40},
    {1350, 3300, 3300, HUB, 0, SPRITE_HITSCAN | SPRITE_BLOCKING, 0, 0, 0, 40, 96},
    // The west hall: deathmatch starts, a teleporter, weapons and ammunition (one for netgames
    // only), a respawn marker, a guard, a spore cluster, a camera and a poster on the north wall.
    {TILE_START_POINT, -13000, -5000, WEST_HALL, 0, 0, 0, 0, 0, 64, 64},
    {TILE_START_POINT, -13000, 5000, WEST_HALL, 0, 0, 0, 0, 0, 64, 64},
    {TILE_START_POINT, -9000, -5000, WEST_HALL, 1024, 0, 0, 0, 0, 64, 64},
    {TILE_EFFECT, -11000, 0, WEST_HALL, 0, 0, EFFECT_TELEPORTER, 1, 0, 64, 64},
    {22, -12000, -2000, WEST_HALL, 0, 0, 0, 0, 0, 32, 32},
    {51, -12000, 2000, WEST_HALL, 0, 0, 0, 0, 0, 32, 32},
    {TILE_ITEM_EXTRA, -10000, -3000, WEST_HALL, 0, 0, 0, 0, 0, 40, 40},
    {21, -10000, 3000, WEST_HALL, 0, 0, 0, 0, PAL_NETGAME, 32, 32},
    {TILE_RESPAWN, -9500, 4500, WEST_HALL, 0, 0, 0, 51, 0, 64, 64},
    {1680, -12500, -3500, WEST_HALL, 512, 0, 0, 0, 0, 40, 40},
    {TILE_SEENINE, -13300, 0, WEST_HALL, 0, 0, 0, 0, 0, 64, 64},
    {TILE_VIDEO_CAMERA, -13500, -5500, WEST_HALL, 256, 0, 0, 0, 0, 32, 32},
    {1100, -11000, -5950, WEST_HALL, 512, SPRITE_FLAT_VERTICAL, 0, 0, 0, 96, 64},
    // The corridors and the door: ammunition, the door's auto-shut effect, a guard.
    {45, -7000, 0, WEST_CORRIDOR, 0, 0, 0, 0, 0, 32, 32},
    {TILE_EFFECT, -5750, 0, DOOR, 0, 0, 10, 0, 0, 64, 64},
    {1820, -4700, 0, INNER_CORRIDOR, 0, 0, 0, 0, 0, 48, 48},
    // The east hall: the other end of the teleporter, a light switch, monsters (one for
    // netgames only), two screens on the north wall, barrels, a start point, a netgame crate.
    {TILE_EFFECT, 12000, -5000, EAST_HALL, 0, 0, EFFECT_TELEPORTER, 1, 0, 64, 64},
    {TILE_EFFECT, 6500, -6500, EAST_HALL, 0, 0, 12, 0, 0, 64, 64},
    {1820, 9000, -4000, EAST_HALL, 1024, 0, 0, 0, 0, 48, 48},
    {2000, 12000, 0, EAST_HALL, 1024, 0, 0, 0, 0, 64, 64},
    {2120, 8000, 1500, EAST_HALL, 1536, 0, 0, 0, 0, 40, 40},
    {2370, 10500, -2000, EAST_HALL, 1024, 0, 0, 0, PAL_NETGAME, 72, 72},
    {TILE_VIDEO_SCREEN, 8000, -6950, EAST_HALL, 512, SPRITE_FLAT_VERTICAL, 0, 0, 0, 64, 48},
    {TILE_VIDEO_SCREEN, 11000, -6950, EAST_HALL, 512, SPRITE_FLAT_VERTICAL | SPRITE_BLOCKING, 0, 0,
     0, 64, 48},
    {1238, 13300, 2300, EAST_HALL, 0, SPRITE_BLOCKING, 0, 0, 0, 48, 48},
    {1238, 12700, 2500, EAST_HALL, 0, SPRITE_BLOCKING, 0, 0, 0, 48, 48},
    {TILE_START_POINT, 13000, -6000, EAST_HALL, 1024, 0, 0, 0, 0, 64, 64},
    {900, 9500, 2300, EAST_HALL, 0, 0, 0, 0, PAL_NETGAME, 40, 40},
    // The vault: three key cards, rats and a medkit.
    {TILE_KEYCARD, -2000, 7500, VAULT, 0, 0, 0, 0, PAL_KEYCARD_BLUE, 24, 24},
    {TILE_KEYCARD, 0, 7500, VAULT, 0, 0, 0, 0, PAL_KEYCARD_RED, 24, 24},
    {TILE_KEYCARD, 2000, 7500, VAULT, 0, 0, 0, 0, PAL_KEYCARD_YELLOW, 24, 24},
    {TILE_RAT, -2200, 5200, VAULT, 0, 0, 0, 0, 0, 32, 32},
    {TILE_RAT, 1800, 5600, VAULT, 900, 0, 0, 0, 0, 32, 32},
    {40, 0, 5500, VAULT, 0, 0, 0, 0, 0, 32, 32},
    // The alcove: armour behind the mirror.
    {52, 0, -4600, ALCOVE, 0, 0, 0, 0, 0, 40, 40},
};

}  // namespace

Tmap* BuildDemoLevel() {
  Tmap* map = MapNew();
  for (const Room& r : kRooms) {
    int s = MapAddSector(map, r.points, r.n, r.floorz, r.ceilingz);
    Tsector& sec = map->sector[s];
    sec.floorpicnum = T_FLOOR;
    sec.ceilingpicnum = T_CEILING;
    sec.visibility = 8;
    for (int k = 0; k < sec.wallnum; ++k) map->wall[sec.wallptr + k].picnum = r.walltile;
  }
  MapLinkWalls(map);

  // The door: a tagged sector; the vault: a sloped floor.
  map->sector[DOOR].lotag = 20;
  map->sector[VAULT].floorstat = FlagsOf<sectorcstat>(SECTOR_SLOPED);
  map->sector[VAULT].floorheinum = 1024;
  map->sector[VAULT].floorpicnum = T_RAMP;

  // Between the hub and the vault: a grate, an opening and a thick railing.
  BothSides(map, HUB, -1000, 4000, WALL_MASKED, T_GRATE);
  BothSides(map, HUB, 3000, 4000, WALL_BLOCKING | WALL_HITSCAN, 0);
  // The mirror between the hub and its alcove.
  BothSides(map, HUB, -1500, -4000, 0, T_MIRROR);
  // The east hall's side of the passage can be crossed one way only.
  WallAt(map, EAST_HALL, 6000, 1000).cstat = FlagsOf<wallcstat>(WALL_ONEWAY);
  // Thick outer walls north and south of the west hall.
  WallAt(map, WEST_HALL, -14000, -6000).cstat = FlagsOf<wallcstat>(WALL_HITSCAN);
  WallAt(map, WEST_HALL, -8000, 6000).cstat = FlagsOf<wallcstat>(WALL_HITSCAN);
  // One old untextured wall at the back of the vault.
  WallAt(map, VAULT, 3000, 8500).picnum = TILE_BROWN_WALL;

  for (const Placed& p : kSprites) {
    Tsprite s = MapSprite(p.picnum, p.x, p.y);
    s.z = map->sector[p.sector].floorz;
    s.sectnum = p.sector;
    s.ang = p.ang;
    s.cstat = FlagsOf<spritecstat>(p.cstat);
    s.lotag = p.lotag;
    s.hitag = p.hitag;
    s.pal = p.pal;
    s.xrepeat = p.xrepeat;
    s.yrepeat = p.yrepeat;
    s.clipdist = 32;
    MapAddSprite(map, s);
  }

  map->playerstart.posx = 0;
  map->playerstart.posy = 1500;
  map->playerstart.posz = map->sector[HUB].floorz - 8192;
  map->playerstart.angle = 1536;  // facing north, towards the mirror
  map->playerstart.cursectnum = HUB;
  return map;
}
