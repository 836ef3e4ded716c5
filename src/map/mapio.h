// Map file reading and writing and raw file transfers; the block allocator comes with platform/memory.h.
#pragma once

#include <cstdint>
#include <vector>

#include "map/maptypes.h"
#include "platform/memory.h"  // the block allocator the loaded arrays live in, and Verbose

extern int mapfile;  // handle of the open map file

// Reads the whole map file into map; ends the program (exit 3) if it can't be opened.
int LoadMap(const char* filename, int* handle, Tmap* map);
// The reading part of LoadMap, from a handle already open at the file's start.
void LoadMapFrom(int handle, Tmap* map);
// Writes map in the file layout; ends the program (exit 3) if it can't be created.
int SaveMap(const char* filename, const Tmap* map);
// The bytes SaveMap writes for map, in memory: version, player start, then each count and
// its array. Nothing is traced or counted in the write totals.
std::vector<uint8_t> MapFileImage(const Tmap* map);
// The file version of the layout these records are read in.
constexpr int32_t MAP_VERSION = 7;
// Where the sector count stands in a map file: after the version and the player start.
constexpr int64_t MAP_COUNTS_AT = 4 + static_cast<int64_t>(sizeof(Tplayerstart));
// The length of a map file with these counts: the header, each count and its records.
constexpr int64_t MapFileBytes(int64_t sectors, int64_t walls, int64_t sprites) {
  return MAP_COUNTS_AT + 6 + static_cast<int64_t>(sizeof(Tsector)) * sectors +
         static_cast<int64_t>(sizeof(Twall)) * walls + static_cast<int64_t>(sizeof(Tsprite)) * sprites;
}
// The length the counts in a map file's header ask for (MapFileBytes of them); -1 when the file
// cannot be opened or is too short to hold its counts. Each count stands after the records of
// the one before it, so a file still being written is seen as one that needs more bytes.
int64_t MapFileNeededBytes(const char* path);

// Reads numbytes in pieces of at most 32000 bytes; returns the last piece's count.
int FileRead(int filehandle, void* buf, int32_t numbytes);
// Writes numbytes in one request; beeps on a short write; returns the request's result.
int FileWrite(int filehandle, const void* buf, int32_t numbytes);

// Running totals of FileRead and FileWrite since the program started.
int32_t BytesReadTotal();
int32_t BytesWroteTotal();
