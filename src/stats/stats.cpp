// Level statistics: the counters gathered once from the loaded level, and the printed report.
#include "stats/stats.h"

#include <cstdlib>

#include "platform/console.h"

statstype Stats;
int32_t Outofrange;

namespace {

// In range when |z / 100|, the quotient truncated toward zero, is below 5000, so
// -499999..499999: the old report tested the quotient, and the heights it printed for
// a level (which users compare between versions) depend on exactly this edge.
bool HeightInRange(int32_t z) { return std::labs(static_cast<long>(z / 100)) < 5000; }

}  // namespace

void InitStats(const Tmap* map) {
  Stats.thinsprite = 1000;
  Stats.fatsprite = 0;
  Stats.shortsprite = 1000;
  Stats.tallsprite = 0;
  if (map->numsectors > 0) {
    // Seeded from sector 0 even when it later fails the range test: the old report
    // showed those heights unless another sector passed them, and reports of the
    // same level should read the same.
    Stats.lofloor = Stats.hifloor = map->sector[0].floorz;
    Stats.loceil = Stats.hiceil = map->sector[0].ceilingz;
  } else {
    // No sector 0 to seed from: the four heights read 0, as the zeroed record gives.
    Stats.lofloor = Stats.hifloor = 0;
    Stats.loceil = Stats.hiceil = 0;
  }
  // The map's own counts, unsigned 16-bit, so a wider field never shows them negative.
  Stats.numsectors = map->numsectors;
  Stats.numwalls = map->numwalls;
  Stats.numsprites = map->numsprites;
  Outofrange = 0;  // not a field of the report: plantool's own count of failing sectors
}

void SectorStats(const Tsector* sector) {
  if (!HeightInRange(sector->floorz) || !HeightInRange(sector->ceilingz)) {
    // No line end: the old program ran the messages of several sectors together on one
    // line, and plantool stats prints exactly what the viewer prints.
    ConPrintf("** Out of range **");
    ++Outofrange;
    return;
  }
  if (sector->floorz > Stats.hifloor) Stats.hifloor = sector->floorz;
  if (sector->floorz < Stats.lofloor) Stats.lofloor = sector->floorz;
  if (sector->ceilingz > Stats.hiceil) Stats.hiceil = sector->ceilingz;
  if (sector->ceilingz < Stats.loceil) Stats.loceil = sector->ceilingz;
  if (sector->ceilingstat.sloped || sector->floorstat.sloped) ++Stats.tiltsectors;
}

void WallStats(const Twall* wall) {
  if (wall->picnum == 0) ++Stats.brownwalls;
  if (wall->nextsector != -1) ++Stats.twosided;
  if (wall->cstat.masked) ++Stats.maskedwalls;
  if (wall->overpicnum == 560) ++Stats.mirrors;
}

void SpriteStats(const Tsprite* sprite) {
  if (sprite->cstat.blocking) ++Stats.blocksprites;
  unsigned orientation = OrientationBits(sprite->cstat);
  if (orientation == 1) ++Stats.flatsprites;   // pattern 01: standing
  if (orientation == 2) ++Stats.floorsprites;  // pattern 10: lying; 11 counts in neither
  if (sprite->picnum == 621) ++Stats.vidcameras;
  if (sprite->picnum == 502) ++Stats.vidscreens;
  if (sprite->picnum == 1405) ++Stats.startpoints;
  if (sprite->pal == 1) ++Stats.netgames;
  if (sprite->picnum == 1 && sprite->lotag == 27) ++Stats.democams;
  if (sprite->xrepeat > Stats.fatsprite) Stats.fatsprite = sprite->xrepeat;
  if (sprite->xrepeat < Stats.thinsprite) Stats.thinsprite = sprite->xrepeat;
  if (sprite->yrepeat > Stats.tallsprite) Stats.tallsprite = sprite->yrepeat;
  if (sprite->yrepeat < Stats.shortsprite) Stats.shortsprite = sprite->yrepeat;
}

void ShowStats() {
  // Text left without a line end (the viewer's "Sprite level 0", the range messages) would
  // otherwise run into the title; a report that follows whole lines is as it always was.
  if (ConLineOpen()) ConPrintf("\n");
  ConPrintf("****** STATISTICS ******\n");
  ConPrintf("Number of sectors: %d\n", Stats.numsectors);
  ConPrintf("Number of walls: %d\n", Stats.numwalls);
  ConPrintf("Number of sprites: %d\n", Stats.numsprites);
  ConPrintf("Highest floor: %d\n", Stats.hifloor);
  ConPrintf("Lowest floor: %d\n", Stats.lofloor);
  ConPrintf("Highest ceiling: %d\n", Stats.hiceil);
  ConPrintf("Lowest ceiling: %d\n", Stats.loceil);
  ConPrintf("Total of %d brown (texture 0) wall", Stats.brownwalls);
  // Singular only for exactly one, as the old report read; scripts match this line.
  ConPrintf(Stats.brownwalls == 1 ? "\n" : "s\n");
  // Halved with the remainder dropped, as the old report did: each two-sided wall and
  // each mirror is stored once per side.
  ConPrintf("There are %d two-sided (red) walls (%d maskable)\n", Stats.twosided / 2,
            Stats.maskedwalls);
  ConPrintf("%d Video Screens connect to %d Video Cameras.  (%d Demo Cameras)\n", Stats.vidscreens,
            Stats.vidcameras, Stats.democams);
  ConPrintf("There are %d solid (blocking) sprites.\n", Stats.blocksprites);
  ConPrintf("There are %d flat sprites vertically, and %d horizontally.\n", Stats.flatsprites,
            Stats.floorsprites);
  ConPrintf("In netgames, there are %d start points, and %d extra sprites\n", Stats.startpoints,
            Stats.netgames);
  ConPrintf("%d of the %d sectors are tilted\n", Stats.tiltsectors, Stats.numsectors);
  ConPrintf("There are %d mirrors in this level\n", Stats.mirrors / 2);
  ConPrintf("Widest Sprite: %d  Thinnest Sprite: %d  Tallest Sprite: %d  Shortest Sprite: %d\n",
            Stats.fatsprite, Stats.thinsprite, Stats.tallsprite, Stats.shortsprite);
}

void GatherStats(const Tmap* map) {
  InitStats(map);
  for (uint32_t i = 0; i < map->numsectors; ++i) SectorStats(&map->sector[i]);
  for (uint32_t i = 0; i < map->numwalls; ++i) WallStats(&map->wall[i]);
  for (uint32_t i = 0; i < map->numsprites; ++i) SpriteStats(&map->sprite[i]);
}
