// plantool check: every relation between records that the viewer relies on, and geometry that
// cannot be a room, one problem per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/maptypes.h"

// How bad a problem is: an error breaks a relation the viewer follows or a room's geometry;
// a warning leaves a level that loads but is likely wrong.
enum class Severity : uint8_t { ERROR, WARNING };

struct Problem {
  Severity severity;    // error or warning
  std::string kind;     // stable identifier, lower_snake_case ("wall_point2_range"); the
                        // kinds are listed with their meaning at the top of check.cpp
  std::string record;   // "sector", "wall", "sprite", "file" or "start"
  int64_t index;        // the record's index; -1 for "file" and "start"
  std::string message;  // the text line, as `plantool check` prints it
};

// The problems of a loaded level whose file was filelength bytes long (-1: not known),
// in the order file, sectors, walls, sprites, start; empty when the level is sound.
// Never reads outside the arrays; near-linear in the records on large levels.
std::vector<Problem> CheckLevel(const Tmap* map, int64_t filelength);
