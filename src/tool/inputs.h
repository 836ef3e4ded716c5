// plantool's inputs beside the level: the tile names found for a map, and a word about a file that is not a sound level.
#pragma once

#include <cstdint>
#include <string>

#include "map/maptypes.h"

// Fills the global names table for the map in the viewer's search order (the given file,
// names.h in the current folder, names.h beside the map). A given file that cannot be read
// is "plantool: FILE: REASON" and false. With nothing given and nothing found the table is
// empty and, when the command shows names (needed), one line on standard error says so.
bool LoadToolNames(const char* given, const std::string& mappath, bool needed);
// Releases the table LoadToolNames filled.
void ReleaseToolNames();

// One line on standard error when the loaded file is not a version-7 level, or else when it
// is shorter than its counts need (length < 0: unknown, not told); nothing for a sound file.
void TellNotLevel(const std::string& path, const Tmap* map, int64_t length);
