// Level statistics: the counters gathered once from the loaded level, and the printed report.
#include "stats/stats.h"

#include <cstdlib>
#include <iterator>
#include <string_view>

#include "map/tiles.h"
#include "platform/console.h"

statstype Stats;
int32_t Outofrange;

namespace {

// In range when |z / 100|, the quotient truncated toward zero, is below 5000, so
// -499999..499999: the old report tested the quotient, and the heights it printed for
// a level (which users compare between versions) depend on exactly this edge.
bool HeightInRange(int32_t z) { return std::labs(static_cast<long>(z / 100)) < 5000; }

// Every counter of the record has its row, so a figure added to one is never missing from
// the other (the JSON report walks the rows).
static_assert(std::size(STAT_FIELDS) * sizeof(int32_t) == sizeof(statstype));

constexpr size_t NO_FIELD = std::size(STAT_FIELDS);

// The row of the figure with the key, NO_FIELD when there is none.
constexpr size_t Field(std::string_view key) {
  for (size_t i = 0; i < std::size(STAT_FIELDS); ++i)
    if (STAT_FIELDS[i].key == key) return i;
  return NO_FIELD;
}

// A figure as a line of the report shows it.
struct Shown {
  size_t field;  // row of STAT_FIELDS
  bool halved;   // halved with the remainder dropped
};

constexpr Shown Plain(std::string_view key) { return {Field(key), false}; }
// Each two-sided wall and each mirror is stored once per side, so the old report halved them.
constexpr Shown Halved(std::string_view key) { return {Field(key), true}; }

// One line of the report: a format with one %d for each figure.
struct ReportLine {
  const char* format;
  Shown figures[4];
  size_t count;  // figures the format takes
  // True: the line ends in "s\n", or in "\n" alone when its figure is exactly 1 (singular only
  // for exactly one, as the old report read; scripts match this line).
  bool plural;
};

// The report, line by line, exactly as the old program printed it.
constexpr ReportLine REPORT[] = {
    {"****** STATISTICS ******\n", {}, 0, false},
    {"Number of sectors: %d\n", {Plain("numsectors")}, 1, false},
    {"Number of walls: %d\n", {Plain("numwalls")}, 1, false},
    {"Number of sprites: %d\n", {Plain("numsprites")}, 1, false},
    {"Highest floor: %d\n", {Plain("hifloor")}, 1, false},
    {"Lowest floor: %d\n", {Plain("lofloor")}, 1, false},
    {"Highest ceiling: %d\n", {Plain("hiceil")}, 1, false},
    {"Lowest ceiling: %d\n", {Plain("loceil")}, 1, false},
    {"Total of %d brown (texture 0) wall", {Plain("brownwalls")}, 1, true},
    {"There are %d two-sided (red) walls (%d maskable)\n",
     {Halved("twosided"), Plain("maskedwalls")},
     2,
     false},
    {"%d Video Screens connect to %d Video Cameras.  (%d Demo Cameras)\n",
     {Plain("vidscreens"), Plain("vidcameras"), Plain("democams")},
     3,
     false},
    {"There are %d solid (blocking) sprites.\n", {Plain("blocksprites")}, 1, false},
    {"There are %d flat sprites vertically, and %d horizontally.\n",
     {Plain("flatsprites"), Plain("floorsprites")},
     2,
     false},
    {"In netgames, there are %d start points, and %d extra sprites\n",
     {Plain("startpoints"), Plain("netgames")},
     2,
     false},
    {"%d of the %d sectors are tilted\n", {Plain("tiltsectors"), Plain("numsectors")}, 2, false},
    {"There are %d mirrors in this level\n", {Halved("mirrors")}, 1, false},
    {"Widest Sprite: %d  Thinnest Sprite: %d  Tallest Sprite: %d  Shortest Sprite: %d\n",
     {Plain("fatsprite"), Plain("thinsprite"), Plain("tallsprite"), Plain("shortsprite")},
     4,
     false},
};

// The %d of a format.
constexpr size_t FiguresIn(std::string_view format) {
  size_t n = 0;
  for (size_t at = format.find("%d"); at != std::string_view::npos; at = format.find("%d", at + 2))
    ++n;
  return n;
}

// A key that names no figure, or a line whose format takes another number of figures than it
// names, fails the build here.
constexpr bool EveryLineWhole() {
  for (const ReportLine& line : REPORT) {
    if (FiguresIn(line.format) != line.count) return false;
    for (size_t k = 0; k < line.count; ++k)
      if (line.figures[k].field == NO_FIELD) return false;
  }
  return true;
}
static_assert(EveryLineWhole());

int32_t ValueOf(const Shown& shown) {
  const int32_t v = Stats.*(STAT_FIELDS[shown.field].counter);
  return shown.halved ? v / 2 : v;
}

}  // namespace

void ResetStats() {
  Stats = statstype{};
  Outofrange = 0;
}

void InitStats(const Tmap* map) {
  // Every counter starts from 0, so gathering the same level twice gives the same figures.
  Stats = statstype{};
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

void ShowStats() {
  // Text left without a line end (the viewer's "Sprite level 0", the range messages) would
  // otherwise run into the title; a report that follows whole lines is as it always was.
  if (ConLineOpen()) ConPrintf("\n");
  // The figures are the ones gathered when the level was loaded: a sprite inserted while
  // viewing is not in them, as the old report never counted it either.
  for (const ReportLine& line : REPORT) {
    int32_t v[4] = {};
    for (size_t k = 0; k < line.count; ++k) v[k] = ValueOf(line.figures[k]);
    // A format takes as many figures as the line names; the ones after them are ignored.
    ConPrintf(line.format, v[0], v[1], v[2], v[3]);
    if (line.plural) ConPrintf(v[0] == 1 ? "\n" : "s\n");
  }
}

// One record's part of the gathering.
namespace {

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
  if (wall->picnum == TILE_BROWN_WALL) ++Stats.brownwalls;
  if (wall->nextsector != -1) ++Stats.twosided;
  if (wall->cstat.masked) ++Stats.maskedwalls;
  if (wall->overpicnum == TILE_MIRROR) ++Stats.mirrors;
}

void SpriteStats(const Tsprite* sprite) {
  if (sprite->cstat.blocking) ++Stats.blocksprites;
  unsigned orientation = OrientationBits(sprite->cstat);
  if (orientation == ORIENT_FLAT_VERTICAL) ++Stats.flatsprites;
  if (orientation == ORIENT_FLAT_HORIZONTAL) ++Stats.floorsprites;  // pattern 11 counts in neither
  if (sprite->picnum == TILE_VIDEO_CAMERA) ++Stats.vidcameras;
  if (sprite->picnum == TILE_VIDEO_SCREEN) ++Stats.vidscreens;
  if (sprite->picnum == TILE_START_POINT) ++Stats.startpoints;
  if (sprite->pal == PAL_NETGAME) ++Stats.netgames;
  if (sprite->picnum == TILE_EFFECT && sprite->lotag == EFFECT_DEMO_CAMERA) ++Stats.democams;
  if (sprite->xrepeat > Stats.fatsprite) Stats.fatsprite = sprite->xrepeat;
  if (sprite->xrepeat < Stats.thinsprite) Stats.thinsprite = sprite->xrepeat;
  if (sprite->yrepeat > Stats.tallsprite) Stats.tallsprite = sprite->yrepeat;
  if (sprite->yrepeat < Stats.shortsprite) Stats.shortsprite = sprite->yrepeat;
}

}  // namespace

void GatherStats(const Tmap* map) {
  InitStats(map);
  for (uint32_t i = 0; i < map->numsectors; ++i) SectorStats(&map->sector[i]);
  for (uint32_t i = 0; i < map->numwalls; ++i) WallStats(&map->wall[i]);
  for (uint32_t i = 0; i < map->numsprites; ++i) SpriteStats(&map->sprite[i]);
}
