// The sample collection: generated levels laid out like real ones, rooms joined by corridors, doors and stairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/maptypes.h"

// What one generated level is made from: the seed of its choices and its grid of rooms.
struct CollectionPlan {
  const char* name;  // its file name in the collection
  uint32_t seed;
  int16_t cols, rows;  // the grid of room places, 1..64 each
};

// The collection's eight levels, small to large.
const std::vector<CollectionPlan>& CollectionPlans();

// Builds one level (release it with MapFree): rooms of several shapes and sizes on the grid,
// joined along a spanning tree and a few more links by corridors, doors (a closed sector
// tagged as a door, a switch beside it sharing its tag) and stairs (runs of small sectors),
// one courtyard with a sector nested inside it, pillars, and sprites of every class placed
// in their rooms. The same plan gives the same level.
Tmap* BuildCollectionLevel(const CollectionPlan& plan);

// Writes the collection's levels into dir (which must exist) by the safe writer; false after
// one line on standard error for a file that could not be written.
bool WriteCollection(const std::string& dir);

// plantool demo --collection DIR: the folder made when missing, then the levels written.
// Returns 0, or 4 after the line on standard error.
int CollectionCommand(const std::string& dir);
