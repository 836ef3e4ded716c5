// plantool check: every relation between records that the viewer relies on, one line per problem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/maptypes.h"

// The problems of a loaded level whose file was filelength bytes long (-1: not known),
// in the order file, sectors, walls, sprites; empty when the level is sound.
// Linear in the records (plus sorting the sectors), and never reads outside the arrays.
std::vector<std::string> CheckLevel(const Tmap* map, int64_t filelength);
