// Level statistics: gathered once from the loaded level, printed as a report at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "map/maptypes.h"

// The counts are 32 bits wide so that levels of more than 32767 records
// never report negative figures; levels of normal size read as before.
struct statstype {
  int32_t numsectors;    // sectors in the map
  int32_t numwalls;      // walls in the map
  int32_t numsprites;    // sprites in the map (as loaded)
  int32_t lofloor;       // least floorz seen
  int32_t hifloor;       // greatest floorz seen
  int32_t loceil;        // least ceilingz seen
  int32_t hiceil;        // greatest ceilingz seen
  int32_t brownwalls;    // walls of TILE_BROWN_WALL
  int32_t twosided;      // walls with a sector behind them
  int32_t maskedwalls;   // walls with the masked flag
  int32_t vidscreens;    // sprites of TILE_VIDEO_SCREEN
  int32_t blocksprites;  // sprites with the blocking flag
  int32_t flatsprites;   // sprites with orientation pattern 01
  int32_t floorsprites;  // sprites with orientation pattern 10
  int32_t vidcameras;    // sprites of TILE_VIDEO_CAMERA
  int32_t netgames;      // sprites of PAL_NETGAME
  int32_t startpoints;   // sprites of TILE_START_POINT
  int32_t mirrors;       // walls with overpicnum TILE_MIRROR
  int32_t tiltsectors;   // sectors with a sloped ceiling or floor
  int32_t fatsprite;     // greatest sprite xrepeat
  int32_t thinsprite;    // least sprite xrepeat
  int32_t tallsprite;    // greatest sprite yrepeat
  int32_t shortsprite;   // least sprite yrepeat
  int32_t democams;      // effect sprites of type EFFECT_DEMO_CAMERA
};

// One figure of the statistics: its key in plantool's JSON and the counter that holds it.
struct StatField {
  const char* key;
  int32_t statstype::*counter;
};

// Every figure of statstype, in the order the JSON report lists them; the lines of the text
// report name their figures by these keys.
inline constexpr StatField STAT_FIELDS[] = {
    {"numsectors", &statstype::numsectors},   {"numwalls", &statstype::numwalls},
    {"numsprites", &statstype::numsprites},   {"lofloor", &statstype::lofloor},
    {"hifloor", &statstype::hifloor},         {"loceil", &statstype::loceil},
    {"hiceil", &statstype::hiceil},           {"brownwalls", &statstype::brownwalls},
    {"twosided", &statstype::twosided},       {"maskedwalls", &statstype::maskedwalls},
    {"vidscreens", &statstype::vidscreens},   {"blocksprites", &statstype::blocksprites},
    {"flatsprites", &statstype::flatsprites}, {"floorsprites", &statstype::floorsprites},
    {"vidcameras", &statstype::vidcameras},   {"netgames", &statstype::netgames},
    {"startpoints", &statstype::startpoints}, {"mirrors", &statstype::mirrors},
    {"tiltsectors", &statstype::tiltsectors}, {"fatsprite", &statstype::fatsprite},
    {"thinsprite", &statstype::thinsprite},   {"tallsprite", &statstype::tallsprite},
    {"shortsprite", &statstype::shortsprite}, {"democams", &statstype::democams},
};

extern statstype Stats;     // the statistics of the run
extern int32_t Outofrange;  // sectors that failed the range test

// Every counter and Outofrange back to 0, as at the start of a run (tests, fuzz, benchmarks,
// each map of a plantool batch).
void ResetStats();
// Zeroes every counter, then seeds the heights and sizes and takes the map's record counts
// (the first step of GatherStats; tests call it alone).
void InitStats(const Tmap* map);
// Seeds, then gathers over the sectors (printing a message for each that fails the range
// test), the walls and the sprites.
void GatherStats(const Tmap* map);
// Prints the report, line by line.
void ShowStats();
