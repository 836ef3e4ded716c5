// Map file reading and writing and raw file transfers; the block allocator comes with platform/memory.h.
#pragma once

#include <cstdint>
#include <vector>

#include "map/maptypes.h"
#include "platform/memory.h"  // the block allocator the loaded arrays live in, and Verbose

extern int mapfile;  // handle of the open map file

// The reading part of OpenMapFile, from a handle already open at the file's start.
void LoadMapFrom(int handle, Tmap* map);

// A level read from its file, the file still open at the end of what was read.
struct MapFile {
  Tmap* map = nullptr;     // null when the file could not be opened
  int handle = -1;         // the open file, > 0 while it is open
  int64_t length = -1;     // the file's length in bytes; -1 when it cannot be told
  const char* reason = "";  // why the file could not be opened (DosOpen's reason)
};
// Opens path by DosOpen's rules (an existing regular file), measures its length and loads the
// level into a map of its own, allocated before the file is opened as the viewer always did.
// A file that cannot be opened gives a null map with its reason, and nothing stays allocated.
// A file that is not a sound level still loads (LoadMapFrom's rules): the caller judges it.
MapFile OpenMapFile(const char* path);
// OpenMapFile as the viewer starts: a file that can't be opened is "Can't find file: NAME" on
// the console, and the program ends with code 3.
MapFile LoadMap(const char* filename);
// Closes the file when it is still open and frees the map; both are cleared.
void CloseMapFile(MapFile* file);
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
