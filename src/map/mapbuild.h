// Levels in memory: building the demo level, test fixtures and benchmark levels, and freeing any level.
#pragma once

#include <cstdint>

#include "map/maptypes.h"

struct MapPoint {
  int32_t x;  // map x
  int32_t y;  // map y
};

// An empty level (version 7): no records and a zeroed player start; the arrays grow as
// records are added.
Tmap* MapNew();
// Releases a level, built here or loaded by LoadMap/LoadMapFrom: its three arrays and the
// map itself. The one way a level is freed (the viewer, plantool, tests, fuzz targets).
void MapFree(Tmap* map);
// Appends a sector bounded by one closed loop of n walls (points in order);
// walls are one-sided until MapLinkWalls. Returns the sector index.
int MapAddSector(Tmap* map, const MapPoint* points, int n, int32_t floorz, int32_t ceilingz);
// Appends one more closed loop of n walls to the last sector added (an inner loop: a pillar or
// the edge of a sector inside it, its points counter-clockwise on the screen). Returns 0, or -1
// when there is no sector or no room for the walls.
int MapAddLoop(Tmap* map, const MapPoint* points, int n);
// Joins every pair of walls that are the same segment in opposite directions
// (sets nextwall and nextsector both ways).
void MapLinkWalls(Tmap* map);
// Appends a sprite record as given; returns its index.
int MapAddSprite(Tmap* map, const Tsprite& sprite);
// A plain sprite: tile at (x, y), repeats 64, sector and owner -1, everything else 0.
Tsprite MapSprite(int16_t picnum, int32_t x, int32_t y);
// Replaces the three arrays by zeroed ones of the given counts (the old records are
// released); used for raw fixtures.
void MapResize(Tmap* map, uint16_t numsectors, uint16_t numwalls, uint16_t numsprites);
